/*
 * Binds one column table, built by columns(), to three things at once: the grid's columns, the
 * input fields and the members of Price. The base class runs the toolbar, the list and the loaded
 * row's key; this class gives it the steps peculiar to prices. A save goes through check(), which
 * may refuse or renumber, and then the store step, which reads the inputs back into a Price. In
 * the constructor makeBar() must come before makeList(), and whatever touches m_list directly must
 * come after it.
 */
#include "suppliers/SupplierPriceTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "dialogs/MaterialPicker.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/MaterialTargets.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;
namespace S = SupplierStore;
using PriceKind = HeaderField::Kind;

namespace {

using Price = S::Price;
namespace P = Col::SupplierPrice;
// The category is known by the catalogue's column name, not by one of P, so every lookup of its
// field has to go through this constant.
const ColumnName kPriceCategory = Col::CatalogueItem::kind;
const QString kPriceAmount = QStringLiteral("单位平均价格");
// Compared as exact text with the category input, and also offered as one of its items; the shared
// constant keeps the two spellings equal.
const QString kPriceRental = QStringLiteral("租赁材料");

// Labels arrive as narrow literals and are decoded as UTF-8, so the source has to stay in that
// encoding or the captions come out garbled.
HeaderField entry(const QString& name, const char* label, int row, int col, PriceKind kind = PriceKind::Combo,
                  const QString& table = {}) {
    return registerField({}, name, QString::fromUtf8(label), row, col, -1, kind, table);
}

} // namespace

// The base is constructed before m_columns, so `rows` and `key` may only be stored there: they
// capture `this` and read m_columns later. Calling either one from the base constructor would use
// a member that does not exist yet.
SupplierPriceTab::SupplierPriceTab(QWidget* form)
    : SupplierRowsTab(form, {.rows = [this](std::optional<int> no) { return m_columns.rows(S::prices(no)); },
                             .key =
                                 [this](const MasterRegisterList& list, int row) {
                                     // The supplier is trimmed because the numbering steps compare
                                     // the key with the trimmed input. With stray blanks kept, a
                                     // row's own supplier would look like another one and the row
                                     // would get a new number.
                                     const Price p = m_columns.fromRow(list, row);
                                     return S::RowKey{p.no, p.supplier.trimmed()};
                                 },
                             .next = S::nextPriceNo,
                             .remove = S::removePrice,
                             .number = P::no}),
      m_columns(columns()) {
    auto* v = new QVBoxLayout(this);
    // Has to run before makeList(), which binds the buttons this call creates.
    v->addWidget(makeBar(QStringLiteral("TobarJG"), QStringLiteral("您确信要删除该信息？"), true));
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("原材料价格设置"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    v->addWidget(box);
    auto* load = FormParts::fieldButton(QStringLiteral("CmdLoad"), QStringLiteral("…"), this);
    g->addWidget(load, 1, 4);
    connect(load, &QPushButton::clicked, this, &SupplierPriceTab::pickMaterial);
    v->addWidget(new QLabel(QStringLiteral("供应商原材料价格列表"), this));
    auto* grid = ContractParts::grid(this, QStringLiteral("MSFJG"), {}, {}, false);
    v->addWidget(grid, 1);
    v->addWidget(MasterDataUi::noteLabel(
        QStringLiteral("注：1、对于固定的长期合作的供应商，可以在设置他们各种所供材料的价格,"
                       "在材料入库时将自动调用它们到入库单"),
        this));
    v->addWidget(MasterDataUi::noteLabel(
        QStringLiteral("2、由于租赁材料比较特殊，同种材料不同规格的日租金基本是一样的,如果是一样的，"
                       "只要设置一种规格的单价就可以了，系统默认所有规格都以当前设置的价格"),
        this));
    v->addWidget(MasterDataUi::noteLabel(QStringLiteral("3、此功能选用，不用不影响系统操作。"), this));

    MasterRegisterList::Setup s;
    m_columns.declare(s);
    s.focusOnAddColumn = kPriceCategory;
    // Runs after the base has recorded the row's key. A stored category that is not among the four
    // items gives findText() -1, which leaves no item selected.
    s.chosen = [this](int row) {
        QComboBox* kind = m_list->combo(kPriceCategory);
        kind->setCurrentIndex(kind->findText(m_columns.fromRow(*m_list, row).kind.trimmed()));
    };
    s.check = [this] { return check(); };
    // The conditions short-circuit: adding a rental price gives true without a question, changing
    // one gives the user's answer, and another category gives false, again without a question.
    s.store = [this](MasterRegisterList::Mode m) {
        const Price p = m_columns.read(*m_list);
        // A firm's new daily rent reaches its open rentals of the material at once; a changed one
        // only when the user says so.
        const bool rent =
            m_list->text(kPriceCategory) == kPriceRental &&
            (m == MasterRegisterList::Add ||
             Prompt::question(QStringLiteral("您想同步修改所有以前租赁明细表中该供应商该品名的租赁租金吗？"
                                             "修改后将无法恢复")));
        // A change passes the key the row was loaded under, since the inputs may no longer hold
        // it. If row 3 of supplier A is moved to B, whose next number is 7, then p says 7 and B
        // while m_loaded still says 3 and A.
        return S::savePrice(p, m == MasterRegisterList::Add ? std::nullopt : m_loaded, rent);
    };
    // Creates m_list, so the placing of fields and the connections below cannot move above this
    // call.
    makeList(grid, std::move(s));
    m_list->placeFields(g, {grid});
    QComboBox* kind = m_list->combo(kPriceCategory);
    // For a rental the amount is a rent per day, so the label of the price field follows the
    // category the user picks.
    connect(kind, &QComboBox::activated, this, [this, kind] {
        m_list->fields()
            .label(QStringLiteral("LabJG(1)"))
            ->setText(kind->currentText() == kPriceRental ? QStringLiteral("单位日租金") : kPriceAmount);
    });
    // Numbers the row as soon as a supplier is picked; a name that was only typed gets its number
    // from renumber() in check().
    connect(m_list->combo(Col::Supplier::name), &QComboBox::activated, this, [this] { numberForSupplier(); });
}

// Called while the members are being initialised, when m_list is still null. The fill steps may
// therefore look inputs up only when they run, never while this table is being built.
RecordColumns<S::Price> SupplierPriceTab::columns() {
    // A list that needs another field filled first: refused into that field.
    auto after = [this](const QString& column, const QString& message, auto names) {
        // Column, message and names are captured by value because the step outlives this function.
        // Returning nullopt marks a refusal, which differs from an empty list, meaning that
        // nothing was found.
        return [this, column, message, names]() -> std::optional<QStringList> {
            QWidget* need = m_list->field(column);
            if (MasterRegister::text(need).trimmed().isEmpty()) {
                FormParts::refuse(message, need);
                return std::nullopt;
            }
            return names();
        };
    };
    HeaderField category = entry(QStringLiteral("CmbJG(0)"), "材料大类：", 0, 0, PriceKind::List);
    category.items = {QStringLiteral("大材"), QStringLiteral("零星材料"), kPriceRental,
                      QStringLiteral("机械设备")};
    HeaderField supplier = entry(QStringLiteral("CmbJG(1)"), "供应商名称：", 0, 2);
    supplier.length = 60;
    // The names offered depend on the category, so the list refuses to fill until one is chosen.
    supplier.fill = after(kPriceCategory, QStringLiteral("请选择类别！"),
                          [this] { return S::suppliersOfKind(m_list->text(kPriceCategory)); });
    HeaderField no = entry(QStringLiteral("TxtJG(0)"), "编号：", 1, 0, PriceKind::Text);
    // The number is not typed: numberForSupplier() and renumber() write it from the supplier.
    no.locked = true;
    HeaderField name = entry(QStringLiteral("CmbJG(2)"), "品名：", 1, 2);
    name.length = 30;
    // Needs no earlier choice, unlike supplier and grade: an empty category is handed to
    // productNames() as it is.
    name.fill = [this] { return S::productNames(m_list->text(kPriceCategory)); };
    HeaderField grade = entry(QStringLiteral("CmbJG(3)"), "规格：", 2, 0);
    grade.length = 20;
    grade.fill = after(P::name, QStringLiteral("请选择品名！"),
                       [this] { return S::grades(m_list->text(kPriceCategory), m_list->text(P::name)); });
    HeaderField unit = entry(QStringLiteral("CmbDw"), "单位：", 2, 2);
    unit.items = {QStringLiteral("吨"),     QStringLiteral("箱"),    QStringLiteral("块"),
                  QStringLiteral("车"),     QStringLiteral("公斤"),  QStringLiteral("只"),
                  QStringLiteral("米"),     QStringLiteral("根"),    QStringLiteral("包"),
                  QStringLiteral("立方米"), QStringLiteral("平方米")};
    HeaderField price = entry(QStringLiteral("TxtJG(1)"), "单价：", 3, 0, PriceKind::Text);
    // The constructor finds the label under this name to swap its caption between price and daily
    // rent.
    price.labelName = QStringLiteral("LabJG(1)");
    price.numeric = true;
    HeaderField note = entry(QStringLiteral("TxtJG(2)"), "备注：", 4, 0, PriceKind::Text, P::table.name());
    note.span = 3;
    // The order here is that of the grid's columns, while `entry` orders the inputs separately.
    // The number is the first column but has entry 2, after the category (0) and the supplier (1)
    // it depends on.
    return {{.column = P::no,
             .caption = QStringLiteral("^编号"),
             .width = 1000,
             .member = member(&Price::no),
             .field = no,
             .entry = 2},
            {.column = Col::Supplier::name,
             .caption = QStringLiteral("供应商名称"),
             .width = 1200,
             .member = member(&Price::supplier),
             .field = supplier,
             .entry = 1},
            {.column = kPriceCategory,
             .caption = QStringLiteral("^材料大类"),
             .width = 1600,
             .member = member(&Price::kind),
             .field = category,
             .entry = 0},
            {.column = P::name,
             .caption = QStringLiteral("^品名"),
             .width = 1600,
             .member = member(&Price::name),
             .field = name,
             .entry = 3},
            {.column = P::grade,
             .caption = QStringLiteral("^规格"),
             .width = 1500,
             .member = member(&Price::grade),
             .field = grade,
             .entry = 4},
            {.column = P::price,
             .caption = QStringLiteral("^单位平均价格"),
             .width = 2000,
             .member = member(&Price::price),
             .field = price,
             .entry = 6},
            {.column = P::note,
             .caption = QStringLiteral("备注"),
             .width = 2000,
             .member = member(&Price::note),
             .field = note,
             .entry = 7},
            {.column = P::unit,
             .caption = QStringLiteral("单位"),
             .width = 1000,
             .member = member(&Price::unit),
             .field = unit,
             .entry = 5}};
}

// The current category and its field go along with the request. The targets cover name, grade and
// unit only, so supplier, price and note remain for the user to fill.
void SupplierPriceTab::pickMaterial() {
    MaterialPickRequest r;
    r.category = m_list->text(kPriceCategory);
    r.categoryField = m_list->field(kPriceCategory);
    MaterialPicker::pick(PickFor::SupplierPriceList, r, window(),
                         MaterialTargets::intoFields({{m_list->field(P::name), MaterialValue::Name},
                                                      {m_list->field(P::grade), MaterialValue::Grade},
                                                      {m_list->field(P::unit), MaterialValue::Unit}}));
}

// The number has to be emptied with the rest: once showAll() has dropped the loaded key,
// renumber() gives a new number only where the field is blank, so a leftover one would go into the
// next added row.
void SupplierPriceTab::refresh() {
    for (const HeaderField& f : m_list->fields().fields())
        m_list->setText(f.column, QString());
    showAll();
}

// The tests run in the order of the inputs and stop at the first blank one, which is handed to
// refuse(). Nothing is written to the inputs until all required ones are filled.
bool SupplierPriceTab::check() {
    for (const ColumnName& column : {kPriceCategory, Col::Supplier::name, P::name, P::grade})
        if (m_list->text(column).trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"), m_list->field(column));
    // Only a blank price is refused here; a typed 0 passes this test.
    if (m_list->text(P::price).trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("单位平均价格必须填写！"), m_list->field(P::price));
    if (m_list->text(P::note).trimmed().isEmpty()) m_list->setText(P::note, QStringLiteral("无"));
    // Comes after the test for a supplier, since the next number is asked for by name, and before
    // the store step, which reads the number from the input.
    renumber();
    // Tested for an added row only: a changed row is already stored, and with supplier, name and
    // grade untouched it would be refused as its own duplicate.
    if (m_list->mode() == MasterRegisterList::Add &&
        S::priceExists(m_list->text(Col::Supplier::name).trimmed(), m_list->text(P::name),
                       m_list->text(P::grade)))
        return FormParts::refuse(S::kPriceExists);
    return true;
}
