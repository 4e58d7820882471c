/*
 * Sets up the tab on which contract parties are entered, changed, deleted, searched and printed. A
 * table of fields, a list of columns and a set of callbacks go to one register list, which does
 * the editing and calls back for numbers, storing and refreshing. The toolbar passes its clicks on
 * to that list, and the tab itself adds the rereading of rows, the emptying of boxes and the
 * question before a delete. Saving, deleting and searching all work on what the boxes hold, so the
 * boxes are emptied after such a step and not before it.
 */
#include "contracts/ContractPartyTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "common/Report.h"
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
using PartyKind = HeaderField::Kind;

namespace {

const QString kPartyNo = QStringLiteral("编号");
const QString kPartyLimit = QStringLiteral("付款限额");

// `listColumn` is the position in the list's columns, not in the field table: 备注 stands near the
// end of the fields but has 6, the seventh column. -1 keeps a field out of the list. A `required`
// text is what the user is told when the box is blank, and leaving it out lets the box stay blank.
HeaderField partyField(const QString& column, const QString& name, const QString& label, int row, int col,
                       int listColumn, const QString& required = {}) {
    HeaderField f = registerField(column, name, label, row, col, listColumn);
    f.required = required;
    return f;
}

QList<HeaderField> contractPartyFields() {
    HeaderField no =
        partyField(kPartyNo, QStringLiteral("Txt1(0)"), QStringLiteral("合同主体编号："), 0, 0, 0);
    // The number comes from `nextNumber` and is what a delete goes by, so the box is locked
    // against typing.
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField name =
        partyField(QStringLiteral("分包商名称"), QStringLiteral("Cmbzt"), QStringLiteral("合同主体名称："), 0,
                   2, 1, QStringLiteral("分包商名称不能为空！"));
    name.kind = PartyKind::Combo;
    // A function and not a fixed list, so names come from the store whenever the box is filled.
    name.fill = [] { return ContractStore::contractorNames(); };
    HeaderField note =
        partyField(QStringLiteral("备注"), QStringLiteral("Txt1(7)"), QStringLiteral("备注："), 5, 0, 6);
    // The label takes grid column 0 and the box starts at 1, so a span of 3 ends at column 3,
    // level with the right-hand boxes above.
    note.span = 3;
    // Carried, never typed: only a search shows the party's limit.
    HeaderField limit = partyField(kPartyLimit, QStringLiteral("Txt1(4)"), {}, 6, 0, -1);
    limit.hidden = true;
    return {
        no,
        name,
        partyField(QStringLiteral("电话"), QStringLiteral("Txt1(2)"), QStringLiteral("联系电话："), 1, 0, 2),
        partyField(QStringLiteral("地址"), QStringLiteral("Txt1(3)"), QStringLiteral("地址："), 1, 2, 3),
        partyField(QStringLiteral("银行"), QStringLiteral("Txt1(5)"), QStringLiteral("银行名称："), 2, 0, 4),
        partyField(QStringLiteral("帐号"), QStringLiteral("Txt1(6)"), QStringLiteral("帐号："), 2, 2, 5),
        partyField(QStringLiteral("法人代表"), QStringLiteral("Txt1(8)"), QStringLiteral("法人代表："), 3, 0,
                   7, QStringLiteral("法人代表不能为空！")),
        partyField(QStringLiteral("法人职务"), QStringLiteral("Txt1(9)"), QStringLiteral("法人职务："), 3, 2,
                   8, QStringLiteral("法人代表职务不能为空！")),
        partyField(QStringLiteral("邮政编号"), QStringLiteral("Txt1(10)"), QStringLiteral("邮政编号："), 4, 0,
                   9, QStringLiteral("邮政编号不能为空！")),
        note,
        limit};
}

} // namespace

ContractPartyTab::ContractPartyTab(QWidget* form)
    : ContractRegisterTab(form, [] {
          // Handed over as a function so that a later reload() can read the parties again.
          return recordsOf(ContractStore::parties(),
                           [](const ContractStore::Party& r) { return ContractStore::recordOf(r); });
      }) {
    setObjectName(QStringLiteral("Picture1(5)"));
    QList<QAction*> b;
    // Captions and handlers pair by position, so a caption without work of its own still needs an
    // empty entry: dropping the one for 修改 would put the delete under it.
    m_bar = FormParts::toolbar(
        this, QStringLiteral("Tobar1"),
        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("打印"), QStringLiteral("退出")},
        &b,
        {[this] {
             // The boxes are emptied first; after startAdd() the same call would wipe what the add
             // had set up.
             reset();
             m_list->startAdd();
         },
         {}, // a shown party is already being changed
         [this] { remove(); },
         [this] { m_list->save(); },
         [this] {
             // A party found by search gets the same buttons as one chosen in the list, as
             // `onChoose` below. If nothing is brought back, the bar stays as it was.
             if (ContractParts::showFound(m_list, RegisterSearchKind::SubcontractParty,
                                          QStringLiteral("分包商查询"), window()))
                 m_list->apply({{AddRole, ModifyRole, DeleteRole, SaveRole}, {}});
         },
         [this] {
             reload();
             reset();
         },
         [this] {
             // The list of parties prints its texts as held.
             OpenReport(QStringLiteral("FBSmx"), PrintTable{QStringLiteral("分包商"), {}}, {},
                        ReportOptions().parent(window()));
         },
         // closes the form as the other tabs' 退出 do, asking about typed work first
         [this] {
             // The tab is a child widget, so the dialog is reached through window(); in a window
             // that is no QDialog the cast gives null and the click does nothing.
             if (auto* f = qobject_cast<QDialog*>(window())) f->reject();
         }});
    auto* inputs = new QWidget(this);
    auto* g = new QGridLayout(inputs);
    const QList<ListColumn> columns = {
        {QStringLiteral(" 编号"), 1000},     {QStringLiteral("^分包商名称"), 1000},
        {QStringLiteral("^电话"), 2000},     {QStringLiteral("^地址"), 1000},
        {QStringLiteral("^银行"), 2500},     {QStringLiteral("^银行帐号"), 3000},
        {QStringLiteral("^备注"), 3000},     {QStringLiteral("^法人代表"), 2000},
        {QStringLiteral("^法人职务"), 2000}, {QStringLiteral("^邮政编号"), 2500}};
    FlexGrid* grid = ContractParts::grid(this, QStringLiteral("MSFZT"), columns);
    grid->setKeyColumns({1}); // a party's name shows whole

    MasterRegisterList::Setup s;
    s.fields = contractPartyFields();
    s.panel = inputs;
    s.columns(columns);
    s.focusOnAddColumn = QStringLiteral("分包商名称");
    s.nextNumber = ContractParts::numbering(DocKind::ContractParty);
    // In mode None no add or change is under way, so there is no record to store.
    s.prepare = [this] { return m_list->mode() != MasterRegisterList::None; };
    // Whatever is not an add is stored as an update; None has been turned away by `prepare`.
    s.store = [this](MasterRegisterList::Mode m) {
        return ContractStore::saveParty(
            m_list->record(), m == MasterRegisterList::Add ? ContractStore::Insert : ContractStore::Update);
    };
    // The party saved is listed once the next entry is not wanted.
    s.refresh = [this] { reset(); };
    // Differs from `refresh` in reading the rows again, so the saved party appears in the list.
    s.finished = [this] {
        reload();
        reset();
    };
    // Reads the number from its box, which must still be filled when the delete runs.
    s.remove = [this] { return ContractStore::removeParty(m_list->text(kPartyNo)); };
    s.tellRemoved = [](const StoreOutcome& o) {
        return FormParts::showOutcome(
            o, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("删除失败！")});
    };
    // Left empty because remove() below reloads and resets by itself, after a refused delete as
    // well.
    s.removed = [] {};
    // Only a search shows the limit; one not shown is kept as stored.
    s.chosen = [this](int) { m_list->setText(kPartyLimit, QString()); };
    s.bindBar(b);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole}};
    // The callbacks above reach the list through m_list, which is set here, so none of them may
    // run earlier. `s` is moved from and must not be used afterwards.
    m_list = ContractParts::registerList(grid, std::move(s), form);
    m_list->placeFields(g);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_bar);
    v->addWidget(new QLabel(QStringLiteral("合同主体登记"), this));
    v->addWidget(inputs);
    v->addWidget(new QLabel(QStringLiteral("注：本单位作为一个合同主体,也要登记进系统,便于合同登记"), this));
    v->addWidget(new QLabel(QStringLiteral("合同主体列表："), this));
    v->addWidget(grid, 1);
}

// With no number shown there is no party to delete, and neither the question nor the reload
// follows.
void ContractPartyTab::remove() {
    if (m_list->text(kPartyNo).isEmpty()) return;
    // A delete waiting for its answer has nothing to save.
    m_list->setMode(MasterRegisterList::None);
    // Whatever the answer and the outcome, the list is read again and the tab emptied.
    if (Prompt::question(QStringLiteral("您确认要删除吗?"), QCoreApplication::applicationName()))
        m_list->remove();
    // Has to come after m_list->remove(), since that takes the party's number from the box that
    // reset() empties.
    reload();
    reset();
}
