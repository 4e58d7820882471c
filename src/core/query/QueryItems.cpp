/*
 * Assembles the query catalogue on first use and hands it out read-only; the SQL statements are
 * kept here as text and none is run. Small builders turn UTF-8 literals into columns, conditions,
 * sums and page cells, and makeItems combines them into items. Some items start as copies of an
 * earlier one and replace what differs, so statement order matters there. items() owns the result,
 * item() searches it by index, and categories() lists the same indexes again in display order.
 * Separately, two tables addressed by enum value supply control names, label names and default
 * captions.
 */
#include "core/query/QueryItems.h"

namespace Query {

namespace {

using F = Field;
using T = Total;
using R = Render;
using K = ValueKind;

// These strings are initialised at program start in the order written, while makeItems reads them
// later, on the first call of items(). A static initialiser in another source file must therefore
// not call items(), or it could copy strings that are not yet constructed.
const QString kSites = QStringLiteral("select 工地名称 from 工地名称");
const QString kStaffNames = QStringLiteral("select 姓名 from 员工表");
const QString kAllSuppliers = QStringLiteral("select 供应商名称 from 原材料供应商");
// 类别 is matched as a text of exactly five characters, since each _ stands for one. This pattern
// tests the first position; items 10 and 11 test the fifth and the fourth. A value of 10001 would
// put a supplier in both this list and that of item 10.
const QString kBulkSuppliers = QStringLiteral("select 供应商名称 from 原材料供应商 where 类别 like '1____'");
const QString kUnits = QStringLiteral("select 承包商名称 from 承包商 ");
const QString kBulkNames = QStringLiteral("select 品名 from 材料品名表 where 类别='大材'");
const QString kSundryNames = QStringLiteral("select 品名 from 材料品名表 where 类别='零星材料'");
// The entries must stay exactly these two words, because Match::PaidText recognises them by their
// text and adds no condition for anything else.
const QStringList kUnpaidPaid = {QStringLiteral("未付"), QStringLiteral("已付")};

// Leaves the field empty, which is what marks a running number: the cell shows 1, 2, 3 and no
// record value. Item::numbered() looks for this in the first column only.
Column num(const char* head, int width) {
    return {QString::fromUtf8(head), width, QString(), R::Plain, K::Number};
}
// The three builders below differ only in the ValueKind they set. Members they don't name keep
// their defaults: no ifNull substitute, and a fillWidth of -1, so the width stays as chosen unless
// filled() is applied to the result.
Column text(const char* head, int width, const char* field, R r = R::Plain) {
    return {QString::fromUtf8(head), width, QString::fromUtf8(field), r, K::Text};
}
Column number(const char* head, int width, const char* field, R r = R::Plain) {
    return {QString::fromUtf8(head), width, QString::fromUtf8(field), r, K::Number};
}
// The kind doesn't add a currency sign; "元" appears only where R::Yuan is passed as well. A money
// column left at R::Plain shows the bare amount.
Column money(const char* head, int width, const char* field, R r = R::Plain) {
    return {QString::fromUtf8(head), width, QString::fromUtf8(field), r, K::Money};
}
// Compares for equality unless told otherwise, so a column that should accept part of a name needs
// Match::Contains spelled out.
Condition cond(F f, const char* column, Match m = Match::Equals) {
    return {f, QString::fromUtf8(column), m};
}
// With no arguments this binds the start date of FrmFind to 日期. Items using the other frame, or a
// table whose date column has another name, must pass both the field and the column as needed, and
// do the same for until().
Condition from(F f = F::StartDate, const char* column = "日期") {
    return {f, QString::fromUtf8(column), Match::From};
}
Condition until(F f = F::EndDate, const char* column = "日期") {
    return {f, QString::fromUtf8(column), Match::Until};
}
// The column is named as in the table, not as in the grid's header: item 7 sums 费用, which its grid
// heads as 金额.
TotalSum sum(const char* column, T t, TotalRender r = TotalRender::Plain) {
    return {QString::fromUtf8(column), t, r};
}
// The unit is appended text for the short layout and is independent of the Render of the grid
// column showing the same field.
PageColumn at(const char* field, int width, const char* unit = "") {
    return {QString::fromUtf8(field), width, QString::fromUtf8(unit)};
}

// The conditions of the issue and return items, from the frame Frm.
QVector<Condition> issueConditions(const char* person) {
    // The person is the one condition whose column differs between the tables: 提货人姓名 for bulk
    // material, 经手人 for sundries. The dates are bound to the Issue fields, because the defaults of
    // from() and until() would read the FrmFind dates instead.
    return {cond(F::IssueNo, "编号"),
            cond(F::IssueSite, "工地名称"),
            cond(F::IssueDepartment, "承包商名称"),
            cond(F::IssuePerson, person),
            cond(F::IssueProductName, "品名"),
            cond(F::IssueGrade, "规格"),
            from(F::IssueStartDate),
            until(F::IssueEndDate),
            cond(F::IssueStage, "进度标志")};
}

// The lines of a bulk receipt or a direct delivery, as far as the two are alike.
QVector<Column> bulkDeliveryColumns(const char* numberHead) {
    // The caller passes the whole head, alignment mark included: item 3 centres its number with
    // "^序号", item 18 passes " 序号" without a mark. Callers append their own columns at the end, so
    // adding one here shifts the positions that their centredHeads and fillCentredLast count.
    return {num(numberHead, 1000),
            text("^编号", 1940, "编号"),
            text("^供应商姓名", 2540, "姓名"),
            text("^供货日期", 2000, "日期"),
            text("^品名", 2000, "品名"),
            text("^规格", 1800, "规格"),
            number(">数量", 1440, "数量"),
            number("^吨位", 890, "吨位"),
            number("^总量", 1500, "总量"),
            text("^付款标志", 2000, "付款标志"),
            number("^单价", 1800, "单价"),
            money("^金额", 2000, "金额"),
            text("^单位", 1000, "单位")};
}

// The lines of a sundry receipt or a direct delivery after their number, as far as the two are alike.
QVector<Column> sundryDeliveryColumns(const Column& first) {
    // Takes a finished column instead of a head because the callers also differ in width: item 6
    // uses 1200 throughout, while item 19 starts at 800 and goes to 1200 once rows are shown.
    return {first,
            text("^编号", 2000, "编号"),
            text(">日期", 2183, "日期"),
            text("^品名", 1783, "品名"),
            text("^规格", 1500, "规格"),
            number(">数量", 1683, "数量"),
            number(">单价", 1683, "单价", R::Yuan),
            money(">金额", 1500, "金额", R::Yuan),
            text(">原始单号", 1300, "发票号码"),
            text("^经办人", 1200, "经手人"),
            text("^制单人", 1200, "制单人"),
            text("^付款标志", 1200, "付款标志"),
            text("^单位", 1000, "单位")};
}

// The lines of a bulk issue (priced) or return; both keep their quantity in 总量 alone.
QVector<Column> bulkIssueColumns(bool issue) {
    Column quantity = number("^数量", 2000, "数量");
    // A line whose 数量 is Null shows its 总量 in this cell, so a record with Null and 35 shows 35
    // under both heads. The substitution concerns display only; the total of item 12 sums 总量
    // directly.
    quantity.ifNull = QStringLiteral("总量");
    // A return is chosen with the same first two widths as an issue, 800 and 1600, but
    // shownWidth() gives 1200 for both once rows are shown. An issue has no fill width and keeps
    // what it started with.
    QVector<Column> c = {issue ? num(" 序号", 800) : num("^序号", 800).filled(1200),
                         issue ? text("^编号", 1600, "编号") : text("^编号", 1600, "编号").filled(1200),
                         text(">日期", 1698, "日期"),
                         text("^工地名称", 2000, "工地名称"),
                         text(issue ? "^领料部门" : "^退库部门", 2000, "承包商名称"),
                         text("^品名", 1600, "品名"),
                         text("^规格", 1600, "规格"),
                         quantity,
                         number("^总量", 1000, "总量"),
                         text("^进度标志", 1500, "进度标志"),
                         text("^领料人", 1500, "提货人姓名"),
                         text("^备注", 2000, "备注"),
                         text("^单位", 1000, "单位")};
    // Price and amount go last so that the columns before them have the same positions for issues
    // and returns. That lets item 13 keep the fillCentredFirst and fillCentredLast it copies from
    // item 12.
    if (issue) c << number("^单价", 1500, "单价") << money("^金额", 1500, "金额");
    return c;
}

// The lines of a sundry issue (priced) or return.
QVector<Column> sundryIssueColumns(bool issue) {
    // Unlike the bulk return, a sundry return has its 1200 widths from the moment the item is
    // chosen, so no fill width is set. 数量 also has no ifNull here: a Null quantity leaves the cell
    // empty.
    QVector<Column> c = {
        num("^序号", issue ? 800 : 1200),    text("^编号", issue ? 1600 : 1200, "编号"),
        text(">日期", 1698, "日期"),         text("^品名", 2000, "品名"),
        text("^规格", 2000, "规格"),         number("^数量", 1600, "数量"),
        text("^领料人", 1600, "经手人"),     text("^制单人", 2000, "制单人"),
        text("^进度标志", 1000, "进度标志"), text("^备注", 1500, "备注"),
        text("^工地名称", 1500, "工地名称"), text(issue ? "^领料部门" : "^退库部门", 2000, "承包商名称"),
        text("^单位", 1000, "单位")};
    // As with bulk issues, the two priced columns are appended last, keeping positions 0 to 12
    // common to items 14 and 15.
    if (issue) c << number("^单价", 1500, "单价") << money("^金额", 1500, "金额");
    return c;
}

// Appends the items in ascending index. Index 17 is skipped, so from item 18 on the position in
// the vector is one less than the index, and callers must look items up with item() rather than by
// subscript.
QVector<Item> makeItems() {
    QVector<Item> v;

    Item i0;
    i0.index = 0;
    i0.caption = QStringLiteral("员工信息");
    i0.category = 0;
    i0.table = QStringLiteral("员工表");
    i0.shown = {F::Name, F::Department};
    i0.lists = {{F::Name, QStringLiteral("select distinct 姓名 from 员工表")},
                {F::Department, QStringLiteral("select distinct(工种) from 员工表")}};
    // Department filters 工种, the same column that fills its list and that the grid heads as 职务.
    // There is no date condition, and with orderBy left empty the rows come in the table's own
    // order.
    i0.conditions = {cond(F::Name, "姓名", Match::Contains), cond(F::Department, "工种")};
    // The number is the last header cell, counted from 0, not a count: 5 centres six cells, 序号 to
    // 住址. fillCentredLast counts the same way, so both must be checked when columns are inserted
    // or removed.
    i0.centredHeads = 5;
    i0.columns = {num("^序号", 1000),
                  text("^编号", 1460, "编号"),
                  text("^姓名", 1760, "姓名"),
                  text("^职务", 1960, "工种"),
                  text("^电话", 2000, "电话"),
                  text("^住址", 2000, "住址"),
                  text("^身份证", 1960, "身份证"),
                  text("^到岗日期", 1960, "到岗日期"),
                  text("^工资类型", 1960, "工资类型"),
                  money("^基本工资", 1800, "基本工资"),
                  money("^欠款金额", 1800, "欠款金额"),
                  text("^备注 ", 2000, "备注")};
    i0.fillCentredLast = 5;
    v << i0;

    Item i1;
    i1.index = 1;
    i1.caption = QStringLiteral("班组考核");
    i1.category = 0;
    i1.table = QStringLiteral("员工考核表");
    i1.shown = {F::Name, F::Site};
    i1.dates = true;
    // Name holds a subcontractor in this item: the list comes from 承包商, but the chosen text is
    // looked for in 姓名 of the assessment table.
    i1.captions = {{F::Name, QStringLiteral("分包商名称")}};
    i1.lists = {{F::Name, QStringLiteral("select  承包商名称 from 承包商")}, {F::Site, kSites}};
    i1.conditions = {cond(F::Name, "姓名", Match::Contains), cond(F::Site, "工地名称"), from(), until()};
    i1.totalFields = {{T::Text1_2, QStringLiteral("大工合计")}, {T::Text1_3, QStringLiteral("小工合计")}};
    i1.centredHeads = 6;
    i1.columns = {num("^序号", 1200),
                  number("^编号", 2000, "编号"),
                  text("^姓名", 2000, "姓名"),
                  text("^工种", 1690, "工种"),
                  text(">日期", 2500, "日期"),
                  number(">大工人数", 2000, "大工人数"),
                  number(">小工人数", 1900, "小工人数"),
                  text("工地名称 ", 2000, "工地名称")};
    i1.fillCentredLast = 7;
    // Both head counts end in "人", so a sum of 12 reads "12人". Each target must also be in
    // totalFields, which is what shows the field and its caption.
    i1.sums = {sum("大工人数", T::Text1_2, TotalRender::Persons),
               sum("小工人数", T::Text1_3, TotalRender::Persons)};
    i1.page = {at("编号", 2000), at("姓名", 2000),     at("工种", 1690),
               at("日期", 2500), at("大工人数", 2000), at("小工人数", 1900)};
    v << i1;

    Item i2;
    i2.index = 2;
    i2.caption = QStringLiteral("供应商信息");
    i2.category = 0;
    i2.table = QStringLiteral("原材料供应商");
    i2.shown = {F::Name};
    i2.captions = {{F::Name, QStringLiteral("供应商名称")}};
    // The last flag marks the list as required: when no supplier comes back, the item's set-up
    // ends there.
    i2.lists = {{F::Name, QStringLiteral("select distinct(供应商名称) from 原材料供应商"), {}, true}};
    // The condition must use 供应商名称, because 姓名 in this table is the column shown under 供应商法人.
    i2.conditions = {cond(F::Name, "供应商名称")};
    i2.centredHeads = 4;
    i2.columns = {num("^序号", 1000),
                  number("^编号", 1000, "编号"),
                  text("^供应商名称", 2000, "供应商名称"),
                  text(">电话", 2000, "电话"),
                  text("^银行", 2000, "银行"),
                  text("^银行帐号", 2000, "银行帐号"),
                  text("^类别", 2000, "类别"),
                  text("^供应商法人 ", 2000, "姓名")};
    i2.fillCentredLast = 7;
    v << i2;

    Item i3;
    i3.index = 3;
    i3.caption = QStringLiteral("大材入库");
    i3.category = 1;
    i3.table = QStringLiteral("材料入库表");
    i3.orderBy = QStringLiteral("日期");
    i3.shown = {F::Party, F::Name, F::ProductName, F::Grade, F::Site, F::Paid};
    i3.dates = true;
    i3.captions = {{F::Name, QStringLiteral("供应商")},
                   {F::Party, QStringLiteral("采购经办人")},
                   {F::Paid, QStringLiteral("付款标志")}};
    i3.lists = {{F::Party, kStaffNames},
                {F::Name, kBulkSuppliers},
                {F::ProductName, kBulkNames},
                {F::Site, kSites},
                {F::Paid, {}, kUnpaidPaid}};
    // Here the supplier is in 姓名 and the buyer in 采购人, so Name and Party are bound accordingly.
    // The sundry receipts of item 6 bind the same two fields the other way round, with the
    // supplier in Party.
    i3.conditions = {cond(F::Name, "姓名", Match::Contains),
                     cond(F::ProductName, "品名"),
                     cond(F::Grade, "规格"),
                     cond(F::Party, "采购人"),
                     cond(F::Paid, "付款标志", Match::PaidText),
                     cond(F::Site, "工地名称"),
                     from(),
                     until()};
    // Text1_4 carries a summed 总量 here and not money, so its default caption 金额合计 has to be
    // replaced.
    i3.totalFields = {{T::Text1_3, QStringLiteral("数量合计")}, {T::Text1_4, QStringLiteral("总量合计")}};
    i3.centredHeads = 8;
    // The appended 原始单号 is read from a column of that name; sundry deliveries show the same head
    // but read 发票号码.
    i3.columns = bulkDeliveryColumns("^序号") << text("^原始单号", 1500, "原始单号");
    i3.fillCentredLast = 7;
    i3.sums = {sum("数量", T::Text1_3), sum("总量", T::Text1_4)};
    // The short layout ended with 进度标志, which receipt lines do not have.
    i3.page = {at("编号", 1440), at("姓名", 1940), at("日期", 2440), at("品名", 1440),
               at("数量", 1440), at("吨位", 890),  at("总量", 1500)};
    v << i3;

    Item i4;
    i4.index = 4;
    i4.caption = QStringLiteral("员工付款");
    i4.category = 2;
    i4.table = QStringLiteral("工资表");
    i4.orderBy = QStringLiteral("日期");
    i4.shown = {F::Name, F::Site};
    i4.dates = true;
    // The staff list is required and comes first, so with no staff names the set-up ends before
    // the site list is filled.
    i4.lists = {{F::Name, kStaffNames, {}, true}, {F::Site, kSites}};
    i4.conditions = {cond(F::Name, "姓名", Match::Contains), cond(F::Site, "工地名称"), from(), until()};
    i4.totalFields = {{T::Text1_4, QStringLiteral("金额合计")}};
    i4.centredHeads = 5;
    i4.columns = {num("^序号", 1200),
                  number("^工资编号", 1000, "工资编号"),
                  text("^姓名", 1836, "姓名"),
                  text("^工种", 1536, "类别"),
                  text(">支取日期", 2636, "日期"),
                  money(">支取金额", 2736, "支取金额", R::Yuan),
                  text("^工地名称", 2000, "工地名称"),
                  text("^应付年份", 1000, "应付年份"),
                  text("^应付月份", 1000, "应付月份"),
                  money("^借款归还 ", 1600, "借款归还"),
                  money("^基本工资 ", 1600, "基本工资"),
                  money("^奖金 ", 1600, "奖金"),
                  money("^扣款 ", 1600, "扣款")};
    i4.fillCentredLast = 5;
    // The amount is marked with "元" in the cell, in the total and in the short layout, through
    // three separate settings. A payment of 1500 shows as "1500元"; the other money columns of this
    // item stay plain.
    i4.sums = {sum("支取金额", T::Text1_4, TotalRender::Yuan)};
    i4.page = {at("工资编号", 2336), at("姓名", 2336), at("类别", 2036), at("日期", 2636),
               at("支取金额", 2736, "元")};
    v << i4;

    Item i5;
    i5.index = 5;
    i5.caption = QStringLiteral("供应商付款");
    i5.category = 2;
    i5.table = QStringLiteral("供应商帐目明细");
    i5.orderBy = QStringLiteral("日期");
    i5.shown = {F::Party, F::Name};
    i5.dates = true;
    i5.captions = {{F::Name, QStringLiteral("供应商名称")}, {F::Party, QStringLiteral("工地名称")}};
    // The added blank changes the text of the statement but not the rows it returns. Party stands
    // for the site in this item, and Name for the supplier.
    i5.lists = {{F::Party, kSites + QLatin1Char(' ')}, {F::Name, kAllSuppliers + QLatin1Char(' '), {}, true}};
    i5.conditions = {cond(F::Name, "姓名", Match::Contains), cond(F::Party, "工地名称"), from(), until()};
    i5.totalFields = {{T::Text1_4, QStringLiteral("金额合计")}};
    i5.centredHeads = 5;
    i5.columns = {num("^序号", 1200),
                  number("^编号", 1800, "工资编号"),
                  text("^姓名", 1936, "姓名"),
                  text("^支取日期", 2336, "日期"),
                  money(">支取金额", 2336, "支取金额", R::Yuan),
                  text(">类别", 1636, "类别"),
                  text("^工地名称 ", 2000, "工地名称")};
    i5.fillCentredLast = 5;
    i5.sums = {sum("支取金额", T::Text1_4, TotalRender::Yuan)};
    i5.page = {at("工资编号", 2036), at("姓名", 2236), at("日期", 3036), at("支取金额", 3136, "元"),
               at("类别", 1636)};
    v << i5;

    Item i6;
    i6.index = 6;
    i6.caption = QStringLiteral("零星材料入库");
    i6.category = 1;
    i6.table = QStringLiteral("零星材料入库表");
    i6.orderBy = QStringLiteral("日期");
    // The supplier condition CmbGD shows only when there are sundry names to list.
    i6.shown = {F::ProductName, F::Grade, F::Site, F::Name, F::Paid};
    i6.dates = true;
    i6.captions = {{F::Name, QStringLiteral("经办人")},
                   {F::Party, QStringLiteral("供应商名称")},
                   {F::Paid, QStringLiteral("付款标志")}};
    // The order of these lists decides what appears. 付款标志 is filled first; the product list is
    // required, so an empty result stops there, leaving the sites and staff unfilled and Party
    // hidden. Party is absent from shown because its reveals flag is what makes it visible.
    i6.lists = {{F::Paid, {}, kUnpaidPaid},
                {F::ProductName, kSundryNames, {}, true},
                {F::Site, kSites},
                {F::Party, kAllSuppliers, {}, false, true},
                {F::Name, kStaffNames}};
    // 姓名 holds the supplier in this table, so it belongs to Party, and Name filters the handler in
    // 经手人. Item 19 copies this whole list, so a change here also changes that query.
    i6.conditions = {cond(F::Name, "经手人", Match::Contains),
                     cond(F::ProductName, "品名"),
                     cond(F::Grade, "规格"),
                     cond(F::Party, "姓名"),
                     cond(F::Paid, "付款标志", Match::PaidText),
                     cond(F::Site, "工地名称"),
                     from(),
                     until()};
    i6.totalFields = {{T::Text1_3, QStringLiteral("数量合计")}, {T::Text1_4, QStringLiteral("金额合计")}};
    i6.centredHeads = 10;
    i6.columns = sundryDeliveryColumns(num("^序号", 1200)) << text("^供应商名称 ", 1500, "姓名");
    i6.fillCentredLast = 10;
    i6.sums = {sum("数量", T::Text1_3), sum("金额", T::Text1_4, TotalRender::Yuan)};
    // As item 3: the short layout's last field 进度标志 is not a column of the table.
    i6.page = {at("编号", 1383), at("日期", 2183),       at("品名", 1783),
               at("数量", 1683), at("单价", 1683, "元"), at("金额", 1500, "元")};
    v << i6;

    Item i7;
    i7.index = 7;
    i7.caption = QStringLiteral("其它支出");
    i7.category = 2;
    i7.table = QStringLiteral("其它支出表");
    i7.orderBy = QStringLiteral("日期");
    i7.shown = {F::Site, F::Paid};
    i7.dates = true;
    i7.captions = {{F::Paid, QStringLiteral("支出项目")}};
    // Paid is reused for the kind of expense. Its entries come from 综合项目表, narrowed by 类别, and the
    // choice is compared with 项目 rather than with a payment mark.
    i7.lists = {{F::Site, kSites},
                {F::Paid, QStringLiteral("select 名称 from 综合项目表 where 类别='其它支出'")}};
    i7.conditions = {cond(F::Paid, "项目"), cond(F::Site, "工地名称"), from(), until()};
    i7.totalFields = {{T::Text1_4, QStringLiteral("金额合计")}};
    i7.centredHeads = 4;
    i7.columns = {num("^序号", 1200),
                  number("^编号", 1500, "编号"),
                  text(">日期", 2170, "日期"),
                  money(">金额", 2170, "费用", R::Yuan),
                  text("^备注", 2070, "事由"),
                  text("^工地名称", 1500, "工地名称"),
                  text("^支出项目", 1500, "项目", R::Trimmed),
                  text("^经办人 ", 1500, "经办人", R::Trimmed)};
    i7.fillCentredLast = 4;
    // The sum names the table's column 费用; the grid shows that same column under the head 金额.
    i7.sums = {sum("费用", T::Text1_4, TotalRender::Yuan)};
    i7.page = {at("编号", 1670), at("日期", 2670), at("费用", 2670, "元"), at("事由", 5070)};
    v << i7;

    Item i8;
    i8.index = 8;
    i8.caption = QStringLiteral("工地成本查询");
    i8.category = 4;
    // With no table set, runsQuery() is false, so choosing this item opens the named form. The
    // columns, conditions and lists stay empty, and centredHeads stays at -1, which centres no
    // header cell.
    i8.openForm = QStringLiteral("收支平衡查询");
    v << i8;

    Item i9;
    i9.index = 9;
    i9.caption = QStringLiteral("收款");
    i9.category = 3;
    i9.table = QStringLiteral("入帐表");
    i9.orderBy = QStringLiteral("日期");
    i9.shown = {F::Site, F::Paid};
    i9.dates = true;
    i9.captions = {{F::Paid, QStringLiteral("入帐项目")}};
    i9.lists = {{F::Site, kSites},
                {F::Paid, QStringLiteral("select 名称 from 综合项目表 where 类别='入帐'")}};
    i9.conditions = {cond(F::Paid, "项目"), cond(F::Site, "工地名称"), from(), until()};
    i9.totalFields = {{T::Text1_4, QStringLiteral("金额合计")}};
    i9.centredHeads = 4;
    // Three columns widen once rows are shown: date and amount go from 2170 to 2670 twips, and 备注
    // from 2070 to 3070. The others keep their chosen width.
    i9.columns = {num("^序号", 1200),
                  number("^编号", 2000, "编号"),
                  text(">日期", 2170, "日期").filled(2670),
                  money(">金额", 2170, "金额", R::Yuan).filled(2670),
                  text("^备注", 2070, "备注").filled(3070),
                  text("^工地名称", 2000, "工地名称"),
                  text("^入帐项目", 2000, "项目", R::Trimmed),
                  text("^经办人 ", 2000, "经办人", R::Trimmed)};
    i9.fillCentredLast = 5;
    i9.sums = {sum("金额", T::Text1_4, TotalRender::Yuan)};
    i9.page = {at("编号", 1670), at("日期", 2670), at("金额", 2670, "元"), at("备注", 5070)};
    v << i9;

    Item i10;
    i10.index = 10;
    i10.caption = QStringLiteral("运力查询");
    i10.category = 4;
    i10.table = QStringLiteral("运力明细表");
    i10.orderBy = QStringLiteral("日期");
    i10.shown = {F::Name, F::Site, F::Paid};
    i10.dates = true;
    i10.captions = {{F::Name, QStringLiteral("运输单位")}, {F::Paid, QStringLiteral("付款标志")}};
    i10.lists = {{F::Name, QStringLiteral("select 供应商名称 from 原材料供应商 where 类别 like '____1'")},
                 {F::Site, kSites},
                 {F::Paid, {}, {QStringLiteral("已付"), QStringLiteral("未付")}}};
    // 付款标志 is a yes/no column in this table, so the chosen word is translated: 已付 becomes 1 and 未付
    // becomes 0. Match::PaidText would compare against the word itself. The grid column uses
    // R::PaidWord to turn the stored value back into the same words.
    i10.conditions = {cond(F::Name, "姓名", Match::Contains), cond(F::Paid, "付款标志", Match::PaidFlag),
                      cond(F::Site, "工地名称"), from(), until()};
    i10.totalFields = {{T::Text1_3, QStringLiteral("数量合计")}, {T::Text1_4, QStringLiteral("金额合计")}};
    i10.centredHeads = 7;
    i10.columns = {num("^序号", 1200),
                   number("^编号", 1000, "编号"),
                   text("^姓名", 1383, "姓名"),
                   text(">日期", 1683, "日期"),
                   text("^始发地", 1783, "始发地"),
                   text("^目的地", 1783, "目的地"),
                   number("^数量", 1683, "数量"),
                   text(">备注", 1383, "备注"),
                   text("^工地名称", 2000, "工地名称"),
                   text("^付款标志", 1000, "付款标志", R::PaidWord),
                   money("^金额 ", 1000, "金额")};
    i10.fillCentredLast = 9;
    i10.sums = {sum("数量", T::Text1_3), sum("金额", T::Text1_4, TotalRender::Yuan)};
    i10.page = {at("编号", 1383),   at("姓名", 1383), at("日期", 1683), at("始发地", 1783),
                at("目的地", 1783), at("数量", 1683), at("备注", 2383)};
    v << i10;

    Item i11;
    i11.index = 11;
    i11.caption = QStringLiteral("租赁材料");
    i11.category = 1;
    i11.table = QStringLiteral("租赁明细表");
    i11.orderBy = QStringLiteral("日期");
    i11.shown = {F::Name, F::ProductName, F::Grade, F::Party, F::Site};
    i11.dates = true;
    // Two fields change their meaning here: Party holds the site, and Site holds the kind of
    // transaction, 租 or 还. The conditions below follow that, binding Site to 业务类型.
    i11.captions = {{F::Name, QStringLiteral("租赁商")},
                    {F::Party, QStringLiteral("工地名称")},
                    {F::Site, QStringLiteral("业务类型")}};
    i11.lists = {{F::Name, QStringLiteral("select 供应商名称 from 原材料供应商 where 类别 like '___1_'")},
                 {F::ProductName, QStringLiteral("select 品名 from 材料品名表 where 类别='租赁材料'")},
                 {F::Party, kSites},
                 {F::Site, {}, {QStringLiteral("租"), QStringLiteral("还")}}};
    i11.conditions = {cond(F::Name, "姓名", Match::Contains),
                      cond(F::ProductName, "品名"),
                      cond(F::Grade, "规格"),
                      cond(F::Party, "工地名称"),
                      cond(F::Site, "业务类型"),
                      from(),
                      until()};
    i11.totalFields = {{T::Text1_4, QStringLiteral("已租合计")}, {T::Text1_3, QStringLiteral("已还合计")}};
    i11.centredHeads = 9;
    i11.columns = {num(" 序号", 1200),
                   text("^编号", 2000, "编号"),
                   text(">发生日期", 1698, "日期"),
                   text("^业务类型", 1198, "业务类型"),
                   text("^出租商", 1598, "姓名"),
                   text("^品名", 1198, "品名"),
                   text("^规格", 1298, "规格"),
                   number("^数量", 1298, "数量"),
                   number("^总量", 1598, "总量"),
                   text("单位", 1048, "单位"),
                   text("^工地名称", 1500, "工地名称")};
    i11.fillCentredLast = 10;
    // Splits the sum of 总量 by 业务类型, where a single TotalSum would add rentals and returns
    // together. Rows of 租 100, 还 30 and 租 20 give 120 in Text1_4 and 30 in Text1_3; neither is
    // subtracted from the other. The keys must equal the fixed entries of the Site list.
    i11.grouped = {QStringLiteral("业务类型"),
                   QStringLiteral("总量"),
                   {{QStringLiteral("租"), T::Text1_4}, {QStringLiteral("还"), T::Text1_3}}};
    i11.page = {at("编号", 1118), at("日期", 1698), at("业务类型", 1198), at("姓名", 1598), at("品名", 1198),
                at("规格", 1298), at("数量", 1298), at("总量", 1598),     at("单位", 1048)};
    v << i11;

    // The issue and return items show their totals beside captions that name them.
    const QVector<TotalField> issueTotals = {{T::Text1_3, QStringLiteral("数量合计")},
                                             {T::Text1_2, QStringLiteral("金额合计")}};

    Item i12;
    i12.index = 12;
    i12.caption = QStringLiteral("大材出库");
    i12.category = 1;
    i12.table = QStringLiteral("材料出库表");
    i12.orderBy = QStringLiteral("日期");
    // Switches the item to the conditions of Frm. That is why shown and dates keep their defaults:
    // both describe fields of FrmFind.
    i12.issueFrame = true;
    i12.lists = {{F::IssueProductName, kBulkNames, {}, true}};
    i12.conditions = issueConditions("提货人姓名");
    i12.totalFields = issueTotals;
    i12.centredHeads = 13;
    i12.columns = bulkIssueColumns(true);
    i12.fillCentredFirst = 1;
    i12.fillCentredLast = 11;
    // Sums 总量 because 数量 can be Null on these lines. The amount always has two decimals and no
    // leading zero, so half a yuan shows as ".50".
    i12.sums = {sum("总量", T::Text1_3), sum("金额", T::Text1_2, TotalRender::TwoDecimals)};
    v << i12;

    // Copies everything set on item 12 so far, then replaces what a return has differently.
    // Category, order, frame, product list, conditions and the centred range after filling are
    // inherited, so changing those on item 12 changes them here as well.
    Item i13 = i12;
    i13.index = 13;
    i13.caption = QStringLiteral("大材退库");
    i13.table = QStringLiteral("材料退库表");
    // Returns have no totals: both this list and sums must be cleared, or the copied sums would
    // still name 金额, which the return grid does not show.
    i13.totalFields = {};
    i13.centredHeads = 11;
    i13.columns = bulkIssueColumns(false);
    i13.sums = {};
    v << i13;

    // Starts again from item 12, not from item 13, so that the captioned totals are still present.
    // The conditions must be rebuilt because the person is in 经手人 in the sundry tables.
    Item i14 = i12;
    i14.index = 14;
    i14.caption = QStringLiteral("零星材料出库");
    i14.table = QStringLiteral("零星材料出库表");
    i14.lists = {{F::IssueProductName,
                  QStringLiteral("select distinct 品名 from 材料规格表 where 类别='零星材料'"),
                  {},
                  true}};
    i14.conditions = issueConditions("经手人");
    i14.centredHeads = 11;
    i14.columns = sundryIssueColumns(true);
    // Sundry lines are totalled by 数量, since their grid has no 总量 column.
    i14.sums = {sum("数量", T::Text1_3), sum("金额", T::Text1_2, TotalRender::TwoDecimals)};
    v << i14;

    // Copied from item 14, so it inherits the 经手人 conditions and the centred heads 0 to 11. Its
    // product list comes from 材料品名表, unlike the distinct names from 材料规格表 used for issues.
    Item i15 = i14;
    i15.index = 15;
    i15.caption = QStringLiteral("零星材料退库");
    i15.table = QStringLiteral("零星材料退库表");
    i15.lists = {{F::IssueProductName, kSundryNames, {}, true}};
    i15.totalFields = {};
    i15.columns = sundryIssueColumns(false);
    i15.sums = {};
    v << i15;

    Item i16;
    i16.index = 16;
    i16.caption = QStringLiteral("分包商付款");
    i16.category = 2;
    i16.table = QStringLiteral("合同付款表");
    i16.orderBy = QStringLiteral("发生日期");
    i16.shown = {F::Party, F::Name};
    i16.dates = true;
    i16.captions = {{F::Name, QStringLiteral("分包商名称")}, {F::Party, QStringLiteral("工地名称")}};
    i16.lists = {{F::Party, kSites + QLatin1Char(' ')}, {F::Name, kUnits}};
    // The payment rows are tied to a site through their contract. Match::SiteOfContract takes the
    // chosen site, finds the contracts whose 工程名称 equals it, and keeps rows whose 合同编号 is among
    // them. The date column is 发生日期 here, so both date conditions and orderBy have to name it.
    i16.conditions = {cond(F::Name, "姓名", Match::Contains),
                      cond(F::Party, "合同编号", Match::SiteOfContract), from(F::StartDate, "发生日期"),
                      until(F::EndDate, "发生日期")};
    i16.totalFields = {{T::Text1_4, QStringLiteral("金额合计")}};
    i16.centredHeads = 9;
    // The first column shows a record value, so numbered() is false for this item. The second is
    // headed 序号 but is filled from 机器编号, not from a running count.
    i16.columns = {text("^合同编号", 1200, "合同编号"), number("^序号", 1200, "机器编号"),
                   text("^分包商", 1698, "姓名"),       text("^付款方式", 2000, "付款方式"),
                   money("^支取金额", 2000, "金额"),    text("^银行", 1600, "银行"),
                   text("^银行帐号", 1600, "银行帐号"), text("^票据编号", 2000, "票据编号"),
                   text("^发生日期", 1500, "发生日期"), text("^备注", 3000, "备注")};
    i16.fillCentredLast = 9;
    i16.sums = {sum("金额", T::Text1_4, TotalRender::Yuan)};
    v << i16;

    Item i18;
    i18.index = 18;
    i18.caption = QStringLiteral("大材直进直出");
    i18.category = 1;
    i18.table = QStringLiteral("大材直进直出表");
    i18.orderBy = QStringLiteral("日期");
    i18.shown = {F::Party, F::Name, F::ProductName, F::Grade, F::Site, F::Paid};
    i18.dates = true;
    i18.captions = {{F::Name, QStringLiteral("领料部门")},
                    {F::Party, QStringLiteral("供应商名称")},
                    {F::Paid, QStringLiteral("付款标志")}};
    i18.lists = {{F::Paid, {}, kUnpaidPaid},
                 {F::Party, kBulkSuppliers},
                 {F::Name, kUnits},
                 {F::ProductName, kBulkNames},
                 {F::Site, kSites}};
    // Name is the department that receives the material and is compared for equality with 施工单位,
    // unlike most items, where Name matches part of a text. The supplier is in 姓名 and bound to
    // Party.
    i18.conditions = {cond(F::Name, "施工单位"),
                      cond(F::ProductName, "品名"),
                      cond(F::Grade, "规格"),
                      cond(F::Party, "姓名"),
                      cond(F::Paid, "付款标志", Match::PaidText),
                      cond(F::Site, "工地名称"),
                      from(),
                      until()};
    i18.totalFields = {{T::Text1_3, QStringLiteral("数量合计")}, {T::Text1_4, QStringLiteral("总量合计")}};
    i18.centredHeads = 8;
    // Once rows are shown, 领料人 grows from 1000 to 1500 twips while 工程进度 shrinks from 1200 to 1000.
    // These columns sit after the shared ones, so positions 0 to 12 match item 3.
    i18.columns = bulkDeliveryColumns(" 序号")
                  << text("^领料部门", 1800, "施工单位") << text("^领料人", 1000, "领料人").filled(1500)
                  << text("^工程进度", 1200, "进度标志").filled(1000) << text("^原始单号", 1500, "原始单号");
    i18.fillCentredLast = 7;
    i18.sums = {sum("数量", T::Text1_3), sum("总量", T::Text1_4)};
    v << i18;

    Item i19;
    i19.index = 19;
    i19.caption = QStringLiteral("零星直进直出");
    i19.category = 1;
    i19.table = QStringLiteral("零星材料直进直出表");
    i19.orderBy = QStringLiteral("日期");
    i19.shown = {F::Party, F::Name, F::ProductName, F::Grade, F::Site, F::Paid};
    i19.dates = true;
    i19.captions = {{F::Name, QStringLiteral("经办人")},
                    {F::Party, QStringLiteral("供应商名称")},
                    {F::Paid, QStringLiteral("付款标志")}};
    // Party is listed before the required product names and is in shown, so the supplier condition
    // is visible and filled even when there are no sundry names. In that case the site and staff
    // lists after it are not reached.
    i19.lists = {{F::Paid, {}, kUnpaidPaid},
                 {F::Party, kAllSuppliers},
                 {F::ProductName, kSundryNames, {}, true},
                 {F::Site, kSites},
                 {F::Name, kStaffNames}};
    // Works because both sundry tables are queried by the same column names, with the handler in
    // 经手人 and the supplier in 姓名. The grid shows 施工单位 and 领料人, but no condition restricts them.
    i19.conditions = i6.conditions;
    i19.totalFields = {{T::Text1_3, QStringLiteral("数量合计")}, {T::Text1_4, QStringLiteral("金额合计")}};
    i19.centredHeads = 10;
    i19.columns = sundryDeliveryColumns(num("^序号", 800).filled(1200))
                  << text("^领料部门", 1800, "施工单位") << text("^领料人", 1000, "领料人").filled(1500)
                  << text("^工程进度 ", 1200, "进度标志");
    i19.fillCentredLast = 10;
    i19.sums = {sum("数量", T::Text1_3), sum("金额", T::Text1_4, TotalRender::Yuan)};
    v << i19;

    return v;
}

} // namespace

// Joins the heads with "|", so three columns give a text such as "^序号|^编号|^姓名". A head must not
// contain "|" itself, or the grid would read one column as two and the later heads would move out
// of step with columns.
QString Item::formatString() const {
    QStringList heads;
    for (const Column& c : columns)
        heads << c.head;
    return heads.join(QLatin1Char('|'));
}

// Lists the date fields by name, so a new date value in Field has to be added here too; otherwise
// it is reported as an ordinary field.
bool isDateField(Field f) {
    return f == Field::StartDate || f == Field::EndDate || f == Field::IssueStartDate ||
           f == Field::IssueEndDate;
}

// The vector is built on the first call and lives until the program ends. C++ makes that first
// construction thread-safe, and since only const access is given, references and pointers into it
// stay valid.
const QVector<Item>& items() {
    static const QVector<Item> all = makeItems();
    return all;
}

// Compares the stored index and ignores the position: item(18) finds the element at position 17.
// The returned pointer refers into the static vector, so the caller must not delete it, and must
// test it for nullptr before use.
const Item* item(int index) {
    for (const Item& i : items())
        if (i.index == index) return &i;
    return nullptr;
}

// The position of an entry equals the category number in its items, so entry 2 holds 4, 5, 7 and
// 16, which all set category to 2. Membership is recorded in both places and must be changed in
// both. The numbers are item indexes, and their order is the display order, which is why 12 and 13
// come before 6.
const QVector<Category>& categories() {
    static const QVector<Category> all = {
        {QStringLiteral("人员查询"), {0, 1, 2}},
        {QStringLiteral("原材料查询"), {3, 12, 13, 6, 14, 15, 11, 18, 19}},
        {QStringLiteral("支出查询"), {4, 5, 7, 16}},
        {QStringLiteral("收款查询"), {9}},
        {QStringLiteral("其它查询"), {10, 8}},
    };
    return all;
}

namespace {

struct FieldNames {
    const char* control;
    const char* label;
    const char* caption;
};

// Addressed by the numeric value of Field, so the rows must follow the enum's order exactly; a row
// out of place gives every field after it the wrong control. A missing row still compiles and
// leaves null pointers at the end. kFieldCount is derived from IssueEndDate, so that value must
// stay last in the enum.
const FieldNames kFieldNames[kFieldCount] = {
    {"Combo1(0)", "Label2(1)", "姓名"},    {"Combo1(1)", "Label2(2)", "部门"},
    {"Combo1(2)", "Label2(5)", "品名"},    {"Combo1(3)", "Label2(8)", "工地名称"},
    {"Combo2", "Label4", "规格"},          {"CmbGD", "LabGd", "工地名称"},
    {"CmbFk", "LabFK", "付款标志"},        {"Text1(0)", "Label2(3)", "开始日期"},
    {"Text1(1)", "Label2(0)", "结束日期"}, {"Txt(0)", "Label5(0)", "编号"},
    {"Cmb(0)", "Label5(1)", "工地名称"},   {"Cmb(1)", "Label5(2)", "领料部门"},
    {"Cmb(2)", "Label5(3)", "领料人"},     {"Cmb(3)", "Label5(4)", "品名"},
    {"Cmb(4)", "Label5(5)", "规格"},       {"Cmb(5)", "LabJd(8)", "工程进度"},
    {"Txt(1)", "Label5(6)", "开始日期"},   {"Txt(2)", "Label5(7)", "结束日期"},
};

// In the order of Total. The label numbers do not follow the control numbers: Text1(3) goes with
// Label2(7) and Text1(4) with Label2(6), so neither name can be derived from the other.
const FieldNames kTotalNames[kTotalCount] = {
    {"Text1(2)", "Label2(4)", "大工合计"},
    {"Text1(3)", "Label2(7)", "数量合计"},
    {"Text1(4)", "Label2(6)", "金额合计"},
};

} // namespace

// The enum value is used as an array subscript without a range check here and in the functions
// below, so callers must pass a declared enumerator. This is the caption before an item renames
// it: Party gives 工地名称, which item 3 replaces with 采购经办人.
QString defaultCaption(Field f) {
    return QString::fromUtf8(kFieldNames[int(f)].caption);
}
QString defaultCaption(Total t) {
    return QString::fromUtf8(kTotalNames[int(t)].caption);
}
// The result must match the control's objectName character for character, brackets included:
// Field::ProductName gives "Combo1(2)".
QString controlName(Field f) {
    return QString::fromUtf8(kFieldNames[int(f)].control);
}
QString labelName(Field f) {
    return QString::fromUtf8(kFieldNames[int(f)].label);
}
QString controlName(Total t) {
    return QString::fromUtf8(kTotalNames[int(t)].control);
}
QString labelName(Total t) {
    return QString::fromUtf8(kTotalNames[int(t)].label);
}

} // namespace Query
