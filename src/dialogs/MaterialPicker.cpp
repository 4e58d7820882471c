/*
 * Shows the materials in a check list and hands the ticked ones to the caller's sink. A table
 * gives each PickFor code its spec: category, required inputs, order, pricing, and whether one or
 * many materials go over at once. pick() checks the inputs, builds the dialog, sets the sink and
 * runs it; reload() reads the list together with the rows the filter searches, so typing works in
 * memory. confirm() builds the items through picked() and unticks as many as the sink says it
 * took; it does not close the dialog itself.
 */
#include "dialogs/MaterialPicker.h"

#include "common/DialogRunner.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/dialogs/PickerStore.h"
#include "dialogs/CheckList.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/RegisteredForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace {

using Order = PickerStore::Order;

const QString kBulk = QStringLiteral("大材");
const QString kSundry = QStringLiteral("零星材料");
const QString kRental = QStringLiteral("租赁材料");
// The register behind 增加. Its tab 2 is the one whose rights are asked for in the constructor and
// the one addMaterial() opens, so the two must change together.
const QString kCatalogue = QStringLiteral("原材料参数设置");
const QString kAppTitle = QStringLiteral("Corvane");

// What sets one code's picker apart from another's. The defaults give a list in class order with a
// filter box, no required input, and one material handed over per press of 确定.
struct CodeSpec {
    QString category; // fixed category; empty: the request's
    bool categoryRequired = false;
    bool subCategory = false; // the request's 类别2 narrows the list
    bool supplierRequired = false;
    bool priced = false; // the supplier's price is looked up
    bool nonZeroStock = false;
    Order order = Order::ClassThenName;
    // Switches the list to four columns, which picked() reads at other positions, and hides 增加.
    bool productNames = false;
    bool filter = true;
    // True hands every ticked row to the sink; false only the first one.
    bool grid = false;
};

// The category does not depend on the request, unless it is passed empty: listSpec() then falls
// back on the request's. The grid flag stays false, so one material goes over at a time.
CodeSpec fixedList(const QString& category, Order order = Order::ClassThenName, bool filter = true,
                   bool nonZero = false) {
    CodeSpec s;
    s.category = category;
    s.order = order;
    s.filter = filter;
    s.nonZeroStock = nonZero;
    return s;
}

// The category stays empty on purpose: listSpec() then takes the request's, which inputsPresent()
// has made sure is not blank.
CodeSpec chosenCategory(Order order, bool subCategory = false) {
    CodeSpec s;
    s.categoryRequired = true;
    s.subCategory = subCategory;
    s.order = order;
    return s;
}

// Lists for forms that take several materials at once; they keep the default class order and the
// filter box.
CodeSpec gridList(const QString& category, bool priced = false, bool supplierRequired = false,
                  bool nonZero = false) {
    CodeSpec s;
    s.category = category;
    s.grid = true;
    s.priced = priced;
    s.supplierRequired = supplierRequired;
    s.nonZeroStock = nonZero;
    return s;
}

// Built once, on the first call, and constant from then on. A new PickFor value needs an entry
// here, because codeSpecOf() looks it up with at(), which throws for a missing key.
const std::map<PickFor, CodeSpec>& specs() {
    static const std::map<PickFor, CodeSpec> m = [] {
        std::map<PickFor, CodeSpec> t;
        CodeSpec byCategory = gridList({});
        byCategory.categoryRequired = true;
        t[PickFor::PurchasePlan] = byCategory;
        // Priced, yet with no supplier required: the price lookup may be given a blank supplier
        // here, unlike in the three priced entries below.
        t[PickFor::BulkReceipt] = gridList(kBulk, true);
        t[PickFor::SundryReceipt] = gridList(kSundry, true, true);
        t[PickFor::BulkDirect] = gridList(kBulk, true, true);
        t[PickFor::SundryDirect] = gridList(kSundry, true, true);
        t[PickFor::BulkIssue] = gridList(kBulk, false, false, true);
        t[PickFor::SundryIssue] = gridList(kSundry, false, false, true);
        t[PickFor::RentalDocument] = gridList(kRental);
        // PurchasePlan already holds its own copy, so only Stocktake gets the narrowing by 类别2.
        byCategory.subCategory = true;
        t[PickFor::Stocktake] = byCategory;

        t[PickFor::LossEntry] = chosenCategory(Order::Name);
        t[PickFor::LossQuery] = chosenCategory(Order::ClassThenName);
        t[PickFor::SupplierPriceList] = chosenCategory(Order::Name);
        t[PickFor::Lending] = fixedList(kSundry);
        t[PickFor::ToolReturn] = fixedList(kSundry, Order::Name, false);
        for (PickFor c :
             {PickFor::BulkIssueDetailReport, PickFor::BulkIssueSummaryReport,
              PickFor::BulkReceiptDetailReport, PickFor::BulkReceiptSummaryReport, PickFor::BulkReturn,
              PickFor::BulkReturnDetailReport, PickFor::BulkReturnSummaryReport,
              PickFor::BulkDirectDetailReport, PickFor::BulkDirectSummaryReport})
            t[c] = fixedList(kBulk);
        t[PickFor::SundryIssueRegister] = fixedList(kSundry, Order::ClassThenName, false, true);
        for (PickFor c : {PickFor::SundryInOutDetailReport, PickFor::SundryInOutSummaryReport,
                          PickFor::SundryReturn, PickFor::SundryReturnDetailReport,
                          PickFor::SundryReturnSummaryReport, PickFor::SundryDirectSummaryReport})
            t[c] = fixedList(kSundry);
        t[PickFor::SundryDirectDetailReport] = fixedList(kSundry, Order::Name);
        t[PickFor::StockQuery] = chosenCategory(Order::ClassThenName, true);
        // An empty category that is not required either: the request's is used as it comes, blank
        // or not. The same holds for the summary entry below.
        CodeSpec names = fixedList({}, Order::None, false);
        names.productNames = true;
        t[PickFor::CatalogueProductName] = names;
        t[PickFor::RentalRegister] = fixedList(kRental);
        CodeSpec summary = fixedList({}, Order::None, false);
        summary.subCategory = true;
        t[PickFor::SiteMaterialSummary] = summary;
        return t;
    }();
    return m;
}

const CodeSpec& codeSpecOf(PickFor code) {
    return specs().at(code);
}

// Turns a code and a request into the store's query. A fixed category wins over the request's:
// BulkReceipt lists 大材 even if the request names 零星材料. The request's 类别2 is passed on only for the
// codes that use it, so a value left in it has no effect on the others.
PickerStore::ListSpec listSpec(PickFor code, const MaterialPickRequest& request) {
    const CodeSpec& s = codeSpecOf(code);
    PickerStore::ListSpec l;
    l.category = s.category.isEmpty() ? request.category : s.category;
    if (s.subCategory) l.subCategory = request.subCategory;
    l.nonZeroStock = s.nonZeroStock;
    l.order = s.order;
    l.productNames = s.productNames;
    return l;
}

// The precondition of the code: false after its message, the focus on the blank input.
bool inputsPresent(PickFor code, const MaterialPickRequest& request) {
    const CodeSpec& s = codeSpecOf(code);
    // The focus moves before the message is shown, so the blank box is the one in focus once the
    // message is closed. A caller may leave the field pointers null.
    const auto focus = [](QWidget* w) {
        if (w) w->setFocus(Qt::OtherFocusReason);
    };
    if (s.categoryRequired && request.category.trimmed().isEmpty()) {
        focus(request.categoryField);
        Prompt::information(QStringLiteral("请选择材料类别！"),
                            code == PickFor::StockQuery ? kAppTitle : QString());
        return false;
    }
    if (s.supplierRequired && request.supplier.trimmed().isEmpty()) {
        focus(request.supplierField);
        Prompt::information(QStringLiteral("请选择供应商！"));
        return false;
    }
    return true;
}

// Lowers A to Z only, where toLower() would change other letters too: "Φ20 HRB" becomes "Φ20 hrb"
// with its Φ kept. A text without capitals comes back as it is; otherwise the copy is made at the
// first capital and the work goes on from there.
QString asciiLower(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).unicode() >= 'A' && s.at(i).unicode() <= 'Z') {
            QString out = s;
            for (qsizetype k = i; k < out.size(); ++k)
                if (out.at(k).unicode() >= 'A' && out.at(k).unicode() <= 'Z')
                    out[k] = QChar(out.at(k).unicode() + ('a' - 'A'));
            return out;
        }
    }
    return s;
}

} // namespace

bool MaterialPickerDialog::isGridCode(PickFor code) {
    return codeSpecOf(code).grid;
}

bool MaterialPickerDialog::offersFilter(PickFor code) {
    return codeSpecOf(code).filter;
}

MaterialPickerDialog::MaterialPickerDialog(PickFor code, const MaterialPickRequest& request, QWidget* parent)
    : QDialog(parent), m_code(code), m_request(request) {
    setObjectName(QStringLiteral("批量选取"));
    // This decides the caption alone. RentalDocument is a grid code, so under the caption 单一选取 its
    // confirm() still hands over every ticked row.
    const bool single = !isGridCode(code) || code == PickFor::RentalDocument;
    setWindowTitle(single ? QStringLiteral("单一选取") : QStringLiteral("批量选取"));

    using DialogWidgets::button;
    m_add = button(QStringLiteral("CmdAdd"), QStringLiteral("增加"), this);
    auto* quit = button(QStringLiteral("Cmd(1)"), QStringLiteral("退出"), this);
    auto* ok = button(QStringLiteral("Cmd(0)"), QStringLiteral("确定"), this);
    auto* tip = new QLabel(
        QStringLiteral("在□里打上√,为了更方便的找到您需要的记录,可以用鼠标点击列表头中任意一列进行排序"),
        this);
    tip->setObjectName(QStringLiteral("Label1"));
    QWidget* top = DialogWidgets::strip(QStringLiteral("VsToolBar1(0)"), this,
                                        {{m_add, 0}, {quit, 0}, {ok, 0}, {tip, 1}});

    m_list = new CheckListView(this);
    m_list->setObjectName(QStringLiteral("List"));
    // The order of these headers is the order of the cells: picked() takes 品名 from column 3 here
    // and from column 2 in the longer layout, so headers, query and picked() must agree.
    if (codeSpecOf(code).productNames)
        m_list->listModel()->setHeaders({QStringLiteral("编号"), QStringLiteral("类别"),
                                         QStringLiteral("二级类"), QStringLiteral("品名")});
    else
        m_list->listModel()->setHeaders({QStringLiteral("编号"), QStringLiteral("二级类别"),
                                         QStringLiteral("品名"), QStringLiteral("规格"),
                                         QStringLiteral("单位"), QStringLiteral("单位平均价格"),
                                         QStringLiteral("数量")});
    // Must come before the resize below, which takes the window's width from the columns.
    m_list->setColumnWidthsTwips(1440);

    m_filterLabel = new QLabel(QStringLiteral("编号或品名关键字快速查找"), this);
    m_filterLabel->setObjectName(QStringLiteral("LabPm"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("TxtPm"));
    QWidget* bottom =
        DialogWidgets::strip(QStringLiteral("VsToolBar1(1)"), this, {{m_filterLabel, 0}, {m_filter, 1}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(bottom);
    resize(m_list->columnsWidth() + 40, int(420 * FormSize::fontScale(this)));

    m_filterLabel->setVisible(offersFilter(code));
    m_filter->setVisible(offersFilter(code));
    m_add->setVisible(!codeSpecOf(code).productNames && RegisteredForms::mayOpen(kCatalogue, 2));

    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &MaterialPickerDialog::confirm);
    connect(m_add, &QPushButton::clicked, this, &MaterialPickerDialog::addMaterial);
    connect(m_list, &CheckListView::headerClicked, this, &MaterialPickerDialog::sortBy);
    // The first edit switches to the filtered list for good, as nothing here sets the flag back.
    // Clearing the box then shows every row, since an empty word is contained in any text, but in
    // class order: a LossEntry list that opened sorted by name does not return to that order.
    connect(m_filter, &QLineEdit::textChanged, this, [this] {
        if (!offersFilter(m_code)) return;
        m_filtered = true;
        showFiltered();
    });
    reload();
}

// Reads the list anew, at the start and after 增加. Once the user has filtered, the code's own list
// is not read; only the filter rows are, and the word in the box is applied to them again.
void MaterialPickerDialog::reload() {
    m_filterBase.clear();
    const PickerStore::ListSpec list = listSpec(m_code, m_request);
    std::vector<QStringList> rows;
    QString error;
    const bool same = list.order == PickerStore::Order::ClassThenName;
    if (!m_filtered && !PickerStore::load(list, &rows, &error))
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
    // The rows the key word filters are read with the list, so that no keystroke waits for them.
    if (offersFilter(m_code)) readFilterBase(same && !m_filtered ? &rows : nullptr);
    if (m_filtered) {
        showFiltered();
        return;
    }
    // The rows are moved away here, so this has to stay below readFilterBase(), which copies from
    // them.
    m_list->listModel()->setRows(std::move(rows));
    m_sortFlag = 0;
}

// Fills the filter rows from the given list, or from a query of its own when it gets null. The
// caller empties m_filterBase first, as rows are only added here.
void MaterialPickerDialog::readFilterBase(const std::vector<QStringList>* listed) {
    std::vector<QStringList> read;
    if (!listed) {
        PickerStore::ListSpec list = listSpec(m_code, m_request);
        list.order = PickerStore::Order::ClassThenName;
        QString error;
        if (!PickerStore::load(list, &read, &error)) Prompt::failure(QStringLiteral("查询信息出错！"), error);
        listed = &read;
    }
    m_filterBase.reserve(listed->size());
    // Name and number are prepared once, so a keystroke only compares. Columns 2 and 0 are 品名 and
    // 编号 of the seven-column layout; the four-column code has no filter and does not come here.
    // The first character of the 编号 cell is left out of the search: a cell " 123" is matched as
    // "123".
    for (const QStringList& r : *listed)
        m_filterBase.push_back({r, asciiLower(r.value(2)), r.value(0).mid(1)});
}

// The key word finds the materials whose 品名 or 编号 contains it, as LIKE '%word%' would:
// ASCII letters without regard to case, every other character ("%", "_", quotes) as itself.
void MaterialPickerDialog::showFiltered() {
    const QString word = asciiLower(m_filter->text().trimmed());
    std::vector<QStringList> shown;
    shown.reserve(m_filterBase.size());
    // The matching rows are copied, not moved, because the next keystroke searches the full set
    // again.
    for (const FilterRow& f : m_filterBase)
        if (f.name.contains(word) || f.no.contains(word)) shown.push_back(f.cells);
    m_list->listModel()->setRows(std::move(shown));
    m_sortFlag = 0;
}

// Builds an item from the cells shown in the row. In the four-column layout only number,
// categories and name are filled, and grade, unit, prices and stock stay empty.
PickedMaterial MaterialPickerDialog::picked(int row) const {
    const CheckListModel* m = m_list->listModel();
    PickedMaterial p;
    p.no = m->text(row, 0).trimmed();
    if (codeSpecOf(m_code).productNames) {
        p.category = m->text(row, 1);
        p.subCategory = m->text(row, 2);
        p.name = m->text(row, 3);
        return p;
    }
    p.subCategory = m->text(row, 1);
    p.name = m->text(row, 2);
    p.grade = m->text(row, 3);
    p.unit = m->text(row, 4);
    p.avgPrice = m->text(row, 5);
    p.stock = m->text(row, 6);
    // For priced codes the lookup goes by name, grade and supplier and runs once for each ticked
    // row; the other codes take the average price as it stands.
    p.price = codeSpecOf(m_code).priced
                  ? PickerStore::supplierPrice(p.name, p.grade, m_request.supplier, p.avgPrice)
                  : p.avgPrice;
    return p;
}

void MaterialPickerDialog::confirm() {
    std::vector<int> ticked = m_list->listModel()->checkedRows();
    if (ticked.empty() || !m_sink) return;
    const bool grid = isGridCode(m_code);
    // The check above guarantees at least one entry, so this only cuts. The further ticked rows
    // are not handed over and keep their ticks.
    if (!grid) ticked.resize(1);
    QList<PickedMaterial> items;
    for (int r : ticked)
        items << picked(r);
    // The sink returns how many items it took, counted from the front. With five ticked and three
    // taken, the first three lose their ticks, the message speaks of two, and those two stay
    // ticked for the next press.
    const int taken = m_sink(items);
    // The second bound keeps the index inside the list should the sink return more than it was
    // given.
    for (int i = 0; i < taken && i < int(ticked.size()); ++i)
        m_list->listModel()->setChecked(ticked[size_t(i)], false);
    if (grid && taken < items.size())
        Prompt::information(QStringLiteral("明细行已满，还有%1种材料没有加入，请先保存或删除空行后再选取！")
                                .arg(items.size() - taken));
}

void MaterialPickerDialog::sortBy(int column) {
    CheckListModel* m = m_list->listModel();
    std::vector<QString> keys;
    keys.reserve(size_t(m->count()));
    for (int r = 0; r < m->count(); ++r) {
        const QString t = m->text(r, column);
        // Numbers are padded to twelve digits so that comparing texts gives number order: "9"
        // becomes "000000000009" and sorts before "000000000010", while plain "10" would come
        // before "9". The other columns are compared by their own text.
        keys.push_back(column == 0 ? Num::formatText(t, QStringLiteral("000000000000")) : t);
    }
    // One flag serves all columns: each click turns the direction round, even on another column,
    // and a freshly filled list starts again from 0.
    m_sortFlag = m_sortFlag == 0 ? 1 : 0;
    m->sortByKeys(keys, m_sortFlag == 1);
    // The 编号 cells are rewritten as plain numbers whichever column was sorted. Only the shown list
    // changes; the filter rows keep the cells as they were read.
    for (int r = 0; r < m->count(); ++r)
        m->setText(r, 0, Num::text15(Num::val(m->text(r, 0))));
}

void MaterialPickerDialog::addMaterial() {
    RegisteredForms::open(kCatalogue, 2,
                          [](QDialog* f) { FieldAccess::setVisible(f, QStringLiteral("CmdLoad"), false); });
    // A material just added appears at once; a key word typed before stays in force.
    reload();
}

namespace MaterialPicker {

bool pick(PickFor code, const MaterialPickRequest& request, QWidget* parent, Sink sink) {
    // Nothing is shown when an input is missing, and false tells the caller so. True means only
    // that the dialog ran, not that anything was picked: that is known from the sink's calls.
    if (!inputsPresent(code, request)) return false;
    MaterialPickerDialog dlg(code, request, parent);
    // Has to be set before the dialog runs, since confirm() does nothing without a sink.
    dlg.setSink(std::move(sink));
    DialogRunner::exec(&dlg);
    return true;
}

} // namespace MaterialPicker
