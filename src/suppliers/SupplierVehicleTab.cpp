/*
 * Keeps the vehicles of the suppliers as a list with inputs below one column table. kVehicles
 * declares the grid and the inputs, turns stored vehicles into rows and reads the inputs back,
 * while vehicleStore() gives the base tab its store calls. Choosing a row shows or hides the rate
 * by its supplier; choosing a supplier goes through supplierChosen(), which also sees to the
 * number. Before saving, check() refuses missing inputs, fills in a missing rate and renumbers,
 * and only then does the store callback read the vehicle.
 */
#include "suppliers/SupplierVehicleTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;
namespace S = SupplierStore;

namespace {

using Vehicle = S::Vehicle;
namespace V = Col::SupplierVehicle;

// An input of the vehicle at its row and column, limited as the vehicles' table says.
HeaderField entry(int i, const char* label, int row, int col) {
    // i is the number in the control's name and also selects the special cases below, so the calls
    // in kVehicles must keep it: 1 is the number, 4 the load.
    HeaderField f = registerField({}, QStringLiteral("TxtGJ(%1)").arg(i), QString::fromUtf8(label), row, col,
                                  -1, HeaderField::Kind::Text, V::table.name());
    // The number is given out per supplier, so the user cannot type it.
    f.locked = i == 1;
    f.numeric = i == 4;
    return f;
}

HeaderField supplierEntry() {
    HeaderField f = registerField({}, QStringLiteral("CmbGJ(0)"), QStringLiteral("供应商名称："), 0, 0, -1,
                                  HeaderField::Kind::Combo);
    // A function, not a list: kVehicles is built at program start, and the names are to be read
    // from the store only later.
    f.fill = [] { return S::supplierNames(); };
    return f;
}

// A carrier's rate, shown only for a carrier.
HeaderField rateEntry() {
    // Starts hidden; showCarrierRate() brings it out. The label gets a name so that the
    // constructor can find it and hide it together with the box.
    HeaderField f = entry(5, "平均运力单价：", 3, 0);
    f.labelName = QStringLiteral("Lab(0)");
    f.hidden = true;
    return f;
}

// The list, the inputs (the supplier first) and the vehicle they show.
const RecordColumns<Vehicle> kVehicles{{.column = V::no,
                                        .caption = QStringLiteral("^编号"),
                                        .width = 1500,
                                        .member = member(&Vehicle::no),
                                        .field = entry(1, "编号：", 1, 0),
                                        .entry = 1},
                                       {.column = Col::Supplier::name,
                                        .caption = QStringLiteral("供应商名称"),
                                        .width = 2500,
                                        .member = member(&Vehicle::supplier),
                                        .field = supplierEntry(),
                                        .entry = 0},
                                       {.column = V::kind,
                                        .caption = QStringLiteral("^运输工具名称"),
                                        .width = 2000,
                                        .member = member(&Vehicle::kind),
                                        .field = entry(2, "运输工具名称：", 1, 2),
                                        .entry = 2},
                                       {.column = V::plate,
                                        .caption = QStringLiteral("^车牌号"),
                                        .width = 2000,
                                        .member = member(&Vehicle::plate),
                                        .field = entry(3, "车牌号：", 2, 0),
                                        .entry = 3},
                                       {.column = V::load,
                                        .caption = QStringLiteral("^标准货载量"),
                                        .width = 2000,
                                        .member = member(&Vehicle::load),
                                        .field = entry(4, "标准货载量：", 2, 2),
                                        .entry = 4},
                                       {.column = V::tripPrice,
                                        .caption = QStringLiteral("^运力平均单价"),
                                        .width = 2000,
                                        .member = member(&Vehicle::tripPrice),
                                        .field = rateEntry(),
                                        .entry = 5}};

SupplierRowsTab::Store vehicleStore() {
    return {.rows = [](std::optional<int> no) { return kVehicles.rows(S::vehicles(no)); },
            .key =
                [](const MasterRegisterList& list, int row) {
                    // A number is unique only within its supplier: two suppliers may each have a
                    // vehicle 1. The key therefore needs both, with the spaces around the name cut
                    // off.
                    const Vehicle v = kVehicles.fromRow(list, row);
                    return S::RowKey{v.no, v.supplier.trimmed()};
                },
            .next = S::nextVehicleNo,
            .remove = S::removeVehicle,
            .number = V::no};
}

} // namespace

// The layout and the grid come first, then the list is made on the grid; m_list and its fields can
// be used only after makeList().
SupplierVehicleTab::SupplierVehicleTab(QWidget* form) : SupplierRowsTab(form, vehicleStore()) {
    auto* v = new QVBoxLayout(this);
    v->addWidget(makeBar(QStringLiteral("TobarGJ"), QStringLiteral("您确信要删除该运输工具？"), false));
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商运输工具设置"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    v->addWidget(box);
    g->addWidget(new QLabel(QStringLiteral("如：吨/立方米："), this), 2, 4);
    // The unit beside the rate is made here, whereas the other label belongs to the list's own
    // fields and is fetched after makeList(). Both must be set before showCarrierRate() runs, as
    // it uses them without a test.
    m_rateLabels[1] = new QLabel(QStringLiteral("次/车"), this);
    m_rateLabels[1]->setObjectName(QStringLiteral("Lab(1)"));
    g->addWidget(m_rateLabels[1], 3, 2);
    v->addWidget(new QLabel(QStringLiteral("供应商运输工具列表"), this));
    auto* grid = ContractParts::grid(this, QStringLiteral("MSFGJ"), {}, {}, false);
    v->addWidget(grid, 1);
    v->addWidget(MasterDataUi::noteLabel(
        QStringLiteral("注意：如果供应商所提供的材料或运输服务不按车数计算则该功能可不用。"), this));

    MasterRegisterList::Setup s;
    kVehicles.declare(s);
    s.focusOnAddColumn = Col::Supplier::name;
    // A chosen row decides by its supplier whether the rate is seen.
    s.chosen = [this](int) { showCarrierRate(S::isCarrier(m_list->text(Col::Supplier::name))); };
    s.check = [this] { return check(); };
    // A new vehicle is saved without an old key. A changed one passes m_loaded, the key it was
    // loaded under, so the store can find the row even when its supplier or number is now
    // different.
    s.store = [this](MasterRegisterList::Mode m) {
        return S::saveVehicle(kVehicles.read(*m_list),
                              m == MasterRegisterList::Add ? std::nullopt : m_loaded);
    };
    makeList(grid, std::move(s));
    m_rateLabels[0] = m_list->fields().label(QStringLiteral("Lab(0)"));
    m_list->placeFields(g, {grid});
    showCarrierRate(false);
    // Fires for a choice by the user only. Loading a row or emptying the inputs writes the
    // supplier from code and so gives out no number.
    connect(m_list->combo(Col::Supplier::name), &QComboBox::activated, this, [this] { supplierChosen(); });
}

// Changes only what is seen. The rate's text stays in its box and is still read when the vehicle
// is saved.
void SupplierVehicleTab::showCarrierRate(bool carrier) {
    m_list->field(V::tripPrice)->setVisible(carrier);
    for (QLabel* l : m_rateLabels)
        l->setVisible(carrier);
}

// Emptying the supplier from code does not call supplierChosen(), so the rate stays visible or
// hidden as it was.
void SupplierVehicleTab::refresh() {
    for (const ColumnName& column : {V::no, V::kind, V::plate, V::load, Col::Supplier::name})
        m_list->setText(column, QString());
    showAll();
}

// The rate follows the new supplier only if numberForSupplier() agrees; otherwise the display is
// left alone.
void SupplierVehicleTab::supplierChosen() {
    // A loaded vehicle chosen again under its own supplier keeps its number.
    if (numberForSupplier()) showCarrierRate(S::isCarrier(m_list->text(Col::Supplier::name).trimmed()));
}

// The first failing input ends the check and is the one pointed out, in the order kind, plate,
// load, supplier. Spaces alone count as empty.
bool SupplierVehicleTab::check() {
    for (const ColumnName& column : {V::kind, V::plate, V::load})
        if (m_list->text(column).trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"), m_list->field(column));
    if (m_list->text(Col::Supplier::name).trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_list->field(Col::Supplier::name));
    // An empty rate is never refused, because for a supplier who is no carrier the box is hidden
    // and could not be filled; 0 is saved in its place.
    if (m_list->text(V::tripPrice).trimmed().isEmpty()) m_list->setText(V::tripPrice, QStringLiteral("0"));
    // Placed after the supplier is known to be filled, since numbers run per supplier, and before
    // the store callback reads the inputs.
    renumber();
    // Asked for new vehicles only: a changed one would meet its own plate in the table and be
    // refused.
    if (m_list->mode() == MasterRegisterList::Add && S::plateTaken(m_list->text(V::plate)))
        return FormParts::refuse(S::kPlateExists, m_list->field(V::plate));
    return true;
}
