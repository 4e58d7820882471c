/*
 * Runs one dialog over a single list of numbered names, with the list, the captions and the layout
 * chosen by two small subclasses through a Setup. The columns from entryColumns tie each grid
 * column to its input box and to a member of Entry, so one description serves loading, showing and
 * reading back. MasterRegisterList carries the modes and the buttons and calls the lambdas set up
 * here, which hand the shown number and name to NameListStore. Its refresh callback is reload,
 * which ends whatever mode was on and reads the list again.
 */
#include "masterdata/NameRegisterForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MasterDataUi;
using namespace MasterRegister;

namespace {

// Both lists' tables name their number and name columns alike.
const ColumnName kNoColumn = Col::Department::no, kNameColumn = Col::Department::name;
using Entry = NameListStore::Entry;

// The number given on 添加, never typed; the name, as long as its column, emptied for the next.
RecordColumns<Entry> entryColumns(const QString& nameHeader, int nameWidth, bool leftAligned, bool showNumber,
                                  const QString& table) {
    // With showNumber false the number box is only hidden; it must stay, because shownNo and
    // remove still take the number from it. The first character of a caption sets the alignment,
    // so a left-aligned 类别名称 becomes "<类别名称".
    return {{.column = kNoColumn,
             .caption = QStringLiteral("^编号"),
             .width = 800,
             .member = member(&Entry::no),
             .field = HeaderField{.name = QStringLiteral("Txt(0)"),
                                  .label = QStringLiteral("编号"),
                                  .role = HeaderField::Role::Number,
                                  .locked = true,
                                  .hidden = !showNumber}},
            {.column = kNameColumn,
             .caption = (leftAligned ? QStringLiteral("<") : QStringLiteral("^")) + nameHeader,
             .width = nameWidth,
             .member = member(&Entry::name),
             .field = HeaderField{.name = QStringLiteral("Txt(1)"),
                                  .label = nameHeader,
                                  .row = 1,
                                  .labelName = QStringLiteral("Lab"),
                                  .clearedForNext = true,
                                  .table = table}}};
}

} // namespace

NameRegisterForm::NameRegisterForm(const Setup& s, QWidget* parent)
    : QDialog(parent), m_setup(s),
      m_columns(entryColumns(s.nameHeader, s.nameWidth, s.leftAligned, s.showNumber, s.list.table)) {
    setObjectName(s.objectName);
    setWindowTitle(s.caption);

    auto* grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("MSF"));
    grid->setSortOnHeaderClick(true);

    // The buttons in the order of their names Cmd(0) … Cmd(5).
    const struct {
        const char* caption;
        Role role;
    } buttons[] = {{"添加", AddRole},  {"删除", DeleteRole}, {"修改", ModifyRole},
                   {"保存", SaveRole}, {"退出", RoleCount},  {"取消", CancelRole}};
    std::array<QPushButton*, 6> cmd{};
    MasterRegisterList::Setup setup;
    for (int i = 0; i < 6; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(buttons[i].caption), this);
        cmd[i]->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        cmd[i]->setAutoDefault(false);
        // RoleCount marks 退出 as having no role: it is not handed to the list, so switching the
        // roles on and off leaves it alone.
        if (buttons[i].role != RoleCount) setup.buttons[buttons[i].role] = cmd[i];
    }

    m_columns.declare(setup);
    setup.focusOnAddColumn = kNameColumn;
    setup.trimCells = true;
    setup.chooseChanges = false;
    // The callbacks run long after construction and so read m_setup; s refers to a temporary of
    // the derived constructor that is gone by then.
    setup.next = [this] { return NameListStore::nextNo(m_setup.list); };
    // 保存 with no entry started refuses a name the list has, and changes nothing.
    setup.saveWithoutMode = true;
    setup.store = [this](MasterRegisterList::Mode m) {
        // The number comes from the box: the one given by next after 添加, or that of the chosen
        // entry after 修改, so a rename finds its entry by number while the name changes.
        const int no = shownNo();
        const QString name = m_list->text(kNameColumn);
        if (m == MasterRegisterList::Add)
            return NameListStore::add(m_setup.list, no, name, m_setup.nameHeader);
        if (m == MasterRegisterList::Change)
            return NameListStore::rename(m_setup.list, no, name, m_setup.nameHeader);
        return NameListStore::hasName(m_setup.list, name) ? StoreOutcome::refuse(m_setup.list.duplicate)
                                                          : StoreOutcome::success();
    };
    setup.remove = [this] { return NameListStore::remove(m_setup.list, shownNo()); };
    setup.refresh = [this] { reload(); };
    setup.askContinue = false;
    // The first braces list the roles switched on, the second those switched off. The roles
    // switched off here come back through reload.
    setup.onAdd = {{}, {DeleteRole, ModifyRole}};
    setup.onModify = {{}, {AddRole, DeleteRole}};
    // The setup is moved away here, so every callback and switch must be set above this line.
    m_list = new MasterRegisterList(grid, std::move(setup), this);
    m_list->chooseOnClick();
    m_list->chooseOnMove();
    // A list without numbers shows neither the number nor its label.
    m_list->fields().labelOf(QStringLiteral("Txt(0)"))->setVisible(s.showNumber);
    connect(grid, &FlexGrid::cellDoubleClicked, m_list, [this](int r, int) { m_list->choose(r); });

    connect(cmd[0], &QPushButton::clicked, m_list, &MasterRegisterList::startAdd);
    // 删除 takes the form's own remove, which first tests that an entry is shown; 添加, 修改 and 保存 go
    // straight to the list.
    connect(cmd[1], &QPushButton::clicked, this, &NameRegisterForm::remove);
    connect(cmd[2], &QPushButton::clicked, m_list, &MasterRegisterList::startModify);
    connect(cmd[3], &QPushButton::clicked, m_list, &MasterRegisterList::save);
    connect(cmd[4], &QPushButton::clicked, this, &QDialog::reject);
    connect(cmd[5], &QPushButton::clicked, this, &NameRegisterForm::reload);

    auto* fields = new QGridLayout;
    m_list->placeFields(fields);
    auto* row1 = new QHBoxLayout;
    // The numbers are those of the names Cmd(n), so this row reads 添加, 修改, 删除 and the next one 取消,
    // 保存, 退出.
    for (int i : {0, 2, 1})
        row1->addWidget(cmd[i]);
    auto* row2 = new QHBoxLayout;
    for (int i : {5, 3, 4})
        row2->addWidget(cmd[i]);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grid, 1);
    main->addLayout(fields);
    main->addLayout(row1);
    main->addLayout(row2);

    // Tab runs through the buttons as they stand, row by row.
    QWidget* order[] = {grid, m_list->field(kNameColumn), cmd[0], cmd[2], cmd[1], cmd[5], cmd[3], cmd[4]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    reload();
    FormSize::fitOnScreen(this, QSize(420, 460));
}

int NameRegisterForm::shownNo() const {
    return m_columns.read(*m_list).no;
}

NameRegisterForm::Mode NameRegisterForm::mode() const {
    // The cast holds only while this enum keeps the same values as the modes of
    // MasterRegisterList.
    return Mode(m_list->mode());
}

void NameRegisterForm::reload() {
    m_list->setMode(MasterRegisterList::None);
    bool ok = false;
    QString err;
    // Whatever was read is shown and the buttons are set before a failure is reported, so the form
    // is already in its resting state behind the message.
    m_list->load(m_columns.rows(NameListStore::entries(m_setup.list, &ok, &err)), true);
    m_list->apply({{AddRole, DeleteRole, ModifyRole, SaveRole}, {}});
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

// An empty number box means that no entry is chosen. Otherwise the list runs the remove callback,
// which deletes by shownNo.
void NameRegisterForm::remove() {
    if (m_list->text(kNoColumn).isEmpty()) {
        Prompt::information(QStringLiteral("您没有选择要删除的记录，不能删除！"));
        return;
    }
    m_list->remove();
}

DepartmentForm::DepartmentForm(QWidget* parent)
    : NameRegisterForm({QStringLiteral("职务设置"), QStringLiteral("部门设置"), NameListStore::departments(),
                        QStringLiteral("部门"), 3000, false, true},
                       parent) {}

namespace {
// Blanks around the kind do not matter, so " 入帐 " is income; any other kind gets the captions of
// the other expenses.
bool income(const QString& itemKind) {
    return itemKind.trimmed() == QStringLiteral("入帐");
}
} // namespace

CategoryForm::CategoryForm(const QString& itemKind, QWidget* parent)
    : NameRegisterForm(
          {QStringLiteral("支出项目登记"),
           income(itemKind) ? QStringLiteral("收款类别登记") : QStringLiteral("其它支出科目登记"),
           NameListStore::categories(itemKind.trimmed()),
           income(itemKind) ? QStringLiteral("类别名称") : QStringLiteral("科目名称"), 2000, true, false},
          parent) {}

// 退出 is connected to QDialog::reject, but that is virtual, so the click arrives here and unsaved
// typing can still keep the form open.
void NameRegisterForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}
