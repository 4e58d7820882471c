/*
 * Builds the description of a search dialog for one kind of record and runs it. describe() lays
 * out four panels whatever the kind, and d.shown selects the one to be seen; lists that come from
 * a store get their reader only for the kind in use, or are read when their box is entered. For a
 * register, the table, number column and date columns come from its RegisterSpec through
 * registerOf(), while the caption, list sources and columns to read come from generalOf().
 * search() passes the finished description and the caller's callback to SearchDialog.
 */
#include "dialogs/RegisterSearch.h"

#include "common/FormQueries.h"
#include "common/Prompt.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/ListStore.h"
#include "core/documents/RegisterStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "core/masterdata/CatalogueStore.h"
#include "core/staff/WageStore.h"
#include "core/transport/TripStore.h"
#include "dialogs/SearchDialog.h"

namespace {

using K = SearchBox::Kind;

QStringList split(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

// True for the kinds that use the first panel. It is written as an exclusion, so a newly added
// kind counts as a register and, without cases of its own, gets the wage payments from the default
// branches of registerOf() and generalOf().
bool general(RegisterSearchKind k) {
    return k != RegisterSearchKind::SubcontractParty && k != RegisterSearchKind::ClaimItem &&
           k != RegisterSearchKind::Stock;
}

const RegisterSpec& registerOf(RegisterSearchKind kind) {
    switch (kind) {
    case RegisterSearchKind::Income:
        return MoneyRecords::registerSpec(MoneyRecords::Kind::Income);
    case RegisterSearchKind::Expenses:
        return MoneyRecords::registerSpec(MoneyRecords::Kind::Expense);
    case RegisterSearchKind::Transport:
        return TripStore::registerSpec();
    case RegisterSearchKind::WageSettlement:
        return WageStore::settlementSpec();
    // Taken by the wage payments and also by the three kinds without a register, because
    // describe() asks for a spec before it looks at the kind.
    default:
        return WageStore::paymentSpec();
    }
}

// What the general panel (a register's) reads and how its two lists are named and filled.
struct General {
    QString caption;
    QString first, second;           // the columns the two lists test
    QString firstLabel, secondLabel; // empty: as designed ("姓名", "部门")
    std::function<QStringList()> firstItems, secondItems;
    QStringList columns; // what is read, in the order written
};

General generalOf(RegisterSearchKind kind) {
    using namespace SearchStore;
    const QString handler = QStringLiteral("经办人");
    const auto items = [](const char* category) {
        // The category is captured as a QString of its own, since the returned function is called
        // after generalOf() has ended. The names are read at that call, not here.
        return [c = QString::fromUtf8(category)] { return itemNames(c); };
    };
    switch (kind) {
    case RegisterSearchKind::Income:
        return {QStringLiteral("收款查询"),
                QStringLiteral("项目"),
                handler,
                QStringLiteral("收款类别"),
                handler,
                items("入帐"),
                &distinctStaffNames,
                split("编号,日期,金额,备注,工地名称,项目,收款方式,银行,银行帐号,经办人")};
    case RegisterSearchKind::Expenses:
        return {QStringLiteral("其他支出查询"),
                QStringLiteral("项目"),
                handler,
                QStringLiteral("支出科目"),
                handler,
                items("其它支出"),
                &distinctStaffNames,
                split("编号,日期,费用,事由,工地名称,项目,付款方式,银行,银行帐号,经办人")};
    case RegisterSearchKind::Transport:
        return {QStringLiteral("运力查询"),
                QStringLiteral("姓名"),
                QStringLiteral("运力工具"),
                {},
                QStringLiteral("运力工具"),
                [] { return suppliersFlagged(5); },
                &vehicles,
                split("编号,日期,姓名,始发地,目的地,数量,运力工具,备注,工地名称,单价,金额,付款标志")};
    case RegisterSearchKind::WageSettlement:
        return {
            QStringLiteral("工资表查询"),
            QStringLiteral("姓名"),
            QStringLiteral("部门"),
            {},
            {},
            &staffNames,
            &trades,
            split("编号,工地名称,部门,姓名,基本工资,欠款金额,出勤天数,应付金额,已付金额,结算扣款,结算奖励,"
                  "结算金额,大写,付款方式,银行,银行帐号,票据号码,备注,结算日期,经办人")};
    // The trades offered by the second list are tested against 类别 here, but against 部门 in the
    // settlements above. The label is 部门 in both, as neither gives one.
    default:
        return {QStringLiteral("工资表查询"),
                QStringLiteral("姓名"),
                QStringLiteral("类别"),
                {},
                {},
                &staffNames,
                &trades,
                split("工资编号,日期,姓名,类别,付款方式,支取金额,备注,大写,银行,银行帐号,票据号码,工地名称,"
                      "应付年份,"
                      "应付月份,借款归还,基本工资,奖金,扣款,天数")};
    }
}

SearchPanel panel(const QString& name, std::vector<SearchBox> boxes, const char* search, const char* reset,
                  const char* quit) {
    // The values go into SearchPanel by position and five of the six are strings, so reordering
    // them would still compile and mix up the button names and captions.
    return {name,
            std::move(boxes),
            QString::fromUtf8(search),
            QStringLiteral("查询"),
            QString::fromUtf8(reset),
            QString::fromUtf8(quit)};
}

// A list read on entering its box once the box before it holds a choice: the products of the
// chosen category, or the specifications of the chosen product.
std::function<std::optional<QStringList>(SearchView&)> after(const char* before, const char* message) {
    // Both texts are copied into the closure because it runs later, when the box is entered. The
    // category and product are read from the dialog at that moment, so a changed choice counts at
    // the next entry.
    return [before = QString::fromUtf8(before),
            message = QString::fromUtf8(message)](SearchView& dlg) -> std::optional<QStringList> {
        if (dlg.text(before).isEmpty()) {
            dlg.refuse(before, message);
            // No value means that the entry was refused; an empty list means that the box was
            // entered but there is nothing to offer.
            return std::nullopt;
        }
        const QString category = dlg.text(QStringLiteral("Cmb(5)")).trimmed();
        // The box before tells which list is wanted: after Cmb(5) the products of the category,
        // after Cmb(6) the specifications, which need the category as well as the product. The
        // names must match those given to the boxes in describe(). Product names that could not be
        // had become an empty list.
        if (before == QStringLiteral("Cmb(5)"))
            return ListStore::productNames(category).value_or(QStringList());
        return SearchStore::grades(category, dlg.text(QStringLiteral("Cmb(6)")).trimmed());
    };
}

// The warehouse named in the box, as the 库房编号 it tests.
std::optional<QVariant> warehouseNo(const QString& name) {
    // The box shows names while the condition tests 库房编号, so the name is looked up first. Both
    // ways of returning no value come after a message to the user, so the caller need not add one.
    QString error;
    const auto no = GetBhByName(QStringLiteral("库房信息表"), name, &error);
    if (!no) {
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
        return std::nullopt;
    }
    if (no->isEmpty()) return std::nullopt; // no warehouse of that name: its message has been shown
    return *no;
}

// The list for the kind whose box it fills; no list for the others.
std::function<QStringList()> listFor(bool kind, QStringList (*read)()) {
    // An empty function, not one returning an empty list: a box on a panel that is not shown has
    // no reader at all, so no query is made for it.
    if (!kind) return {};
    return read;
}

} // namespace

namespace RegisterSearch {

SearchDesc describe(RegisterSearchKind kind) {
    using namespace SearchStore;
    const bool isGeneral = general(kind);
    SearchDesc d;
    d.name = QStringLiteral("工资表查询");

    // The general panel, a register's.
    const General g = generalOf(kind);
    const RegisterSpec& reg = registerOf(kind);
    const QStringList dates = dateColumnsOf(reg.columns);
    // The first date column serves both ends of the range and, for registers, the sort order.
    // value(0) gives an empty string instead of failing when the register has no date column.
    const QString date = dates.value(0);
    const auto filled = [isGeneral](std::function<QStringList()> f) {
        return isGeneral ? std::move(f) : std::function<QStringList()>{};
    };
    SearchBox number = searchBox(K::Text, QStringLiteral("Txt(0)"), QStringLiteral("Label2(1)"),
                                 QStringLiteral("编号："), reg.number);
    number.wholeNumber = reg.wholeNumbers;
    SearchBox site = searchBox(K::List, QStringLiteral("Cmb(9)"), QStringLiteral("Label1(10)"),
                               QStringLiteral("工地名称"), QStringLiteral("工地名称"));
    // Set for every kind without harm to the hidden panel, as the sites are read only on entering
    // the box.
    site.entered = [](SearchView&) -> std::optional<QStringList> { return sites(); };
    // Both ends start on today, so a range left untouched spans this single day.
    const QString today = DateUtil::shortDate(Clock::today());
    SearchBox from = searchBox(K::DateFrom, QStringLiteral("Txt(1)"), QStringLiteral("Label1(0)"),
                               QStringLiteral("开始日期"), date);
    from.pickName = QStringLiteral("Command1(0)");
    from.text = today;
    SearchBox to = searchBox(K::DateTo, QStringLiteral("Txt(2)"), QStringLiteral("Label1(2)"),
                             QStringLiteral("结束日期"), date);
    to.pickName = QStringLiteral("Command1(1)");
    to.text = today;
    // d.shown counts the panels in the order they are added: this one is 0, PicFbs 1, PictSpXm 2
    // and PicKf 3. Moving or inserting a panel means changing the numbers set in the switch below.
    d.panels.push_back(panel(QStringLiteral("PictQt"),
                             {number,
                              searchBox(K::List, QStringLiteral("Cmb(0)"), QStringLiteral("Label1(3)"),
                                        g.firstLabel.isEmpty() ? QStringLiteral("姓名") : g.firstLabel,
                                        g.first, filled(g.firstItems)),
                              site,
                              searchBox(K::List, QStringLiteral("Cmb(1)"), QStringLiteral("Label1(1)"),
                                        g.secondLabel.isEmpty() ? QStringLiteral("部门") : g.secondLabel,
                                        g.second, filled(g.secondItems)),
                              from, to},
                             "Cmd1(0)", "Cmd1(1)", "Cmd1(2)"));

    const bool parties = kind == RegisterSearchKind::SubcontractParty;
    d.panels.push_back(panel(QStringLiteral("PicFbs"),
                             {searchBox(K::Text, QStringLiteral("Txt(5)"), QStringLiteral("Label2(0)"),
                                        QStringLiteral("分包商编号："), QStringLiteral("编号")),
                              searchBox(K::List, QStringLiteral("Cmb(3)"), QStringLiteral("Label1(7)"),
                                        QStringLiteral("分包商名称："), QStringLiteral("分包商名称"),
                                        listFor(parties, &SearchStore::subcontractorNames)),
                              searchBox(K::List, QStringLiteral("Cmb(2)"), QStringLiteral("Label1(6)"),
                                        QStringLiteral("法人代表："), QStringLiteral("法人代表"),
                                        listFor(parties, &SearchStore::subcontractorRepresentatives))},
                             "Cmd1(3)", "Cmd1(4)", "Cmd1(5)"));

    d.panels.push_back(
        panel(QStringLiteral("PictSpXm"),
              {searchBox(K::Text, QStringLiteral("Txt(3)"), QStringLiteral("Label2(2)"),
                         QStringLiteral("项目编号："), QStringLiteral("编号")),
               searchBox(K::List, QStringLiteral("Cmb(4)"), QStringLiteral("Label1(4)"),
                         QStringLiteral("项目名称："), QStringLiteral("项目名称"),
                         listFor(kind == RegisterSearchKind::ClaimItem, &SearchStore::projectNames))},
              "Cmd1(8)", "Cmd1(7)", "Cmd1(6)"));

    // The first three stock boxes form a chain. With 大材 chosen here, entering Cmb(6) reads the
    // products of 大材; with a product chosen there, entering Cmb(7) reads the grades of that
    // product within 大材. Only this first list is fixed, so it needs no reader.
    SearchBox category = searchBox(K::List, QStringLiteral("Cmb(5)"), QStringLiteral("Label2(3)"),
                                   QStringLiteral("类别："), QStringLiteral("类别"));
    category.items = {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料")};
    SearchBox name = searchBox(K::List, QStringLiteral("Cmb(6)"), QStringLiteral("Label1(5)"),
                               QStringLiteral("品名："), QStringLiteral("品名"));
    name.entered = after("Cmb(5)", "请选择类别！");
    SearchBox grade = searchBox(K::List, QStringLiteral("Cmb(7)"), QStringLiteral("Label1(8)"),
                                QStringLiteral("规格："), QStringLiteral("规格"));
    grade.entered = after("Cmb(6)", "请选择品名！");
    SearchBox store = searchBox(K::List, QStringLiteral("Cmb(8)"), QStringLiteral("Label1(9)"),
                                QStringLiteral("所属库房："), QStringLiteral("库房编号"));
    // The warehouses depend on no other box, so this list is read without first checking for a
    // choice.
    store.entered = [](SearchView&) -> std::optional<QStringList> {
        return CatalogueStore::warehouseNames();
    };
    store.value = &warehouseNo;
    d.panels.push_back(
        panel(QStringLiteral("PicKf"), {category, name, grade, store}, "Cmd1(11)", "Cmd1(10)", "Cmd1(9)"));

    switch (kind) {
    case RegisterSearchKind::SubcontractParty:
        d.shown = 1;
        d.caption = QStringLiteral("分包商查询");
        d.table = QStringLiteral("分包商");
        d.columns = split("编号,分包商名称,电话,地址,付款限额,银行,帐号,备注,法人代表,法人职务,邮政编号");
        break;
    case RegisterSearchKind::ClaimItem:
        d.shown = 2;
        d.caption = QStringLiteral("合同索赔项目登记查询");
        d.table = QStringLiteral("项目表");
        d.columns = split("编号,项目名称,计量单位,成本单价");
        break;
    case RegisterSearchKind::Stock:
        d.shown = 3;
        d.caption = QStringLiteral("库存信息查询");
        d.table = QStringLiteral("材料规格表");
        // The subselect replaces the row's 库房编号 with the warehouse's name. A material whose number
        // matches no warehouse keeps its row and gets NULL there, where an inner join would drop
        // it.
        d.columns = split("编号,类别,类别2,品名,规格,ifnull(数量, 0),单位,(SELECT 名称 FROM 库房信息表 WHERE "
                          "库房信息表.编号 = 材料规格表.库房编号),单位平均价格");
        break;
    // Registers leave d.shown at its default, which has to mean the first panel. All date columns
    // are passed on in dateColumns, though only the first is tested and sorted by.
    default:
        d.caption = g.caption;
        d.table = reg.table;
        d.columns = g.columns;
        d.order = date;
        d.dateColumns = dates;
        d.yesNo = {reg.yesNo.column, reg.yesNo.yes, reg.yesNo.no};
        break;
    }
    // These three panels open with every box blank, whereas a register's date boxes are already
    // filled; hence only they get a message for a search without conditions.
    if (!isGeneral) {
        d.emptyMessage = QStringLiteral("请输入或选择查询条件！");
        // Finding nothing, the catalogue's list and the party fields keep what they held.
        d.handAfterClose = true;
    }
    return d;
}

// The description is built anew for each search, so the prefilled dates are those of the day it is
// opened, even in a program left running overnight.
bool search(RegisterSearchKind kind, QWidget* parent, Found found) {
    return SearchDialog::run(describe(kind), parent, std::move(found));
}

} // namespace RegisterSearch
