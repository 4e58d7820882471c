/*
 * Sets up the register of claim items: a toolbar, four inputs and a list, run by one
 * MasterRegisterList. The constructor describes the register through a Setup full of callbacks
 * that number, check, store and remove an item through ContractStore, and then hands it over. The
 * toolbar mostly passes its clicks to that list, but deleting goes through remove, which handles
 * the question and the mode around it. The mode is shared with the list given as modes.
 */
#include "contracts/ContractItemTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/contracts/ContractStore.h"
#include "core/db/Numbering.h"
#include "dialogs/RegisterSearch.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;

namespace {

const QString kItemNo = QStringLiteral("编号");
const QString kItemUnit = QStringLiteral("计量单位");

// The last number of each registerField call matches the position of that field in the columns
// list of the constructor, so the two have to be changed together.
QList<HeaderField> contractItemFields() {
    const QString fill = QStringLiteral("请把信息填写完整！");
    HeaderField no = registerField(kItemNo, QStringLiteral("Txt2(0)"), QStringLiteral("项目编号："), 0, 0, 0);
    no.required = fill;
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField name = registerField(QStringLiteral("项目名称"), QStringLiteral("Txt2(1)"),
                                     QStringLiteral("索赔(或罚款)项目："), 1, 0, 1);
    name.required = fill;
    // Carries no required text, because the check callback tests the unit and has its own message.
    HeaderField unit = registerField(kItemUnit, QStringLiteral("Cmb3"), QStringLiteral("计量单位："), 2, 0, 2,
                                     HeaderField::Kind::Combo);
    unit.items = {QStringLiteral("平方米"), QStringLiteral("立方米"), QStringLiteral("次")};
    HeaderField cost = registerField(QStringLiteral("成本单价"), QStringLiteral("Txt2(2)"),
                                     QStringLiteral("成本单价(或金额)："), 3, 0, 3);
    cost.required = fill;
    return {no, name, unit, cost};
}

} // namespace

// The base class gets the lambda as its source of records. It captures nothing, so it can be
// handed over before the members of this class exist.
ContractItemTab::ContractItemTab(MasterRegisterList* modes, QWidget* form)
    : ContractRegisterTab(form, [] {
          return recordsOf(ContractStore::items(),
                           [](const ContractStore::ClaimItem& r) { return ContractStore::recordOf(r); });
      }) {
    setObjectName(QStringLiteral("Picture1(1)"));
    QList<QAction*> b;
    // The callbacks use m_list, which is created further down; that works because they run on a
    // click, after the constructor has finished.
    m_bar = FormParts::toolbar(
        this, QStringLiteral("Tobar3"),
        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("退出")},
        &b,
        {[this] {
             reset();
             m_list->startAdd();
         },
         {}, // a shown item is already being changed
         [this] { remove(); },
         [this] { m_list->save(); },
         [this] {
             if (ContractParts::showFound(m_list, RegisterSearchKind::ClaimItem,
                                          QStringLiteral("合同索赔项目登记查询"), window()))
                 m_list->apply({{AddRole, ModifyRole, DeleteRole, SaveRole, CloseRole}, {}});
         },
         [this] {
             reload();
             reset();
         },
         [this] {
             // The enclosing dialog is looked up at the click; if the top-level window is not a
             // QDialog, nothing happens.
             if (auto* f = qobject_cast<QDialog*>(window())) f->reject();
         }});
    auto* inputs = new QWidget(this);
    auto* g = new QGridLayout(inputs);
    // The same list goes to the grid and to the setup, so headings and widths cannot differ
    // between them.
    const QList<ListColumn> columns = {{QStringLiteral("项目编号"), 2000},
                                       {QStringLiteral("^项目名称"), 2000},
                                       {QStringLiteral("^计量单位"), 2000},
                                       {QStringLiteral("^成本单价"), 3000}};
    FlexGrid* grid = ContractParts::grid(this, QStringLiteral("MSFXM"), columns);

    MasterRegisterList::Setup s;
    s.fields = contractItemFields();
    s.panel = inputs;
    s.columns(columns);
    s.focusOnAddColumn = QStringLiteral("项目名称");
    s.nextNumber = ContractParts::numbering(DocKind::ClaimItem);
    // Answers false while the mode is None, when an item is neither being added nor shown for
    // change.
    s.prepare = [this] { return m_list->mode() != MasterRegisterList::None; };
    s.check = [this] {
        if (!m_list->text(kItemUnit).isEmpty()) return true;
        Prompt::message(QStringLiteral("请选择或输入计量单位！"));
        m_list->field(kItemUnit)->setFocus();
        return false;
    };
    // Add inserts; any other mode updates, which is why prepare has to rule out None.
    s.store = [this](MasterRegisterList::Mode m) {
        return ContractStore::saveItem(
            m_list->record(), m == MasterRegisterList::Add ? ContractStore::Insert : ContractStore::Update);
    };
    s.refresh = [this] {
        reload();
        reset();
    };
    s.remove = [this] { return ContractStore::removeItem(m_list->text(kItemNo)); };
    s.tellRemoved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(o, MasterDataUi::kSaveFailed,
                                      {.refusal = FormParts::Refusal::Message,
                                       .afterwards = QStringLiteral("删除数据失败，请稍后再试！")});
    };
    s.bindBar(b);
    s.buttons[CloseRole] = b.at(6);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {CloseRole}};
    s.onAdd = {{SaveRole}, {AddRole}};
    // The setup is moved away here, so everything in s has to be filled in before this call.
    m_list = ContractParts::registerList(grid, std::move(s), form);
    // Joins this list to the mode of the list passed in, so an item being entered here is seen by
    // whoever reads that mode.
    m_list->shareModeWith(modes);
    m_list->placeFields(g);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_bar);
    v->addWidget(new QLabel(QStringLiteral("合同索赔项目设置"), this));
    v->addWidget(inputs);
    v->addWidget(new QLabel(QStringLiteral("索赔项目列表"), this));
    v->addWidget(grid, 1);
}

void ContractItemTab::remove() {
    // Without a number no item is shown, and the user is not asked.
    if (m_list->text(kItemNo).isEmpty()) return;
    // A delete waiting for its answer has nothing to save.
    m_list->setMode(MasterRegisterList::None);
    if (Prompt::question(QStringLiteral("您确认要删除吗?"), QCoreApplication::applicationName())) {
        // A failed delete leaves the item shown as it was.
        if (!m_list->remove()) m_list->setMode(MasterRegisterList::Change);
        return;
    }
    // Reached when the question is answered with no: the list is read again and the entry reset,
    // so the item does not stay open for change.
    reload();
    reset();
}
