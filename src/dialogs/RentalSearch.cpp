/*
 * Turns the kind of a register into a complete search description and runs it in the shared search
 * dialog. A per-kind record holds what differs (register, captions, tested columns, result
 * columns), and the description lays these over one fixed set of seven boxes. Lists that depend on
 * other boxes are read when a box is entered, so a department follows the site chosen before it.
 * Each result goes back to the caller with one quantity per row, taken by position, so column
 * lists and quantity indexes must change together.
 */
#include "dialogs/RentalSearch.h"

#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/ListStore.h"
#include "core/documents/RegisterStore.h"
#include "core/lending/LendingStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/rental/RentalStore.h"
#include "core/sundry/SundryRegisterStore.h"
#include "dialogs/SearchDialog.h"

namespace {

const QString kAppTitle = QStringLiteral("Corvane");

// Filled by position in specOf, so a member added or moved here shifts the values in each of its
// initialiser lists; the trailing members may be left out and then keep their defaults.
struct KindSpec {
    const RegisterSpec* registerSpec;
    QString caption;
    QString siteLabel, departmentLabel, personLabel; // empty: as designed / person row hidden
    QString firm, department, person;                // the columns Cmb(0), Cmb(1), Cmb(3) test
    QString category;                                // the 品名 list's 类别
    QStringList columns;                             // SELECT list, in grid order after 序号
    // Zero-based index into `columns`. For the rental register 8 is 总量: 编号 is 0, 日期 1, 品名 4, 数量 7,
    // 总量 8.
    int qtyColumn = -1;                              // the LineQty of a row; -1: sized only
    bool locked = false;                             // Cmb(1) takes no input
};

// Cuts at each comma and trims nothing: a blank after a comma would become part of the column
// name, and an SQL expression containing a comma would fall into two columns.
QStringList split(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

// The register is held by address, so describe reads table, number column and date columns from
// the store's own specification and none of them is repeated here.
KindSpec specOf(RentalSearchKind kind) {
    const QString site = QStringLiteral("工地名称"), contractor = QStringLiteral("承包商名称");
    const QString handler = QStringLiteral("经手人"), sundry = QStringLiteral("零星材料");
    const QStringList sundryColumns =
        split("编号,日期,品名,规格,数量,经手人,制单人,进度标志,备注,工地名称,承包商名称,单位,类别2");
    switch (kind) {
    // The three empty labels make describe fall back to 租赁商 and 业务类型 and hide the person row; the
    // empty person column keeps that box out of the condition.
    case RentalSearchKind::RentalRegister:
        return {&RentalStore::registerSpec(),
                QStringLiteral("租赁材料查询"),
                {},
                {},
                {},
                QStringLiteral("姓名"),
                QStringLiteral("业务类型"),
                {},
                QStringLiteral("租赁材料"),
                split("编号,日期,姓名,业务类型,品名,规格,单位,数量,总量,日租金,工地名称,类别2,ID"),
                8};
    // ID is appended at the end, so 数量 keeps index 4, the same as in the return register that uses
    // the shared list unchanged.
    case RentalSearchKind::SundryIssueRegister:
        return {&SundryRegisterStore::issueSpec(),
                QStringLiteral("零星材料出库查询"),
                site,
                QStringLiteral("领料部门"),
                QStringLiteral("领料人"),
                site,
                contractor,
                handler,
                sundry,
                sundryColumns + QStringList{QStringLiteral("ID")},
                4,
                true};
    case RentalSearchKind::BulkReturn:
        return {
            &BulkReturnStore::docSpec(),
            QStringLiteral("材料退库登记查询"),
            site,
            QStringLiteral("退库部门"),
            QStringLiteral("领料人"),
            site,
            contractor,
            QStringLiteral("提货人姓名"),
            QStringLiteral("大材"),
            split("编号,日期,工地名称,承包商名称,品名,规格,数量,总量,进度标志,提货人姓名,备注,单位,类别2"),
            7};
    case RentalSearchKind::SundryReturn:
        return {&SundryRegisterStore::returnSpec(),
                QStringLiteral("零星材料退库查询"),
                site,
                QStringLiteral("退库部门"),
                QStringLiteral("领料人"),
                site,
                contractor,
                handler,
                sundry,
                sundryColumns,
                4,
                true};
    case RentalSearchKind::Lending:
        return {&LendingStore::lendingSpec(),
                QStringLiteral("借用物资查询"),
                site,
                QStringLiteral("借用部门"),
                QStringLiteral("借用人"),
                site,
                contractor,
                handler,
                sundry,
                split("编号,日期,品名,规格,数量,经手人,制单人,归还标志,备注,工地名称,承包商名称,单位"),
                4};
    // Leaves the switch for the return below it, which also gives the function a result on the
    // path where no case returns.
    case RentalSearchKind::ToolReturn:
        break;
    }
    // The fifth column is an SQL difference, what was lent less what came back. It holds no comma,
    // so split keeps it as one entry. With the index at -1, search fills the quantities with 0.0.
    return {&LendingStore::lendingSpec(),
            QStringLiteral("借用物资查询"),
            site,
            QStringLiteral("归还部门"),
            QStringLiteral("借用人"),
            site,
            contractor,
            handler,
            sundry,
            split("编号,日期,品名,规格,数量 - "
                  "已还数量,经手人,制单人,归还标志,备注,工地名称,承包商名称,归还人,归还日期,单位"),
            -1};
}

} // namespace

namespace RentalSearch {

// The lambdas stored in the boxes run long after this function has returned, so they capture
// copies (`rental`, the category) and never the local KindSpec.
SearchDesc describe(RentalSearchKind kind) {
    using K = SearchBox::Kind;
    const KindSpec s = specOf(kind);
    const RegisterSpec& reg = *s.registerSpec;
    const bool rental = kind == RentalSearchKind::RentalRegister;
    SearchDesc d;
    d.name = QStringLiteral("租赁材料查询");
    d.caption = s.caption;
    d.background = QColor(224, 224, 224);
    d.table = reg.table;
    d.columns = s.columns;
    d.order = QStringLiteral("日期");
    d.dateColumns = dateColumnsOf(reg.columns);
    // With this off, SearchDialog does not connect a finished search to accept; the dialog ends
    // through its quit button, and the result of SearchDialog::run says nothing about whether rows
    // were found.
    d.closes = false;
    if (kind == RentalSearchKind::ToolReturn) {
        // Added ahead of the boxes and not shown to the user, so neither an empty form nor a reset
        // can lift it.
        d.always.emplace_back(QStringLiteral("归还标志"), QStringLiteral("未还"));
        // Cells are formatted by column name; naming 归还日期 here makes it appear as a date in this
        // kind's rows.
        d.dateColumns << QStringLiteral("归还日期");
    }

    SearchBox number = searchBox(K::Text, QStringLiteral("Txt(0)"), QStringLiteral("Label2(1)"),
                                 QStringLiteral("机器编号："), reg.number);
    SearchBox firm = searchBox(K::List, QStringLiteral("Cmb(0)"), QStringLiteral("Label1(3)"),
                               s.siteLabel.isEmpty() ? QStringLiteral("租赁商") : s.siteLabel, s.firm);
    firm.editable = false;
    firm.entered = [rental](SearchView&) -> std::optional<QStringList> {
        return rental ? SearchStore::allSuppliers() : SearchStore::sites();
    };
    SearchBox department =
        searchBox(K::List, QStringLiteral("Cmb(1)"), QStringLiteral("Label1(1)"),
                  s.departmentLabel.isEmpty() ? QStringLiteral("业务类型") : s.departmentLabel, s.department);
    // A disabled box cannot take the focus, so its list is not read on entry, and it stays empty
    // and adds no condition.
    department.enabled = !s.locked;
    if (rental) {
        department.items = {QStringLiteral("租"), QStringLiteral("还")};
        // An empty box with this message stops the search before the database is asked; the rental
        // register is searched for either 租 or 还.
        department.required = QStringLiteral("业务类型不能为空，请选择！");
    } else {
        department.entered = [](SearchView& dlg) -> std::optional<QStringList> {
            const QString site = dlg.text(QStringLiteral("Cmb(0)")).trimmed();
            if (site.isEmpty()) {
                // The department list depends on the site. Refusing puts the focus back on the
                // site box, and returning nullopt leaves the present list as it is, while an empty
                // list would replace it.
                dlg.refuse(QStringLiteral("Cmb(0)"), QStringLiteral("工地名称不能为空!"), kAppTitle);
                return std::nullopt;
            }
            return SearchStore::contractorsAndTrades(site);
        };
    }
    SearchBox name = searchBox(K::List, QStringLiteral("Cmb(2)"), QStringLiteral("Label1(4)"),
                               QStringLiteral("品名"), QStringLiteral("品名"));
    // The read may give no value; the box then offers an empty list instead of the names from an
    // earlier entry.
    name.entered = [category = s.category](SearchView&) -> std::optional<QStringList> {
        return ListStore::productNames(category).value_or(QStringList());
    };
    // Read once for both boxes, so the two dates agree even if midnight passes while the
    // description is built. An untouched form therefore searches today's records.
    const QString today = DateUtil::shortDate(Clock::today());
    SearchBox from = searchBox(K::DateFrom, QStringLiteral("Txt(1)"), QStringLiteral("Label1(0)"),
                               QStringLiteral("开始日期"), QStringLiteral("日期"));
    from.pickName = QStringLiteral("Command1(0)");
    from.text = today;
    SearchBox to = searchBox(K::DateTo, QStringLiteral("Txt(2)"), QStringLiteral("Label1(2)"),
                             QStringLiteral("结束日期"), QStringLiteral("日期"));
    to.pickName = QStringLiteral("Command1(1)");
    to.text = today;
    SearchBox person =
        searchBox(K::List, QStringLiteral("Cmb(3)"), QStringLiteral("Label1(5)"),
                  s.personLabel.isEmpty() ? QStringLiteral("领料人") : s.personLabel, s.person);
    // The hidden box is still created and still among the inputs that are tested; it passes
    // because it is empty and not required.
    person.visible = !s.personLabel.isEmpty();
    person.entered = [](SearchView& dlg) -> std::optional<QStringList> {
        const QString site = dlg.text(QStringLiteral("Cmb(0)")).trimmed();
        const QString dept = dlg.text(QStringLiteral("Cmb(1)")).trimmed();
        // Returns an empty list, not nullopt, so that people of a previously chosen site or
        // department do not stay on offer once either box is cleared.
        if (site.isEmpty() || dept.isEmpty()) return QStringList{};
        return SearchStore::pickupPersonsAndStaff(site, dept);
    };
    d.panels.push_back({QStringLiteral("Picture1"),
                        {number, firm, department, name, from, to, person},
                        QStringLiteral("Cmd1(0)"),
                        QStringLiteral("确定"),
                        QStringLiteral("Cmd1(1)"),
                        QStringLiteral("Cmd1(2)")});
    return d;
}

// Catching `found` by reference is sound because SearchDialog::run returns only after the dialog
// has closed, and no sink for later pages is passed that could outlive this call.
void search(RentalSearchKind kind, QWidget* parent, Found found) {
    const int qtyColumn = specOf(kind).qtyColumn;
    SearchDialog::run(describe(kind), parent, [&found, qtyColumn](const std::vector<QStringList>& rows) {
        RentalSearchResult result;
        result.rows = rows;
        // Adds one quantity per row in row order, so index i of lineQty belongs to index i of
        // rows. The text is turned back into a number, since the rows arrive already formatted.
        for (const QStringList& r : rows)
            result.lineQty << (qtyColumn >= 0 ? Num::val(r.at(qtyColumn)) : 0.0);
        if (found) found(result);
    });
}

} // namespace RentalSearch
