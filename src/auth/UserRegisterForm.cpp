/*
 * Maintains user groups, their rights and their users: a tree to choose from, one tab for groups,
 * one for users, and a checkable list of functions. Clicking a node loads both tabs and the list
 * and sets both modes to ModeModify; adding sets ModeAdd for its own tab, and the two save methods
 * accept no other modes. Identifiers tie the records together, since a group has two characters
 * and a user six, the first two being his group's. refresh drops the modes and draws the tree from
 * the store again.
 */
#include "auth/UserRegisterForm.h"

#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "documents/FormParts.h"
#include "documents/UnsavedWork.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles have the same number without clashing, as one is used on tree items and the other on
// list items.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kFunctionRole = Qt::UserRole;

// The two messages that carry the program's title instead of "砚澄提示".
const QString kProgramTitle = QStringLiteral("Corvane");

const QString kNetwork = QStringLiteral("网络中断，请稍后在试！");

QLineEdit* makeField(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    InputFilters::focusColour(e);
    return e;
}

// Keys carry a two-letter prefix that callers cut off with mid(2): "bh01" gives group 01,
// "bh010003" gives user 010003, and the root's "Bh" gives an empty string.
QString keyOf(const QTreeWidgetItem* item) {
    return item->data(0, kKeyRole).toString();
}

} // namespace

void UserRegisterForm::TabBar::enable(bool a, bool r, bool s, bool f) {
    add->setEnabled(a);
    remove->setEnabled(r);
    save->setEnabled(s);
    refresh->setEnabled(f);
}

UserRegisterForm::TabBar UserRegisterForm::makeTabBar(const char* name, QWidget* parent) {
    TabBar t;
    QList<QAction*> actions;
    t.bar = FormParts::toolbar(
        parent, QString::fromLatin1(name),
        {QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("保存"), QStringLiteral("刷新")},
        &actions, {}, false);
    // The indexes follow the order of the captions above and must change with it.
    t.add = actions.at(0);
    t.remove = actions.at(1);
    t.save = actions.at(2);
    t.refresh = actions.at(3);
    return t;
}

UserRegisterForm::UserRegisterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("用户管理"));
    setWindowTitle(QStringLiteral("用户管理"));

    QToolBar* top =
        FormParts::toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                           nullptr, {{}, [this] { reject(); }}, false);

    // 数据操作区: the tree and the two tabs.
    auto* work = new QGroupBox(QStringLiteral("数据操作区"), this);
    m_tree = new QTreeWidget(work);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);

    m_tab = new QTabWidget(work);
    m_tab->setObjectName(QStringLiteral("STab"));

    auto* groupPage = new QWidget;
    m_groupId = makeField("Txt1(0)", groupPage);
    // Identifiers come from GetNewId or from the clicked node, so the field is closed to typing.
    m_groupId->setEnabled(false);
    m_groupName = makeField("Txt1(1)", groupPage);
    m_groupName->setMaxLength(30);
    m_groupBar = makeTabBar("TolbarYHZ", groupPage);
    auto* groupForm = new QFormLayout;
    groupForm->addRow(QStringLiteral("组编号"), m_groupId);
    groupForm->addRow(QStringLiteral("组名称"), m_groupName);
    auto* groupLayout = new QVBoxLayout(groupPage);
    groupLayout->addLayout(groupForm);
    groupLayout->addWidget(m_groupBar.bar);
    m_tab->addTab(groupPage, QStringLiteral("用户组设置"));

    auto* userPage = new QWidget;
    m_userId = makeField("Txt2(0)", userPage);
    m_userId->setEnabled(false);
    m_userName = makeField("Txt2(1)", userPage);
    m_userName->setMaxLength(15);
    m_password = makeField("Txt2(2)", userPage);
    m_password->setEchoMode(QLineEdit::Password);
    m_userBar = makeTabBar("TolbarYH", userPage);
    auto* userForm = new QFormLayout;
    userForm->addRow(QStringLiteral("用户编号"), m_userId);
    userForm->addRow(QStringLiteral("用户姓名"), m_userName);
    userForm->addRow(QStringLiteral("用户密码"), m_password);
    auto* userLayout = new QVBoxLayout(userPage);
    userLayout->addLayout(userForm);
    userLayout->addWidget(m_userBar.bar);
    m_tab->addTab(userPage, QStringLiteral("用户设置"));

    auto* workLayout = new QVBoxLayout(work);
    workLayout->addWidget(new QLabel(QStringLiteral("用户列表"), work));
    workLayout->addWidget(m_tree, 1);
    workLayout->addWidget(m_tab);

    // 数据显示区: the rights list.
    auto* show = new QGroupBox(QStringLiteral("数据显示区"), this);
    m_list = new QListWidget(show);
    m_list->setObjectName(QStringLiteral("List"));
    m_all = new QRadioButton(QStringLiteral("全选"), show);
    m_all->setObjectName(QStringLiteral("Opt(0)"));
    m_clear = new QRadioButton(QStringLiteral("清除"), show);
    m_clear->setObjectName(QStringLiteral("Opt(1)"));
    auto* opts = new QHBoxLayout;
    opts->addWidget(m_all);
    opts->addWidget(m_clear);
    opts->addStretch();
    auto* showLayout = new QVBoxLayout(show);
    showLayout->addWidget(new QLabel(QStringLiteral("权限列表"), show));
    showLayout->addWidget(m_list, 1);
    showLayout->addLayout(opts);

    auto* areas = new QHBoxLayout;
    areas->addWidget(work, 1);
    areas->addWidget(show, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addLayout(areas, 1);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeClicked(item); });
    m_tree->installEventFilter(this);
    connect(m_all, &QRadioButton::clicked, this, [this] {
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(Qt::Checked);
    });
    connect(m_clear, &QRadioButton::clicked, this, [this] {
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(Qt::Unchecked);
    });

    // Any group button works on the rights; any user button locks them.
    for (QAction* a : m_groupBar.bar->actions())
        connect(a, &QAction::triggered, this, [this] { setListEnabled(true); });
    for (QAction* a : m_userBar.bar->actions())
        connect(a, &QAction::triggered, this, [this] { m_list->setEnabled(false); });
    // Qt calls slots in the order they were connected, so the rights list has been enabled or
    // locked before these methods run.
    connect(m_groupBar.add, &QAction::triggered, this, &UserRegisterForm::addGroup);
    connect(m_groupBar.remove, &QAction::triggered, this, &UserRegisterForm::deleteGroup);
    connect(m_groupBar.save, &QAction::triggered, this, &UserRegisterForm::saveGroup);
    connect(m_groupBar.refresh, &QAction::triggered, this, &UserRegisterForm::refresh);
    connect(m_userBar.add, &QAction::triggered, this, &UserRegisterForm::addUser);
    connect(m_userBar.remove, &QAction::triggered, this, &UserRegisterForm::deleteUser);
    connect(m_userBar.save, &QAction::triggered, this, &UserRegisterForm::saveUser);
    connect(m_userBar.refresh, &QAction::triggered, this, &UserRegisterForm::refresh);

    // A group's name or rights, or a user's name or password, typed and not saved.
    m_groupWork = new UnsavedWork(this);
    m_groupWork->watch(groupPage);
    m_groupWork->watch(show);
    m_groupWork->canSave = [this] { return m_groupBar.save->isEnabled(); };
    m_groupWork->save = [this] { return saveGroup(); };
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        // Ticks set by code emit itemChanged too, for instance while showRights fills the list.
        // The focus test keeps changes made while the focus is elsewhere from being counted here
        // as unsaved work.
        if (m_list->hasFocus()) m_groupWork->touch();
    });
    m_userWork = new UnsavedWork(this);
    m_userWork->watch(userPage);
    m_userWork->canSave = [this] { return m_userBar.save->isEnabled(); };
    m_userWork->save = [this] { return saveUser(); };

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    resize(760, 560);
    FormSize::centre(this);

    // This comes last because refresh uses both trackers, the toolbars and the tree without
    // testing for null.
    refresh();
}

void UserRegisterForm::setListEnabled(bool on) {
    m_list->setEnabled(on);
    m_all->setEnabled(on);
    m_clear->setEnabled(on);
}

// The fields keep their text, but 保存 and 删除 are off, so nothing shown can be written until a node
// is clicked or a new entry is begun.
void UserRegisterForm::resetState() {
    m_groupMode = CUserModule::ModeNone;
    m_userMode = CUserModule::ModeNone;
    m_groupBar.enable(true, false, false, true);
    m_userBar.enable(true, false, false, true);
}

// QDialog also sends the window's close button through reject, so each way of closing passes the
// check for unsaved work.
void UserRegisterForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

// Edits that were pending stop counting here without a question; callers use it after a write, or
// to abandon a state that cannot be saved.
void UserRegisterForm::refresh() {
    m_groupWork->markClean();
    m_userWork->markClean();
    resetState();
    drawTree();
}

void UserRegisterForm::drawTree() {
    // This deletes the tree's items, so no item pointer may be kept across a redraw.
    m_tree->clear();
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon userIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("所有用户组")});
    // The root's key is the prefix alone, which leaves nodeClicked an identifier that is neither a
    // group's nor a user's.
    root->setData(0, kKeyRole, QStringLiteral("Bh"));
    root->setIcon(0, groupIcon);
    bool ok = true;
    for (const UserTreeGroup& g : CUserModule::LoadUserTree(&ok)) {
        auto* gi = new QTreeWidgetItem(root, {g.groupName});
        gi->setData(0, kKeyRole, QStringLiteral("bh") + g.groupId);
        gi->setIcon(0, groupIcon);
        for (const UserTreeUser& u : g.users) {
            auto* ui = new QTreeWidgetItem(gi, {u.personName});
            ui->setData(0, kKeyRole, QStringLiteral("bh") + u.personId);
            ui->setIcon(0, userIcon);
        }
    }
    m_tree->expandAll();
    // The tree is complete with whatever was read before the failure is reported.
    if (!ok) Prompt::warning(QStringLiteral("读取用户信息出现错误！"));
}

void UserRegisterForm::showRights(const QList<RightItem>& items) {
    m_list->clear();
    for (const RightItem& r : items) {
        auto* item = new QListWidgetItem(r.name, m_list);
        // Without this flag the user could not change the tick.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        // The function's number travels with its item, because Checkinput rebuilds the rights from
        // this list and not from the store.
        item->setData(kFunctionRole, r.functionId);
    }
}

// Loads a node into both tabs, the length of its identifier choosing the case: two characters are
// a group, six are a user, and the root has none. The edit marks are cleared first, so choosing
// another node gives up what was typed and not saved.
void UserRegisterForm::nodeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    m_groupWork->markClean();
    m_userWork->markClean();
    for (QLineEdit* e : {m_groupId, m_groupName, m_userId, m_userName, m_password})
        e->clear();
    const QString id = keyOf(item).mid(2);
    if (id.size() == 2) {
        setListEnabled(true);
        m_groupId->setText(id);
        m_groupName->setText(item->text(0));
        m_groupName->setFocus();
        // The group's first user fills the user tab: for group 02 with users 020001 and 020002 it
        // shows 020001. A group without users leaves these fields empty.
        if (item->childCount() > 0) {
            m_userId->setText(keyOf(item->child(0)).mid(2));
            m_userName->setText(item->child(0)->text(0));
        }
        m_tab->setCurrentIndex(0);
    } else if (id.size() == 6) {
        // Rights belong to the group, so they can be looked at but not changed while a single user
        // is chosen.
        setListEnabled(false);
        // The stored password is not loaded; its field stays empty for an existing user.
        m_userId->setText(id);
        m_userName->setText(item->text(0));
        // The parent node supplies the group tab, and through it the group that addUser puts a new
        // user in.
        if (QTreeWidgetItem* parentGroup = item->parent()) {
            m_groupId->setText(keyOf(parentGroup).mid(2));
            m_groupName->setText(parentGroup->text(0));
        }
        m_userName->setFocus();
        m_tab->setCurrentIndex(1);
    } else {
        m_tab->setCurrentIndex(0);
    }
    // For user 010003 the first two characters give group 01, so a user's node shows the rights of
    // his group.
    showRights(CUserModule::LoadGroupRight(id.left(2)));
    m_groupBar.enable(true, true, true, true);
    m_userBar.enable(true, true, true, true);
    m_groupMode = CUserModule::ModeModify;
    m_userMode = CUserModule::ModeModify;
}

bool UserRegisterForm::eventFilter(QObject* watched, QEvent* e) {
    // Enter on a node loads it as a click does, so the tree can be worked from the keyboard.
    if (watched == m_tree && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_tree->currentItem()) {
            nodeClicked(m_tree->currentItem());
            // true ends the handling of the key here, so Enter does not also reach the tree or the
            // dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Checks the group tab and leaves the rights in m_rights for saveGroup to pass on. The clearing
// comes first, so a missing name cannot leave the string of an earlier save behind.
bool UserRegisterForm::Checkinput() {
    m_rights.clear();
    if (m_groupName->text().trimmed().isEmpty()) {
        Prompt::information(QStringLiteral("组不能为空！"));
        return false;
    }
    QList<RightItem> items;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* it = m_list->item(i);
        // Each function goes in with its tick, also those not ticked, so RightsString gets the
        // whole list.
        items.append({it->data(kFunctionRole).toInt(), it->text(), it->checkState() == Qt::Checked});
    }
    m_rights = CUserModule::RightsString(items);
    return true;
}

void UserRegisterForm::addGroup() {
    const QString id = CUserModule::GetNewId(QString(), CUserModule::GroupId);
    // An empty identifier means that none is left. The test comes before the fields and the mode
    // are changed, so a group already loaded stays loaded.
    if (id.isEmpty()) {
        Prompt::information(QStringLiteral("用户组已达99个,不能再添加!"));
        return;
    }
    showRights(CUserModule::LoadFunctionList());
    m_groupBar.enable(false, false, true, true);
    m_groupId->setText(id);
    m_groupName->clear();
    m_groupName->setFocus();
    // The identifier is only proposed at this point; saveGroup stores the group. addUserTo
    // therefore asks the store whether the group exists and does not rely on the field.
    m_groupMode = CUserModule::ModeAdd;
    m_groupWork->markClean();
}

void UserRegisterForm::deleteGroup() {
    const QString id = m_groupId->text().trimmed();
    // The module is asked first whether something stands against the deletion. Its refusal also
    // redraws the tree and leaves the deleting state, so a node has to be clicked before anything
    // is saved.
    const QString refusal = CUserModule::GroupDeleteRefusal(id);
    if (!refusal.isEmpty()) {
        Prompt::information(refusal);
        drawTree();
        enterDeletingState();
        return;
    }
    if (id.isEmpty()) {
        Prompt::information(QStringLiteral("组编号为空,不能删除!"));
        return;
    }
    const StoreOutcome r = CUserModule::DeleteGroup(id);
    FormParts::showOutcome(r, QStringLiteral("删除失败!"), {.refusal = FormParts::Refusal::Failure});
    // The outcome is shown but not acted on: the tree is drawn again after success and failure
    // alike and shows what the store now holds.
    drawTree();
    enterDeletingState();
}

// After a group deletion neither tab saves until the tree is clicked or reloaded: the user
// fields may still show a user of the deleted group.
void UserRegisterForm::enterDeletingState() {
    m_groupMode = CUserModule::ModeDelete;
    m_userMode = CUserModule::ModeDelete;
}

bool UserRegisterForm::saveGroup() {
    // This must run before SaveGroup, since it is what fills m_rights.
    if (!Checkinput()) return false;
    const QString id = m_groupId->text().trimmed();
    const QString name = m_groupName->text().trimmed();
    // Only a new group's name is looked up here, as a group being modified would find its own.
    // Other objections come back from SaveGroup as a refusal.
    if (m_groupMode == CUserModule::ModeAdd && CUserModule::GroupExists(name)) {
        Prompt::information(QStringLiteral("该名称已经存在！"));
        return false;
    }
    // ModeNone and ModeDelete end here, so a group that was just deleted cannot be written back
    // from the fields that still show it.
    if (m_groupMode != CUserModule::ModeAdd && m_groupMode != CUserModule::ModeModify) {
        Prompt::information(kNetwork);
        refresh();
        return false;
    }
    const StoreOutcome r = CUserModule::SaveGroup(id, name, m_rights, m_groupMode);
    const bool saved = FormParts::showOutcome(r, kNetwork, {.refusal = FormParts::Refusal::Information});
    // A refusal keeps the typed name and the ticks for correction; success and a database failure
    // both reload.
    if (!r.refused) refresh();
    return saved;
}

void UserRegisterForm::addUser() {
    // The group tab is also filled when a user's node is clicked, so 添加 then puts the new user in
    // that user's group.
    addUserTo(m_groupId->text().trimmed());
}

// Begins a new user in the given group. 添加 calls it with the group on display, saveUser with the
// group of the user just saved, which can be a different one.
void UserRegisterForm::addUserTo(const QString& groupId) {
    // A user may only be added to a group that has been saved.
    if (groupId.isEmpty() || !CUserModule::GroupIdExists(groupId)) {
        Prompt::information(QStringLiteral("请先选择所在组!"));
        return;
    }
    // saveUser later reads the group from the first two characters of this identifier, so it must
    // begin with groupId.
    const QString id = CUserModule::GetNewId(groupId, CUserModule::UserId);
    if (id.isEmpty()) {
        Prompt::information(QStringLiteral("该组用户已达9999个,不能再添加!"));
        return;
    }
    m_userMode = CUserModule::ModeAdd;
    m_password->clear();
    m_userBar.enable(false, false, true, true);
    m_userId->setText(id);
    m_userName->clear();
    m_userName->setFocus();
    // Setting the proposed number and emptying the name are not the user's edits, so the mark is
    // cleared after them.
    m_userWork->markClean();
}

void UserRegisterForm::deleteUser() {
    if (m_userName->text().isEmpty()) {
        Prompt::information(QStringLiteral("用户名不能为空！"), kProgramTitle);
        return;
    }
    const QString id = m_userId->text().trimmed();
    const QString refusal = CUserModule::UserDeleteRefusal(id);
    if (!refusal.isEmpty()) {
        Prompt::information(refusal);
        return;
    }
    m_userMode = CUserModule::ModeDelete;
    // Deletion is a mode of SaveUser: the identifier alone names the user and the other values
    // stay empty.
    const StoreOutcome r =
        CUserModule::SaveUser(id, QString(), QString(), QString(), CUserModule::ModeDelete);
    FormParts::showOutcome(r, QStringLiteral("操作数据库失败或网络中断,请稍后再试！"),
                           {.refusal = FormParts::Refusal::Information});
    // A refusal wrote nothing, so the user on display can be edited again. A database failure goes
    // on below as success does, and the redrawn tree shows whether the user is still there.
    if (r.refused) {
        m_userMode = CUserModule::ModeModify;
        return;
    }
    // This resets the group's mode as well, so a node must be clicked again before an existing
    // group or user can be saved.
    resetState();
    for (QLineEdit* e : {m_userId, m_userName, m_password})
        e->clear();
    drawTree();
}

bool UserRegisterForm::saveUser() {
    const QString id = m_userId->text().trimmed();
    const QString name = m_userName->text().trimmed();
    if (name.isEmpty()) {
        Prompt::information(QStringLiteral("用户姓名不能为空！"));
        return false;
    }
    // After a deletion or a reset there is no user to write; the form reloads and waits for a node
    // or a new entry.
    if (m_userMode != CUserModule::ModeAdd && m_userMode != CUserModule::ModeModify) {
        Prompt::information(kNetwork);
        refresh();
        return false;
    }
    // The user's group is the one his identifier was made in, whatever the group tab shows.
    const QString groupId = id.left(2);
    if (m_userMode == CUserModule::ModeAdd && CUserModule::UserExists(groupId, name)) {
        Prompt::information(QStringLiteral("该名称已经存在！"));
        return false;
    }
    const StoreOutcome r = CUserModule::SaveUser(id, name, m_password->text().trimmed(), groupId, m_userMode);
    if (!FormParts::showOutcome(r, kNetwork, {.refusal = FormParts::Refusal::Information})) {
        // A database failure reloads the form, while a refusal leaves the typed name and password
        // to be corrected.
        if (!r.refused) refresh();
        return false;
    }
    // addUserTo can return early, without a new identifier and without clearing the mark; clearing
    // it here keeps the stored user from counting as unsaved in that case.
    m_userWork->markClean();
    if (Prompt::question(QStringLiteral("保存成功，是否继续添加下一条记录?"), kProgramTitle)) {
        // The tree is not redrawn on this path, so the user just saved appears in it at the next
        // redraw.
        addUserTo(groupId);
    } else {
        refresh();
    }
    // The user is stored by now, so the answer is true whether or not another entry was begun.
    return true;
}
