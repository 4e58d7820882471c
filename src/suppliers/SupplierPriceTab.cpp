#include "suppliers/SupplierPriceTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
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

const QString kPriceSupplier = QStringLiteral("供应商名称");
const QString kPriceCategory = QStringLiteral("材料大类");
const QString kPriceNo = QStringLiteral("编号");
const QString kPriceName = QStringLiteral("品名");
const QString kPriceGrade = QStringLiteral("规格");
const QString kPriceAmount = QStringLiteral("单位平均价格");
const QString kPriceNote = QStringLiteral("备注");
const QString kPriceRental = QStringLiteral("租赁材料");

} // namespace

SupplierPriceTab::SupplierPriceTab(QWidget* form)
    : SupplierRowsTab(form, {S::priceRows, S::nextPriceNo, S::removePrice}) {
    auto* v = new QVBoxLayout(this);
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
    s.format = QStringLiteral("^编号|供应商名称|^材料大类|^品名|^规格|^单位平均价格|备注|单位");
    s.widths = {1000, 1200, 1600, 1600, 1500, 2000, 2000, 1000};
    // A list that needs another field filled first: refused into that field.
    auto after = [this](const QString& column, const QString& message, auto names) {
        return [this, column, message, names]() -> std::optional<QStringList> {
            QWidget* need = m_list->field(column);
            if (MasterRegister::text(need).trimmed().isEmpty()) {
                FormParts::refuse(message, need);
                return std::nullopt;
            }
            return names();
        };
    };
    HeaderField category = registerField(kPriceCategory, QStringLiteral("CmbJG(0)"),
                                         QStringLiteral("材料大类："), 0, 0, 2, PriceKind::List);
    category.items = {QStringLiteral("大材"), QStringLiteral("零星材料"), kPriceRental,
                      QStringLiteral("机械设备")};
    HeaderField supplier = registerField(kPriceSupplier, QStringLiteral("CmbJG(1)"),
                                         QStringLiteral("供应商名称："), 0, 2, 1, PriceKind::Combo);
    supplier.length = 60;
    supplier.fill = after(kPriceCategory, QStringLiteral("请选择类别！"),
                          [this] { return S::suppliersOfKind(m_list->text(kPriceCategory)); });
    HeaderField no = registerField(kPriceNo, QStringLiteral("TxtJG(0)"), QStringLiteral("编号："), 1, 0, 0);
    no.locked = true;
    HeaderField name = registerField(kPriceName, QStringLiteral("CmbJG(2)"), QStringLiteral("品名："), 1, 2,
                                     3, PriceKind::Combo);
    name.length = 30;
    name.fill = [this] { return S::productNames(m_list->text(kPriceCategory)); };
    HeaderField grade = registerField(kPriceGrade, QStringLiteral("CmbJG(3)"), QStringLiteral("规格："), 2, 0,
                                      4, PriceKind::Combo);
    grade.length = 20;
    grade.fill = after(kPriceName, QStringLiteral("请选择品名！"),
                       [this] { return S::grades(m_list->text(kPriceCategory), m_list->text(kPriceName)); });
    HeaderField unit = registerField(QStringLiteral("单位"), QStringLiteral("CmbDw"),
                                     QStringLiteral("单位："), 2, 2, 7, PriceKind::Combo);
    unit.items = {QStringLiteral("吨"),     QStringLiteral("箱"),    QStringLiteral("块"),
                  QStringLiteral("车"),     QStringLiteral("公斤"),  QStringLiteral("只"),
                  QStringLiteral("米"),     QStringLiteral("根"),    QStringLiteral("包"),
                  QStringLiteral("立方米"), QStringLiteral("平方米")};
    HeaderField price =
        registerField(kPriceAmount, QStringLiteral("TxtJG(1)"), QStringLiteral("单价："), 3, 0, 5);
    price.labelName = QStringLiteral("LabJG(1)");
    price.numeric = true;
    HeaderField note = registerField(kPriceNote, QStringLiteral("TxtJG(2)"), QStringLiteral("备注："), 4, 0,
                                     6, PriceKind::Text, QStringLiteral("材料价格表"));
    note.span = 3;
    s.fields = {category, supplier, no, name, grade, unit, price, note};
    s.focusOnAddColumn = kPriceCategory;
    s.chosen = [this, grid](int row) {
        QComboBox* kind = m_list->combo(kPriceCategory);
        kind->setCurrentIndex(kind->findText(grid->textMatrix(row, 2).trimmed()));
    };
    s.check = [this] { return check(); };
    s.store = [this](MasterRegisterList::Mode m) {
        const S::Price p{wholeNumber(m_list->text(kPriceNo)),
                         m_list->text(kPriceSupplier),
                         m_list->text(kPriceName),
                         m_list->text(kPriceGrade),
                         Num::Decimal::parse(m_list->text(kPriceAmount)),
                         m_list->text(kPriceNote),
                         m_list->text(QStringLiteral("单位"))};
        // A firm's daily rent reaches its open rentals of the material only when the user says so.
        const bool rent =
            m_list->text(kPriceCategory) == kPriceRental &&
            Prompt::question(QStringLiteral("您想同步修改所有以前租赁明细表中该供应商该品名的租赁租金吗？"
                                            "修改后将无法恢复"));
        return S::savePrice(p, m == MasterRegisterList::Add ? std::nullopt : m_loaded, rent);
    };
    makeList(grid, std::move(s));
    m_list->placeFields(g, {grid});
    QComboBox* kind = m_list->combo(kPriceCategory);
    connect(kind, &QComboBox::activated, this, [this, kind] {
        m_list->fields()
            .label(QStringLiteral("LabJG(1)"))
            ->setText(kind->currentText() == kPriceRental ? QStringLiteral("单位日租金") : kPriceAmount);
    });
    connect(m_list->combo(kPriceSupplier), &QComboBox::activated, this, [this] { numberForSupplier(); });
}

void SupplierPriceTab::pickMaterial() {
    MaterialPickRequest r;
    r.category = m_list->text(kPriceCategory);
    r.categoryField = m_list->field(kPriceCategory);
    MaterialPicker::pick(
        PickFor::SupplierPriceList, r, window(),
        MaterialTargets::intoFields({{m_list->field(kPriceName), MaterialValue::Name},
                                     {m_list->field(kPriceGrade), MaterialValue::Grade},
                                     {m_list->field(QStringLiteral("单位")), MaterialValue::Unit}}));
}

void SupplierPriceTab::refresh() {
    for (const HeaderField& f : m_list->fields().fields())
        m_list->setText(f.column, QString());
    showAll();
}

bool SupplierPriceTab::check() {
    for (const QString& column : {kPriceCategory, kPriceSupplier, kPriceName, kPriceGrade})
        if (m_list->text(column).trimmed().isEmpty())
            return FormParts::refuse(QStringLiteral("请把信息填写完整！"), m_list->field(column));
    if (m_list->text(kPriceAmount).trimmed().isEmpty())
        return FormParts::refuse(QStringLiteral("单位平均价格必须填写！"), m_list->field(kPriceAmount));
    if (m_list->text(kPriceNote).trimmed().isEmpty()) m_list->setText(kPriceNote, QStringLiteral("无"));
    renumber();
    if (m_list->mode() == MasterRegisterList::Add &&
        S::priceExists(m_list->text(kPriceSupplier).trimmed(), m_list->text(kPriceName),
                       m_list->text(kPriceGrade)))
        return FormParts::refuse(S::kPriceExists);
    return true;
}
