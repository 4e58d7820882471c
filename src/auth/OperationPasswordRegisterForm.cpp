/*
 * Maintains the passwords that guard single operations, with a grid of the stored rows above one
 * name box and one password field. m_mode tells SaveCzmmData what to do with those inputs: add
 * sets ModeAdd, choosing a row sets ModeModify and remove sets ModeDelete. The toolbar follows the
 * mode, so 保存 opens only after 添加 or a chosen row. When save or remove succeeds, ResetCzmmForm
 * goes back to ModeNone and reads the grid again.
 */
#include "auth/OperationPasswordRegisterForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/auth/OperationPasswords.h"
#include "documents/FormParts.h"
#include "documents/UnsavedWork.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

OperationPasswordRegisterForm::OperationPasswordRegisterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("重要功能操作密码设置"));
    setWindowTitle(QStringLiteral("重要功能操作密码设置"));

    QList<QAction*> actions;
    QToolBar* toolbar =
        FormParts::toolbar(this, QStringLiteral("TobarYG"),
                           {QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("保存"),
                            QStringLiteral("刷新"), QStringLiteral("退出")},
                           &actions, {}, false);
    // The actions come in the order of the captions above, so a caption inserted or moved there
    // shifts these indexes.
    m_add = actions.at(0);
    m_remove = actions.at(1);
    m_save = actions.at(2);
    m_refresh = actions.at(3);
    m_exit = actions.at(4);

    auto* title = new QLabel(QStringLiteral("重要功能操作密码设置"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setSortOnHeaderClick(true);

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("Cmb"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Txt"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("操作功能名称"), this), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("操作密码："), this), 1, 0);
    fields->addWidget(m_password, 1, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    m_operator = new QLabel(QStringLiteral("操作员：") + app().currentUser.personName, status);
    status->addWidget(m_operator, 1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(toolbar);
    main->addWidget(title);
    main->addWidget(new QLabel(QStringLiteral("已经设置列表："), this));
    main->addWidget(m_grid, 1);
    main->addLayout(fields);
    main->addWidget(new QLabel(QStringLiteral("注：1.操作功能名称只能在下拉框中选择，不能自行设置"), this));
    main->addWidget(
        new QLabel(QStringLiteral("2.给用户操作后，为了确保数据安全，请更改这里的操作密码"), this));
    main->addWidget(status);

    connect(m_add, &QAction::triggered, this, &OperationPasswordRegisterForm::add);
    connect(m_remove, &QAction::triggered, this, &OperationPasswordRegisterForm::remove);
    connect(m_save, &QAction::triggered, this, &OperationPasswordRegisterForm::save);
    connect(m_refresh, &QAction::triggered, this, &OperationPasswordRegisterForm::ResetCzmmForm);
    connect(m_exit, &QAction::triggered, this, &QDialog::reject);
    // Both signals are needed: the arrow keys change the current cell without a click, and a click
    // on the row that is already current changes no cell. The comparison with m_chosenRow lets a
    // move between columns of one row pass, which would otherwise load the row again and empty a
    // password being typed.
    connect(m_grid, &FlexGrid::cellClicked, this, [this](int r, int) { chooseRow(r); });
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) {
        if (r != m_chosenRow) chooseRow(r);
    });

    // An operation chosen or a password typed and not saved.
    m_work = new UnsavedWork(this);
    m_work->watch(m_name);
    m_work->watch(m_password);
    // Pending work can be saved exactly when the 保存 button could be pressed, so a reset form
    // offers nothing to save.
    m_work->canSave = [this] { return m_save->isEnabled(); };
    m_work->save = [this] { return save(); };

    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    resize(640, 460);
    FormSize::centre(this);

    ResetCzmmForm();
}

void OperationPasswordRegisterForm::setToolbar(bool add, bool remove, bool save) {
    m_add->setEnabled(add);
    m_remove->setEnabled(remove);
    m_save->setEnabled(save);
    // 刷新 and 退出 stay usable in each state, which leaves a way out of an entry that was begun.
    m_refresh->setEnabled(true);
    m_exit->setEnabled(true);
}

void OperationPasswordRegisterForm::showName(const QString& name) {
    // The list offers only the guarded operations; a row of another name is still shown
    // (it can be deleted, not saved).
    m_name->clear();
    m_name->addItems(OperationPasswords::names());
    if (!name.isEmpty() && m_name->findText(name) < 0) m_name->addItem(name);
    // Index -1 leaves the box without a choice; currentText is then empty and CheckCzmmInput turns
    // a save down until an operation is picked.
    m_name->setCurrentIndex(name.isEmpty() ? -1 : m_name->findText(name));
}

// QDialog routes the window's close button here too, so the check for unsaved work covers it as
// well as 退出.
void OperationPasswordRegisterForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

// Back to the opening state, with 添加 the only editing action. The name box is enabled again
// because chooseRow locks it.
void OperationPasswordRegisterForm::ResetCzmmForm() {
    if (m_work) m_work->markClean();
    showName(QString());
    m_password->clear();
    m_name->setEnabled(true);
    setToolbar(true, false, false);
    FillCzmmGrid();
    m_mode = ModeNone;
}

void OperationPasswordRegisterForm::FillCzmmGrid() {
    // Rebuilding moves the current cell; that is no choice of a row.
    m_filling = true;
    m_grid->clear();
    m_grid->setFixedRows(1);
    m_grid->setRows(1);
    m_grid->setFormatString(QStringLiteral("^编号|^操作功能名称|^操作密码 "));
    m_grid->setColWidth(0, 1500);
    m_grid->setColWidth(1, 4000);
    m_grid->setColWidth(2, 2500);
    bool ok = false;
    QString err;
    const QList<OperationPasswords::Row> rows = OperationPasswords::list(&ok, &err);
    int n = 0;
    // The numbers count the rows as read, from 1, and are not stored keys. The password column
    // stays empty for each row.
    for (const OperationPasswords::Row& r : rows)
        m_grid->addRow({QString::number(++n), r.name, QString()});
    // The first row is current but not chosen, so that the grid taking the focus
    // chooses nothing; moving to another row does.
    if (m_grid->rows() > 1) m_grid->setCurrentCell(1, 0);
    m_chosenRow = m_grid->row();
    m_filling = false;
    // A failed read is reported once the grid is rebuilt and m_filling is off again, so the form
    // is already in a usable state behind the message.
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

void OperationPasswordRegisterForm::chooseRow(int row) {
    if (m_filling) return;
    m_chosenRow = row;
    // With one fixed row, row 0 is the header. It and rows outside the grid are remembered above
    // but load nothing.
    if (row < m_grid->fixedRows() || row >= m_grid->rows()) return;
    showName(m_grid->textMatrix(row, 1).trimmed());
    m_password->clear();
    // The store finds the entry by its name, so the name is locked: changing it here would send
    // the new password, or the deletion, to another operation.
    m_name->setEnabled(false);
    setToolbar(false, true, true);
    m_mode = ModeModify;
    // This comes after the inputs are filled, so that loading a row does not count as the user's
    // edit.
    m_work->markClean();
}

void OperationPasswordRegisterForm::add() {
    // The reset has to come first, as it would otherwise put ModeNone over ModeAdd and disable 保存
    // again.
    ResetCzmmForm();
    m_mode = ModeAdd;
    setToolbar(false, false, true);
    m_name->setFocus();
}

void OperationPasswordRegisterForm::remove() {
    // SaveCzmmData goes by m_mode, so the mode is ModeDelete just for the call. If the deletion
    // fails the earlier mode returns, and the row still loaded can be saved or deleted as before.
    const int before = m_mode;
    m_mode = ModeDelete;
    if (SaveCzmmData())
        ResetCzmmForm();
    else
        m_mode = before;
}

bool OperationPasswordRegisterForm::save() {
    // Bad input or a failed write returns here with the mode and the typed text kept, so the user
    // can correct them and save again.
    if (!CheckCzmmInput() || !SaveCzmmData()) return false;
    m_mode = ModeNone;
    ResetCzmmForm();
    if (Prompt::question(QStringLiteral("保存成功，是否继续添加下一条记录?"))) add();
    // true tells that the row was written, whatever the answer to the question; add may by then
    // have begun the next entry.
    return true;
}

bool OperationPasswordRegisterForm::CheckCzmmInput() {
    if (m_password->text().trimmed().isEmpty()) {
        Prompt::information(QStringLiteral("操作密码不能为空！"));
        m_password->setFocus();
        return false;
    }
    if (m_name->currentText().trimmed().isEmpty()) {
        Prompt::information(QStringLiteral("操作功能名称不能为空！"));
        m_name->setFocus();
        return false;
    }
    return true;
}

bool OperationPasswordRegisterForm::SaveCzmmData() {
    const QString name = m_name->currentText().trimmed();
    // A deletion passes on the name alone, so it works with the password field empty.
    const QString password = m_password->text().trimmed();
    StoreOutcome r;
    QString failure = QStringLiteral("保存信息出现错误！");
    switch (m_mode) {
    case ModeAdd:
        r = OperationPasswords::add(name, password);
        break;
    case ModeModify:
        r = OperationPasswords::set(name, password);
        break;
    case ModeDelete:
        r = OperationPasswords::remove(name);
        failure = QStringLiteral("删除信息出现错误！");
        break;
    default:
        // In ModeNone there is nothing to write; the call ends without touching the store or
        // showing a message.
        return false;
    }
    return FormParts::showOutcome(r, failure, {.refusal = FormParts::Refusal::Information});
}
