/*
 * Describes the search dialog for each kind of stored document and runs it. A kind is first mapped
 * to its document spec, the columns its criteria test and the columns it returns; from that the
 * description gets its captions, boxes, list sources and date range. Most lists depend on the kind
 * alone, but for the two issue kinds three lists are read when their box is entered, because they
 * depend on the site chosen, and one also on the party.
 */
#include "dialogs/DocSearch.h"

#include "core/dialogs/SearchStore.h"
#include "core/documents/DocSpec.h"
#include "core/machines/MachineRentalStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "core/purchase/PlanStore.h"
#include "core/rental/RentalStore.h"
#include "core/stock/StocktakeStore.h"
#include "core/sundry/SundryDirectStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "dialogs/SearchDialog.h"

namespace {

struct KindSpec {
    // Not owned: the spec pointed to must outlive this struct, so it has to come from static
    // storage and not from a temporary.
    const DocSpec* doc;
    QString party, flag, handler; // the columns the boxes test; empty: not used
    QStringList columns;          // what a search answers
};

QStringList split(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

// The spec is built once, on first use, and kept for the life of the program, so that specOf can
// hand out its address.
const DocSpec& bulkDirect() {
    static const DocSpec s = DirectDeliveryStore::docSpec({});
    return s;
}

const DocSpec& sundryDirect() {
    static const DocSpec s = SundryDirectStore::docSpec({});
    return s;
}

// Receipts and direct deliveries share a base column list, which the direct kinds extend with the
// contractor, the person collecting and the progress flag. Column names go into the search as
// spelled here, so they must match the table exactly.
KindSpec specOf(DocSearchKind kind) {
    const QString paid = QStringLiteral("付款标志");
    const QStringList receipt =
        split("编号,姓名,日期,付款标志,工地名称,采购人,制单人,备注,计划编号,付款方式,银行,银行帐号");
    const QStringList sundry =
        split("编号,工地名称,姓名,日期,发票号码,付款标志,经手人,制单人,备注,计划编号,付款方式,银行,银行帐号");
    switch (kind) {
    case DocSearchKind::BulkReceipt:
        return {&BulkReceiptStore::docSpec(), QStringLiteral("姓名"), paid, QStringLiteral("采购人"),
                receipt + QStringList{QStringLiteral("原始单号")}};
    case DocSearchKind::SundryReceipt:
        return {&SundryReceiptStore::docSpec(), QStringLiteral("姓名"), paid, QStringLiteral("经手人"),
                sundry};
    // The three plan kinds search the same table by the same columns; in this code they differ
    // only in the dialog's caption.
    case DocSearchKind::PurchasePlan:
    case DocSearchKind::PlanExecution:
    case DocSearchKind::PlanCombined:
        return {&PlanStore::docSpec(),
                QStringLiteral("计划名称"),
                QStringLiteral("物资类别"),
                {},
                split("编号,工地名称,计划名称,物资类别,日期,计划人,备注")};
    // A stocktake has no flag or handler column; describe disables those two boxes to match.
    case DocSearchKind::Stocktake:
        return {&StocktakeStore::docSpec(),
                QStringLiteral("类别"),
                {},
                {},
                split("编号,类别,日期,盘点人,备注,制单人")};
    case DocSearchKind::BulkDirect:
        return {&bulkDirect(), QStringLiteral("姓名"), paid, QStringLiteral("采购人"),
                receipt + split("施工单位,领料人,进度标志,原始单号")};
    case DocSearchKind::SundryDirect:
        return {&sundryDirect(), QStringLiteral("姓名"), paid, QStringLiteral("经手人"),
                sundry + split("施工单位,领料人,进度标志")};
    case DocSearchKind::BulkIssue:
        return {&BulkIssueStore::docSpec(), QStringLiteral("承包商名称"), QStringLiteral("进度标志"),
                QStringLiteral("提货人姓名"),
                split("编号,工地名称,承包商名称,日期,提货人姓名,制单人,备注,进度标志")};
    case DocSearchKind::SundryIssue:
        return {&SundryIssueStore::docSpec(), QStringLiteral("承包商名称"), QStringLiteral("进度标志"),
                QStringLiteral("经手人"), split("编号,工地名称,承包商名称,日期,经手人,制单人,备注,进度标志")};
    case DocSearchKind::RentalDocument:
        return {&RentalStore::docSpec(), QStringLiteral("姓名"), QStringLiteral("业务类型"),
                QStringLiteral("经办人"), split("编号,工地名称,姓名,业务类型,日期,经办人,制单人,备注")};
    // Leaves the switch for the return below it, so that the function ends in a return on every
    // path.
    case DocSearchKind::MachineRental:
        break;
    }
    // The account column is written 银行账号 here but 银行帐号 in the receipt lists; the two spellings are
    // not interchangeable.
    return {&MachineRentalStore::docSpec(), QStringLiteral("供应商名称"), paid, QStringLiteral("经办人"),
            split("编号,工地名称,日期,供应商名称,付款标志,付款方式,银行,银行账号,经办人,制单人,备注")};
}

// The kinds whose party, flag and handler lists can be read only once a site is chosen. The same
// test decides here which lists start empty and which boxes get an entry callback, so the two stay
// in step.
bool dependentLists(DocSearchKind k) {
    return k == DocSearchKind::BulkIssue || k == DocSearchKind::SundryIssue;
}

bool isPlan(DocSearchKind k) {
    return k == DocSearchKind::PurchasePlan || k == DocSearchKind::PlanExecution ||
           k == DocSearchKind::PlanCombined;
}

// The choices for the second criteria box, whose meaning changes with the kind: a supplier, a plan
// name, or a material class for a stocktake.
QStringList partiesOf(DocSearchKind kind) {
    using namespace SearchStore;
    switch (kind) {
    case DocSearchKind::BulkReceipt:
    case DocSearchKind::BulkDirect:
        return suppliersFlagged(1);
    case DocSearchKind::SundryReceipt:
    case DocSearchKind::SundryDirect:
        return suppliersFlagged(2);
    case DocSearchKind::PurchasePlan:
    case DocSearchKind::PlanExecution:
    case DocSearchKind::PlanCombined:
        return planNames();
    case DocSearchKind::Stocktake:
        return {QStringLiteral("零星材料"), QStringLiteral("大材"), QStringLiteral("租赁材料")};
    case DocSearchKind::RentalDocument:
    case DocSearchKind::MachineRental:
        return suppliersFlagged(4);
    case DocSearchKind::BulkIssue:
    case DocSearchKind::SundryIssue:
        break; // filled when entered
    }
    return {};
}

// The tests run from the special kinds down to the paid and unpaid pair. A stocktake also ends at
// that pair, without effect on its search, since its flag box is disabled.
QStringList flagsOf(DocSearchKind kind) {
    if (dependentLists(kind)) return {}; // filled when entered
    if (isPlan(kind)) return {QStringLiteral("零星材料"), QStringLiteral("大材")};
    if (kind == DocSearchKind::RentalDocument) return {QStringLiteral("租"), QStringLiteral("还")};
    return {QStringLiteral("已付"), QStringLiteral("未付")};
}

// The site a dependent list is read for; empty once the dialog has asked for it.
QString chosenSite(SearchView& d) {
    // The site is trimmed before the test, so a box holding only spaces counts as not chosen.
    const QString site = d.text(QStringLiteral("Cmb(2)")).trimmed();
    if (site.isEmpty()) d.refuse(QStringLiteral("Cmb(2)"), QStringLiteral("请选择工地名称！"));
    return site;
}

} // namespace

namespace DocSearch {

// Puts the whole dialog together as data: general settings first, then the labels adjusted to the
// kind, then the boxes that copy those labels, and last the panel. The order matters, since a
// label changed after its box was made would not show.
SearchDesc describe(DocSearchKind kind) {
    const KindSpec s = specOf(kind);
    const DocSpec& doc = *s.doc;
    SearchDesc d;
    d.name = QStringLiteral("原材料单据查询");
    // Only PurchasePlan gets the plan query caption; the other two plan kinds share the one about
    // plan execution, and the rest keep the general one.
    d.caption = kind == DocSearchKind::PurchasePlan ? QStringLiteral("采购计划查询")
                : isPlan(kind)                      ? QStringLiteral("采购计划执行情况查询")
                                                    : QStringLiteral("原材料单据查询");
    d.frame = QStringLiteral("Picture1");
    d.table = doc.table;
    d.columns = s.columns;
    d.distinct = true;
    d.order = QStringLiteral("日期");
    d.pageBy = QStringLiteral("日期");
    d.dateColumns = dateColumnsOf(doc.header);
    d.emptyMessage = QStringLiteral("请选择查询条件");

    // Design labels by their control index.
    QStringList labels{QStringLiteral("单据编号"), QStringLiteral("供应商名称"),
                       QStringLiteral("付款标志"), QStringLiteral("经办(采购人)"),
                       QStringLiteral("制单人"),   QStringLiteral("开始日期"),
                       QStringLiteral("结束日期"), QStringLiteral("工地名称")};
    if (isPlan(kind)) {
        labels[0] = QStringLiteral("计划编号");
        labels[1] = QStringLiteral("计划名称");
        labels[2] = QStringLiteral("材料类别");
    } else if (kind == DocSearchKind::Stocktake) {
        labels[0] = QStringLiteral("盘点编号");
        labels[1] = QStringLiteral("材料类别");
        // Label 7 belongs to the box that otherwise asks for the site; for a stocktake that box
        // tests 盘点人 instead.
        labels[7] = QStringLiteral("盘点人");
    } else if (dependentLists(kind)) {
        labels[1] = QStringLiteral("领料部门");
        labels[2] = QStringLiteral("进度标志");
        labels[3] = QStringLiteral("领料人");
    } else if (kind == DocSearchKind::RentalDocument) {
        labels[2] = QStringLiteral("业务类型");
    }
    // Box and label numbers differ and must not be mixed up: box(2, 7, …) makes Cmb(2) with Lab(7)
    // and the text at labels[7], while box(3, 2, …) makes Cmb(3) with Lab(2).
    const auto box = [&labels](int index, int label, const QString& column) {
        SearchBox b;
        b.name = QStringLiteral("Cmb(%1)").arg(index);
        b.labelName = QStringLiteral("Lab(%1)").arg(label);
        b.label = labels.at(label);
        b.column = column;
        return b;
    };
    const QString table = doc.table;
    const bool stocktake = kind == DocSearchKind::Stocktake;
    SearchBox number = box(0, 0, doc.key);
    // A million receipt lines hold too many numbers to list: the box offers those begun.
    number.complete = [table](const QString& typed) {
        return SearchStore::numbersStarting(table, typed, 100);
    };
    SearchBox site = box(2, 7, stocktake ? QStringLiteral("盘点人") : QStringLiteral("工地名称"));
    site.fill = stocktake ? &SearchStore::staffNames : &SearchStore::sites;
    SearchBox party = box(1, 1, s.party);
    // The list is fetched when the callback is called, not while the description is built; the
    // kind is captured by value so it is still valid then.
    party.fill = [kind] { return partiesOf(kind); };
    SearchBox flag = box(3, 2, s.flag);
    flag.fill = [kind] { return flagsOf(kind); };
    SearchBox handler = box(4, 3, s.handler);
    handler.fill = &SearchStore::staffNames;
    SearchBox maker = box(5, 4, doc.maker);
    maker.fill = &SearchStore::makers;
    // One assignment sets both boxes: they are usable for every kind but the stocktake, whose flag
    // and handler columns are empty.
    flag.enabled = handler.enabled = !stocktake;
    if (dependentLists(kind)) {
        // Reads the list on entry, so it follows a site changed in the meantime. An empty optional
        // tells that no list was read because the site is missing and the user has been asked for
        // it.
        party.entered = [](SearchView& dlg) -> std::optional<QStringList> {
            const QString site = chosenSite(dlg);
            if (site.isEmpty()) return std::nullopt;
            return SearchStore::contractorsAndTrades(site);
        };
        flag.entered = [](SearchView& dlg) -> std::optional<QStringList> {
            const QString site = chosenSite(dlg);
            if (site.isEmpty()) return std::nullopt;
            return SearchStore::progressStages(site);
        };
        // Needs two choices, checked in the order they depend on each other: the site first, then
        // the party, whose own list comes from the site. The first one missing is the only one
        // asked for.
        handler.entered = [](SearchView& dlg) -> std::optional<QStringList> {
            const QString site = chosenSite(dlg);
            if (site.isEmpty()) return std::nullopt;
            // Cmb(1) is the name box() gives the party box below index 1; renumbering the boxes
            // means changing these lookups as well.
            const QString party = dlg.text(QStringLiteral("Cmb(1)")).trimmed();
            if (party.isEmpty()) {
                dlg.refuse(QStringLiteral("Cmb(1)"), QStringLiteral("请选择领料部门或分包商！"));
                return std::nullopt;
            }
            return SearchStore::pickupPersonsAndStaff(site, party);
        };
    }
    // The boxes are copied here, so later changes to the single variables would have no effect.
    // The site comes before the party, although its number is higher.
    std::vector<SearchBox> boxes{number, site, party, flag, handler, maker};
    // The first pass makes the start date with Txt(1), Lab(5) and Command1(0), the second the end
    // date with Txt(2), Lab(6) and Command1(1). Both test the same column, one as the lower and
    // one as the upper bound.
    for (int i = 0; i < 2; ++i) {
        SearchBox date;
        date.kind = i == 0 ? SearchBox::Kind::DateFrom : SearchBox::Kind::DateTo;
        date.name = QStringLiteral("Txt(%1)").arg(i + 1);
        date.labelName = QStringLiteral("Lab(%1)").arg(5 + i);
        date.label = labels.at(5 + i);
        date.column = QStringLiteral("日期");
        date.pickName = QStringLiteral("Command1(%1)").arg(i);
        boxes.push_back(date);
    }
    d.panels.push_back({QStringLiteral("PicDR"), boxes, QStringLiteral("Cmd(0)"), QStringLiteral("确定"),
                        QStringLiteral("Cmd(1)"), QStringLiteral("Cmd(2)")});
    return d;
}

// Builds a fresh description on each call, so nothing is kept between two searches, and hands both
// callbacks over to the dialog by moving them.
bool search(DocSearchKind kind, QWidget* parent, Found found, Found more) {
    return SearchDialog::run(describe(kind), parent, std::move(found), std::move(more));
}

} // namespace DocSearch
