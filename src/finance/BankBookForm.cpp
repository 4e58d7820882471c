/*
 * Builds the bank form's account and movement registers and puts them beside the bank day book.
 * Each register is described by a column table that serves three ways: it declares the list and
 * its inputs, turns stored records into rows, and reads the entry back into a record. A toolbar
 * action goes to the MasterRegisterList, which calls the lambdas given in its Setup, and these
 * call BankStore. Saving, removing and reloading thus all work on what the entry inputs hold. The
 * pages must be built before the first load, because building them creates the lists that the
 * loads fill.
 */
#include "finance/BankBookForm.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/db/Numbering.h"
#include "core/finance/BankStore.h"
#include "dialogs/GeneralChooser.h"
#include "documents/DayBookFrame.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "finance/DayBookPanel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;
using Mode = MasterRegisterList::Mode;

namespace {

// The order matters: declareButtons and wire address the actions by position, so 删除 has to stay at
// 2, 保存 at 3 and 刷新 at 5. A button put in the middle would shift the roles and the connections
// after it.
const QStringList kBar{QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                       QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")};
const QString kEmpty = QStringLiteral("填写项目不能为空！");

// The six buttons of a register by their roles (查询 and 刷新 are always on); 保存 is on only
// while an entry is being added or changed, so that nothing is reported saved that was not.
void declareButtons(MasterRegisterList::Setup& s, const QList<QAction*>& bar) {
    s.buttons[AddRole] = bar[0];
    s.buttons[ModifyRole] = bar[1];
    s.buttons[DeleteRole] = bar[2];
    s.buttons[SaveRole] = bar[3];
    // The first list of each pair names the buttons turned on, the second those turned off.
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    // Nothing is turned off here: a chosen row can be changed and saved or deleted, and a new
    // entry can still be started from it.
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    // This is also the idle state: loadAccounts and loadMovements apply it after each reload,
    // which leaves 添加 as the one role that is on.
    s.afterSave = s.afterDelete = {{AddRole}, {ModifyRole, DeleteRole, SaveRole}};
    s.trimCells = s.trimRequired = true;
}

// A register's toolbar wired to its list: 修改 and 查询 do nothing of their own.
void wire(QObject* form, MasterRegisterList* list, const QList<QAction*>& bar,
          const std::function<void()>& reload) {
    QObject::connect(bar[0], &QAction::triggered, list, &MasterRegisterList::startAdd);
    QObject::connect(bar[2], &QAction::triggered, list, &MasterRegisterList::remove);
    QObject::connect(bar[3], &QAction::triggered, list, &MasterRegisterList::save);
    QObject::connect(bar[5], &QAction::triggered, form, reload);
    // As 修改 triggers nothing, choosing a row is the way into a change, whether by a click or by
    // moving through the list.
    list->chooseOnClick();
    list->chooseOnMove();
}

// The next number for a new record. When none can be had, the reason is shown and the result is an
// empty string, so a caller can't tell from it why the number is missing.
QString newNo(DocKind kind) {
    QString why;
    const auto no = NewDocNo(kind, &why);
    if (!no) Prompt::warning(why);
    return no.value_or(QString());
}

// The stored columns of an account (银行帐户) and of a movement (银行存款表).
const QString kBankNo = QStringLiteral("编号");
// These names are also the keys by which the form finds an input again, as in text(kBankNo) or
// combo(kMoveKind). The number's key is the same in both registers, but each list looks it up
// among its own fields.
const QString kAccount = QStringLiteral("帐户");
const QString kAccountBank = QStringLiteral("开户行");
const QString kBalance = QStringLiteral("帐户余额");
const QString kMoveKind = QStringLiteral("类别");
const QString kMoveAmount = QStringLiteral("金额");
const QString kMoveDate = QStringLiteral("日期");
const QString kMoveAccount = QStringLiteral("银行帐号");
const QString kMoveBank = QStringLiteral("银行名称");
// The stored name says little: 备注1 holds what the money is for or where it came from, while 备注
// below holds the free note.
const QString kMoveUse = QStringLiteral("备注1");
const QString kMoveNote = QStringLiteral("备注");
const QString kMoveSite = QStringLiteral("工地名称");

// An account's columns: listed, entered and read into the record.
RecordColumns<BankStore::Account> accountColumns() {
    const QString table = QStringLiteral("银行帐户");
    HeaderField no = registerField(kBankNo, QStringLiteral("TxtZH(0)"), QStringLiteral("编号"), 0, 0, 0);
    // The number is not typed: nextText supplies it for a new account, and removal uses it as the
    // key of the row. For that reason it is locked and left out of the required fields below.
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField account =
        registerField(kAccount, QStringLiteral("TxtZH(1)"), QStringLiteral("银行帐号"), 0, 2, 1);
    HeaderField bank =
        registerField(kAccountBank, QStringLiteral("TxtZH(2)"), QStringLiteral("银行名称"), 1, 0, 2);
    account.table = bank.table = table;
    HeaderField balance =
        registerField(kBalance, QStringLiteral("TxtZH(3)"), QStringLiteral("期初余额"), 1, 2, 3);
    for (HeaderField* h : {&account, &bank, &balance})
        h->required = kEmpty;
    // The last number given to registerField is the column's place in this list, 0 for 编号 up to 3
    // for the balance. Keep the two in step when a column is added or moved.
    return {{.column = kBankNo,
             .caption = QStringLiteral("^编号"),
             .width = 1500,
             .member = member(&BankStore::Account::no),
             .field = no},
            {.column = kAccount,
             .caption = QStringLiteral("^帐户"),
             .width = 3000,
             .member = member(&BankStore::Account::account),
             .field = account},
            {.column = kAccountBank,
             .caption = QStringLiteral("^银行名称"),
             .width = 2500,
             .member = member(&BankStore::Account::bank),
             .field = bank},
            {.column = kBalance,
             .caption = QStringLiteral("^期初帐户余额"),
             .width = 2500,
             .member = member(&BankStore::Account::balance),
             .field = balance}};
}

// A movement's columns after the list's 序号; the inputs in the order they were always made
// (Tab's) and are checked, laid out three to a row.
RecordColumns<BankStore::Movement> movementColumns(std::function<void(QWidget*)> pickAccount) {
    // In each registerField call below, the numbers are the layout row, the layout column and the
    // place in the list. The amount's 0, 4, 3 puts it in the first row as the third pair of label
    // and input, and in list column 3, after 序号, 编号 and 类别.
    const QString table = QStringLiteral("银行存款表");
    HeaderField no = registerField(kBankNo, QStringLiteral("TxtCQK(0)"), QStringLiteral("编号："), 0, 0, 1);
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField amount =
        registerField(kMoveAmount, QStringLiteral("TxtCQK(1)"), QStringLiteral("金额："), 0, 4, 3);
    amount.required = kEmpty;
    HeaderField bank =
        registerField(kMoveBank, QStringLiteral("TxtCQK(2)"), QStringLiteral("银行名称"), 1, 4, 6);
    bank.required = kEmpty;
    bank.table = table;
    HeaderField use = registerField(kMoveUse, QStringLiteral("TxtCQK(3)"), QStringLiteral("用途："), 2, 0, 7);
    use.labelName = QStringLiteral("Lab");
    use.length = 30;
    HeaderField note =
        registerField(kMoveNote, QStringLiteral("TxtCQK(4)"), QStringLiteral("备注："), 2, 2, 8);
    note.length = 50;
    // A movement is a deposit or a withdrawal, nothing else: any other kind would move money
    // that no book shows.
    HeaderField kind =
        registerField(kMoveKind, QStringLiteral("CmbCQK(0)"), QStringLiteral("类别："), 0, 2, 2);
    kind.kind = HeaderField::Kind::List;
    kind.items = {BankStore::kDeposit, BankStore::kWithdrawal};
    kind.required = kEmpty;
    HeaderField account =
        registerField(kMoveAccount, QStringLiteral("CmbCQK(1)"), QStringLiteral("银行帐号："), 1, 2, 5);
    account.kind = HeaderField::Kind::Combo;
    account.required = kEmpty;
    account.button = QStringLiteral("CmdFind");
    account.rowName = QStringLiteral("AccountRow");
    account.table = table;
    // The fill is a function rather than a finished list, so the account numbers are read when it
    // is called and not when the columns are described.
    account.fill = [] { return std::optional<QStringList>(DayBookFrame::accountNumbers()); };
    // This is empty when the columns are built just to read a record or to make rows, where no
    // picker button is involved.
    account.choose = std::move(pickAccount);
    HeaderField site =
        registerField(kMoveSite, QStringLiteral("CmbCQK(2)"), QStringLiteral("工地名称："), 2, 4, 9);
    site.kind = HeaderField::Kind::Combo;
    site.required = kEmpty;
    site.table = table;
    site.fill = [] { return std::optional<QStringList>(DayBookFrame::siteNames()); };
    // Entering several movements for one site is easier when the site survives clearEntry, so this
    // field opts out of the clearing.
    site.clearedForNext = false;
    HeaderField day =
        registerField(kMoveDate, QStringLiteral("TxtRQ"), QStringLiteral("发生日期："), 1, 0, 4);
    day.kind = HeaderField::Kind::Date;
    day.required = QStringLiteral("发生日期不能为空！");
    day.button = QStringLiteral("DTP");
    day.buttonText = QStringLiteral("...");
    day.rowName = QStringLiteral("DateRow");
    day.role = HeaderField::Role::Date;
    // The running number has no stored column, no record member and no input; loadMovements writes
    // it into the rows. The `entry` values of the other columns follow the order in which the
    // fields are set up above, not the list's order: the date is list column 4 but has entry 8,
    // the last.
    return {{.caption = QStringLiteral("^序号"), .width = 800, .kind = ValueKind::Number},
            {.column = kBankNo,
             .caption = QStringLiteral("^编号"),
             .width = 2500,
             .member = member(&BankStore::Movement::no),
             .field = no,
             .entry = 0},
            {.column = kMoveKind,
             .caption = QStringLiteral("^类别"),
             .width = 2000,
             .member = member(&BankStore::Movement::kind),
             .field = kind,
             .entry = 5},
            {.column = kMoveAmount,
             .caption = QStringLiteral("^金额"),
             .width = 2000,
             .member = member(&BankStore::Movement::amount),
             .field = amount,
             .entry = 1},
            {.column = kMoveDate,
             .caption = QStringLiteral("^日期"),
             .width = 2500,
             .member = storedDay(&BankStore::Movement::date),
             .field = day,
             .entry = 8},
            {.column = kMoveAccount,
             .caption = QStringLiteral("^银行帐户"),
             .width = 2000,
             .member = member(&BankStore::Movement::account),
             .field = account,
             .entry = 6},
            {.column = kMoveBank,
             .caption = QStringLiteral("^银行名称"),
             .width = 2000,
             .member = member(&BankStore::Movement::bank),
             .field = bank,
             .entry = 2},
            {.column = kMoveUse,
             .caption = QStringLiteral("^备注1"),
             .width = 2000,
             .member = member(&BankStore::Movement::use),
             .field = use,
             .entry = 3},
            {.column = kMoveNote,
             .caption = QStringLiteral("^备注"),
             .width = 2000,
             .member = member(&BankStore::Movement::note),
             .field = note,
             .entry = 4},
            {.column = kMoveSite,
             .caption = QStringLiteral("^工地名称"),
             .width = 2000,
             .member = member(&BankStore::Movement::site),
             .field = site,
             .entry = 7}};
}

} // namespace

// The order is fixed by what each step needs: the frame takes the finished pages, the signal needs
// the tab widget the frame returns, and the loads need the lists made by the two build methods.
BankBookForm::BankBookForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("银行帐管理"));
    setWindowTitle(QStringLiteral("银行帐管理"));
    QWidget* accounts = buildAccounts();
    QWidget* movements = buildMovements();
    m_book = new DayBookPanel(DayBook::Book::Bank, this);
    m_tabs =
        DayBookFrame::build(
            this, QStringLiteral("帐户信息登记"),
            {QStringLiteral("银行存款管理"), QStringLiteral("银行存取款管理"), QStringLiteral("银行日记帐")},
            {accounts, movements, m_book},
            {QStringLiteral("帐户信息登记"), QStringLiteral("银行存取款管理"), QStringLiteral("银行日记帐")})
            .tabs;
    // Index 0 is the accounts page, where opening balances are edited, so going back to it makes
    // the day book read its opening again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int t) {
        if (t == 0) m_book->readOpening();
    });
    InputFilters::focusColourAll(this);
    loadAccounts();
    loadMovements();
}

// Makes the accounts page and, on the way, sets m_accounts. The toolbar comes first because it
// fills `bar`, which declareButtons and wire index.
QWidget* BankBookForm::buildAccounts() {
    auto* page = new QWidget(this);
    QList<QAction*> bar;
    QToolBar* toolbar = FormParts::toolbar(page, QStringLiteral("TobarZh"), kBar, &bar, {}, false);
    auto* panel = new QGroupBox(QStringLiteral("银行帐户信息登记"), page);
    auto* g = new QGridLayout(panel);
    auto* grid = new FlexGrid(page);
    grid->setObjectName(QStringLiteral("MSFZH"));
    grid->setSortOnHeaderClick(true);
    auto* v = new QVBoxLayout(page);
    v->addWidget(toolbar);
    v->addWidget(panel);
    v->addWidget(new QLabel(QStringLiteral("帐户信息列表"), page));
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    accountColumns().declaredBy(fieldsOf(BankStore::accountFields())).declare(s);
    s.panel = panel;
    // The number before it is locked, so typing starts at the account.
    s.focusOnAddColumn = kAccount;
    s.nextText = [] { return newNo(DocKind::BankAccount); };
    // The lambdas reach the list through `this` because m_accounts is not set until further down;
    // none of them may run before that. Any mode other than Add is stored as an update of the
    // account whose number the entry shows.
    s.store = [this](Mode m) {
        const BankStore::Account a = accountColumns().read(*m_accounts);
        return m == MasterRegisterList::Add ? BankStore::addAccount(a) : BankStore::updateAccount(a);
    };
    s.remove = [this] { return BankStore::removeAccount(m_accounts->text(kBankNo)); };
    s.refresh = [this] { loadAccounts(); };
    declareButtons(s, bar);
    // The setup is moved into the list here, so whatever belongs in it must be set above this
    // line. Later uses go through m_accounts->setup().
    m_accounts = new MasterRegisterList(grid, std::move(s), this);
    m_accounts->placeFields(g, {grid});
    // A negative opening balance can't be typed: the filter refuses the sign.
    InputFilters::NumKeyOnly(m_accounts->field(kBalance), InputFilters::Sign::Refused,
                             InputFilters::Message::Exclaim);
    wire(this, m_accounts, bar, [this] { loadAccounts(); });
    return page;
}

// Makes the movements page and sets m_movements, in the same order of steps as buildAccounts. What
// it adds is the link between account and bank, the label that follows the kind, and the date
// check.
QWidget* BankBookForm::buildMovements() {
    auto* page = new QWidget(this);
    QList<QAction*> bar;
    QToolBar* toolbar = FormParts::toolbar(page, QStringLiteral("TobarCQK"), kBar, &bar, {}, false);
    auto* panel = new QGroupBox(QStringLiteral("银行存取款登记"), page);
    auto* g = new QGridLayout(panel);
    auto* grid = new FlexGrid(page);
    grid->setObjectName(QStringLiteral("MSFCQK"));
    auto* v = new QVBoxLayout(page);
    v->addWidget(toolbar);
    v->addWidget(panel);
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    movementColumns([this](QWidget*) {
        GeneralChooser::withPick(
            ChooserMode::BankAccount,
            [this](const ChooserPick& p) {
                // The chooser returns account and bank together. Both are set here because setting
                // a combo box from code does not emit `activated`, so the handler further down,
                // which looks up the bank, would not run.
                m_movements->setText(kMoveAccount, p.no);
                m_movements->setText(kMoveBank, p.name);
            },
            {.showAdd = false}, this);
    })
        .declaredBy(fieldsOf(BankStore::movementFields()))
        .declare(s);
    s.panel = panel;
    s.focusOnAddColumn = kMoveSite;
    // The day is a text input, so its content is checked as a date in addition to being required.
    s.check = [this] { return InputFilters::DateTextCheck(m_movements->line(kMoveDate)); };
    s.nextText = [] { return newNo(DocKind::BankMovement); };
    // A chosen row sets the label to suit its kind; any kind but a deposit, an empty one included,
    // gets 用途.
    s.chosen = [this](int) {
        m_movements->fields()
            .label(QStringLiteral("Lab"))
            ->setText(m_movements->text(kMoveKind) == BankStore::kDeposit ? QStringLiteral("资金来源")
                                                                          : QStringLiteral("用途"));
    };
    s.store = [this](Mode m) {
        const BankStore::Movement mv = movementColumns({}).read(*m_movements);
        return m == MasterRegisterList::Add ? BankStore::addMovement(mv) : BankStore::updateMovement(mv);
    };
    s.remove = [this] { return BankStore::removeMovement(m_movements->text(kBankNo)); };
    s.refresh = [this] { loadMovements(); };
    s.continueTitle = MasterDataUi::kAppTitle;
    declareButtons(s, bar);
    m_movements = new MasterRegisterList(grid, std::move(s), this);
    m_movements->placeFields(g, {grid});
    InputFilters::NumKeyOnly(m_movements->field(kMoveAmount), InputFilters::Sign::Refused,
                             InputFilters::Message::Exclaim);
    // currentTextChanged also fires when code changes the box, so kindChanged runs for a row shown
    // in the entry as well as for the user's own choice.
    connect(m_movements->combo(kMoveKind), &QComboBox::currentTextChanged, this, &BankBookForm::kindChanged);
    // An account picked from the box's own list brings its bank, as the chooser does.
    connect(m_movements->combo(kMoveAccount), &QComboBox::activated, this, [this](int i) {
        // An empty result leaves the bank field as it is, so a bank already entered is not wiped
        // when none is found for the account.
        const QString bank = BankStore::bankOf(m_movements->combo(kMoveAccount)->itemText(i));
        if (!bank.isEmpty()) m_movements->setText(kMoveBank, bank);
    });
    wire(this, m_movements, bar, [this] { loadMovements(); });
    return page;
}

// Keeps the label of the use field in line with the kind. A text that is neither kind, such as the
// empty one after clearing, leaves the label unchanged.
void BankBookForm::kindChanged(const QString& kind) {
    QLabel* use = m_movements->fields().label(QStringLiteral("Lab"));
    if (kind == BankStore::kWithdrawal) use->setText(QStringLiteral("用途"));
    if (kind == BankStore::kDeposit) use->setText(QStringLiteral("来源"));
}

// Reads the accounts anew and brings the register back to idle. A failed read is reported, but the
// entry is still cleared and the mode reset, so no half-made change stays open.
void BankBookForm::loadAccounts() {
    bool ok = false;
    QString err;
    m_accounts->load(accountColumns().rows(BankStore::accounts(&ok, &err)));
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
    m_accounts->clearEntry();
    m_accounts->setMode(MasterRegisterList::None);
    m_accounts->apply(m_accounts->setup().afterSave);
}

void BankBookForm::loadMovements() {
    bool ok = false;
    QString err;
    QList<QStringList> rows = movementColumns({}).rows(BankStore::movements(&ok, &err));
    // Column 0 comes without a value because no record member stands behind it. It is numbered by
    // position, so the first row shows 1, and the numbers close up after a deletion.
    for (int r = 0; r < rows.size(); ++r)
        rows[r][0] = QString::number(r + 1);
    m_movements->load(rows);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
    // The site stays for the next movement.
    m_movements->clearEntry();
    m_movements->setMode(MasterRegisterList::None);
    // Setting the mode does not stand in for this step: the buttons are put back to 添加 alone here,
    // as they are after a save.
    m_movements->apply(m_movements->setup().afterSave);
}
