#include "suppliers/SupplierVehicleTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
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

const QString kVehicleSupplier = QStringLiteral("供应商名称");
const QString kVehicleRate = QStringLiteral("运力平均单价");
const QString kVehiclePlate = QStringLiteral("车牌号");

QList<HeaderField> vehicleFields() {
    HeaderField supplier = registerField(kVehicleSupplier, QStringLiteral("CmbGJ(0)"),
                                         QStringLiteral("供应商名称："), 0, 0, 1, HeaderField::Kind::Combo);
    supplier.fill = [] { return S::supplierNames(); };
    QList<HeaderField> out{supplier};
    const char* labels[] = {"编号：", "运输工具名称：", "车牌号：", "标准货载量：", "平均运力单价："};
    const char* columns[] = {"编号", "运输工具", "车牌号", "标准货载", "运力平均单价"};
    const int listColumns[] = {0, 2, 3, 4, 5};
    for (int i = 1; i <= 5; ++i) {
        HeaderField f = registerField(columns[i - 1], QStringLiteral("TxtGJ(%1)").arg(i), labels[i - 1],
                                      1 + (i - 1) / 2, ((i - 1) % 2) * 2, listColumns[i - 1],
                                      HeaderField::Kind::Text, QStringLiteral("运输工具表"));
        f.locked = i == 1;
        f.numeric = i == 4;
        // A carrier's rate, shown only for a carrier.
        if (i == 5) {
            f.labelName = QStringLiteral("Lab(0)");
            f.hidden = true;
        }
        out.append(f);
    }
    return out;
}

} // namespace

SupplierVehicleTab::SupplierVehicleTab(QWidget* form)
    : SupplierRowsTab(form, {S::vehicleRows, S::nextVehicleNo, S::removeVehicle}) {
    auto* v = new QVBoxLayout(this);
    v->addWidget(makeBar(QStringLiteral("TobarGJ"), QStringLiteral("您确信要删除该运输工具？"), false));
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商运输工具设置"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    v->addWidget(box);
    g->addWidget(new QLabel(QStringLiteral("如：吨/立方米："), this), 2, 4);
    m_rateLabels[1] = new QLabel(QStringLiteral("次/车"), this);
    m_rateLabels[1]->setObjectName(QStringLiteral("Lab(1)"));
    g->addWidget(m_rateLabels[1], 3, 2);
    v->addWidget(new QLabel(QStringLiteral("供应商运输工具列表"), this));
    auto* grid = ContractParts::grid(this, QStringLiteral("MSFGJ"), {}, {}, false);
    v->addWidget(grid, 1);
    v->addWidget(MasterDataUi::noteLabel(
        QStringLiteral("注意：如果供应商所提供的材料或运输服务不按车数计算则该功能可不用。"), this));

    MasterRegisterList::Setup s;
    s.format = QStringLiteral("^编号|供应商名称|^运输工具名称|^车牌号|^标准货载量|^运力平均单价");
    s.widths = {1500, 2500, 2000, 2000, 2000, 2000};
    s.fields = vehicleFields();
    s.focusOnAddColumn = kVehicleSupplier;
    s.chosen = [this](int) { showCarrierRate(S::isCarrier(m_list->text(kVehicleSupplier))); };
    s.check = [this] { return check(); };
    s.store = [this](MasterRegisterList::Mode m) {
        auto text = [this](const char* column) { return m_list->text(QString::fromUtf8(column)); };
        const S::Vehicle veh{wholeNumber(text("编号")),
                             text("供应商名称"),
                             text("运输工具"),
                             text("车牌号"),
                             Num::Decimal::parse(text("标准货载")),
                             Num::Decimal::parse(text("运力平均单价"))};
        return S::saveVehicle(veh, m == MasterRegisterList::Add ? std::nullopt : m_loaded);
    };
    makeList(grid, std::move(s));
    m_rateLabels[0] = m_list->fields().label(QStringLiteral("Lab(0)"));
    m_list->placeFields(g, {grid});
    showCarrierRate(false);
    connect(m_list->combo(kVehicleSupplier), &QComboBox::activated, this, [this] { supplierChosen(); });
}

void SupplierVehicleTab::showCarrierRate(bool carrier) {
    m_list->field(kVehicleRate)->setVisible(carrier);
    for (QLabel* l : m_rateLabels)
        l->setVisible(carrier);
}

void SupplierVehicleTab::refresh() {
    for (const char* column : {"编号", "运输工具", "车牌号", "标准货载", "供应商名称"})
        m_list->setText(QString::fromUtf8(column), QString());
    showAll();
}

void SupplierVehicleTab::supplierChosen() {
    // A loaded vehicle chosen again under its own supplier keeps its number.
    if (numberForSupplier()) showCarrierRate(S::isCarrier(m_list->text(kVehicleSupplier).trimmed()));
}

bool SupplierVehicleTab::check() {
    for (const char* column : {"运输工具", "车牌号", "标准货载"})
        if (m_list->text(QString::fromUtf8(column)).trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"),
                                     m_list->field(QString::fromUtf8(column)));
    if (m_list->text(kVehicleSupplier).trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_list->field(kVehicleSupplier));
    if (m_list->text(kVehicleRate).trimmed().isEmpty()) m_list->setText(kVehicleRate, QStringLiteral("0"));
    renumber();
    if (m_list->mode() == MasterRegisterList::Add && S::plateTaken(m_list->text(kVehiclePlate)))
        return FormParts::refuse(S::kPlateExists, m_list->field(kVehiclePlate));
    return true;
}
