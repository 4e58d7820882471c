#include "finance/BankBookForm.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "db/Numbering.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"
#include "documents/MasterRegister.h"
#include "finance/BankStore.h"
#include "finance/DayBookFrame.h"
#include "finance/DayBookPanel.h"
#include "masterdata/MasterDataUi.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace MasterRegister;
using Mode = MasterRegisterList::Mode;

namespace {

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
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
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
    list->chooseOnClick();
    list->chooseOnMove();
}

QString newNo(DocKind kind) {
    QString why;
    const auto no = NewDocNo(kind, &why);
    if (!no) Prompt::warning(why);
    return no.value_or(QString());
}

QLineEdit* box(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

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
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int t) {
        if (t == 0) m_book->readOpening();
    });
    InputFilters::focusColourAll(this);
    loadAccounts();
    loadMovements();
}

QWidget* BankBookForm::buildAccounts() {
    auto* page = new QWidget(this);
    QList<QAction*> bar;
    QToolBar* toolbar = FormParts::toolbar(page, QStringLiteral("TobarZh"), kBar, &bar, {}, false);
    auto* panel = new QGroupBox(QStringLiteral("银行帐户信息登记"), page);
    auto* g = new QGridLayout(panel);
    const QStringList labels{QStringLiteral("编号"), QStringLiteral("银行帐号"), QStringLiteral("银行名称"),
                             QStringLiteral("期初余额")};
    for (int i = 0; i < 4; ++i) {
        m_zh[i] = box(QStringLiteral("TxtZH(%1)").arg(i), panel);
        g->addWidget(new QLabel(labels[i], panel), i / 2, (i % 2) * 2);
        g->addWidget(m_zh[i], i / 2, (i % 2) * 2 + 1);
    }
    m_zh[0]->setEnabled(false);
    MasterDataUi::limitTo(m_zh[1], QStringLiteral("银行帐户"), QStringLiteral("帐户"));
    MasterDataUi::limitTo(m_zh[2], QStringLiteral("银行帐户"), QStringLiteral("开户行"));
    InputFilters::NumKeyOnly(m_zh[3], InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    auto* grid = new FlexGrid(page);
    grid->setObjectName(QStringLiteral("MSFZH"));
    grid->setSortOnHeaderClick(true);
    auto* v = new QVBoxLayout(page);
    v->addWidget(toolbar);
    v->addWidget(panel);
    v->addWidget(new QLabel(QStringLiteral("帐户信息列表"), page));
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    s.format = QStringLiteral("^编号|^帐户|^银行名称|^期初帐户余额");
    s.widths = {1500, 3000, 2500, 2500};
    s.cells = {{0, m_zh[0]}, {1, m_zh[1]}, {2, m_zh[2]}, {3, m_zh[3]}};
    s.clearOnAdd = {m_zh.begin(), m_zh.end()};
    s.focusOnAdd = m_zh[1];
    s.required = {{m_zh[1], kEmpty}, {m_zh[2], kEmpty}, {m_zh[3], kEmpty}};
    s.adding = [this] { m_zh[0]->setText(newNo(DocKind::BankAccount)); };
    s.store = [this](Mode m) {
        const BankStore::Account a{m_zh[0]->text(), m_zh[1]->text(), m_zh[2]->text(),
                                   Num::val(m_zh[3]->text().trimmed())};
        return m == MasterRegisterList::Add ? BankStore::addAccount(a) : BankStore::updateAccount(a);
    };
    s.remove = [this] { return BankStore::removeAccount(m_zh[0]->text()); };
    s.refresh = [this] { loadAccounts(); };
    declareButtons(s, bar);
    m_accounts = new MasterRegisterList(grid, std::move(s), this);
    wire(this, m_accounts, bar, [this] { loadAccounts(); });
    return page;
}

QWidget* BankBookForm::buildMovements() {
    auto* page = new QWidget(this);
    QList<QAction*> bar;
    QToolBar* toolbar = FormParts::toolbar(page, QStringLiteral("TobarCQK"), kBar, &bar, {}, false);
    auto* panel = new QGroupBox(QStringLiteral("银行存取款登记"), page);
    auto* g = new QGridLayout(panel);
    for (int i = 0; i < 5; ++i)
        m_cqk[i] = box(QStringLiteral("TxtCQK(%1)").arg(i), panel);
    for (int i = 0; i < 3; ++i) {
        m_cmb[i] = new QComboBox(panel);
        m_cmb[i]->setObjectName(QStringLiteral("CmbCQK(%1)").arg(i));
        m_cmb[i]->setEditable(i > 0);
    }
    // A movement is a deposit or a withdrawal, nothing else: any other kind would move money
    // that no book shows.
    m_cmb[0]->addItems({BankStore::kDeposit, BankStore::kWithdrawal});
    m_cmb[0]->setCurrentIndex(-1);
    DayBookFrame::refillOnEntry(m_cmb[1], DayBookFrame::accountNumbers);
    DayBookFrame::refillOnEntry(m_cmb[2], DayBookFrame::siteNames);
    m_date = box(QStringLiteral("TxtRQ"), panel);
    m_cqk[0]->setEnabled(false);
    m_cqk[3]->setMaxLength(30);
    m_cqk[4]->setMaxLength(50);
    MasterDataUi::limitTo(m_cqk[2], QStringLiteral("银行存款表"), QStringLiteral("银行名称"));
    MasterDataUi::limitTo(m_cmb[1]->lineEdit(), QStringLiteral("银行存款表"), QStringLiteral("银行帐号"));
    MasterDataUi::limitTo(m_cmb[2]->lineEdit(), QStringLiteral("银行存款表"), QStringLiteral("工地名称"));
    InputFilters::NumKeyOnly(m_cqk[1], InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    auto* find = new QToolButton(panel);
    find->setObjectName(QStringLiteral("CmdFind"));
    find->setText(QStringLiteral("…"));
    connect(find, &QToolButton::clicked, this, [this] {
        const auto p = GeneralChooser::choose(ChooserMode::BankAccount, {.showAdd = false}, this);
        m_cmb[1]->setEditText(p ? p->no : QString());
        m_cqk[2]->setText(p ? p->name : QString());
    });
    m_useLabel = new QLabel(QStringLiteral("用途："), panel);
    m_useLabel->setObjectName(QStringLiteral("Lab"));
    connect(m_cmb[0], &QComboBox::currentTextChanged, this, &BankBookForm::kindChanged);
    const QList<std::pair<QString, QWidget*>> fields{
        {QStringLiteral("编号："), m_cqk[0]},
        {QStringLiteral("类别："), m_cmb[0]},
        {QStringLiteral("金额："), m_cqk[1]},
        {QStringLiteral("发生日期："),
         DialogWidgets::strip(
             QStringLiteral("DateRow"), panel,
             {{m_date, 1}, {DialogWidgets::datePickButton(QStringLiteral("DTP"), m_date, panel), 0}})},
        {QStringLiteral("银行帐号："),
         DialogWidgets::strip(QStringLiteral("AccountRow"), panel, {{m_cmb[1], 1}, {find, 0}})},
        {QStringLiteral("银行名称"), m_cqk[2]},
        {QString(), m_cqk[3]},
        {QStringLiteral("备注："), m_cqk[4]},
        {QStringLiteral("工地名称："), m_cmb[2]}};
    for (int i = 0; i < fields.size(); ++i) {
        g->addWidget(fields[i].first.isEmpty() ? m_useLabel : new QLabel(fields[i].first, panel), i / 3,
                     (i % 3) * 2);
        g->addWidget(fields[i].second, i / 3, (i % 3) * 2 + 1);
    }
    auto* grid = new FlexGrid(page);
    grid->setObjectName(QStringLiteral("MSFCQK"));
    auto* v = new QVBoxLayout(page);
    v->addWidget(toolbar);
    v->addWidget(panel);
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    s.format = QStringLiteral("^序号|^编号|^类别|^金额|^日期|^银行帐户|^银行名称|^备注1|^备注|^工地名称");
    s.widths = {800, 2500, 2000, 2000, 2500, 2000, 2000, 2000, 2000, 2000};
    s.cells = {{1, m_cqk[0]}, {2, m_cmb[0]}, {3, m_cqk[1]}, {4, m_date},  {5, m_cmb[1]},
               {6, m_cqk[2]}, {7, m_cqk[3]}, {8, m_cqk[4]}, {9, m_cmb[2]}};
    s.clearOnAdd = {m_cqk[0], m_cqk[1], m_cqk[2], m_cqk[3], m_cqk[4], m_cmb[0], m_cmb[1], m_date};
    s.focusOnAdd = m_cmb[2];
    s.required = {{m_cqk[1], kEmpty}, {m_cqk[2], kEmpty}, {m_cmb[0], kEmpty},
                  {m_cmb[1], kEmpty}, {m_cmb[2], kEmpty}, {m_date, QStringLiteral("发生日期不能为空！")}};
    s.check = [this] { return InputFilters::DateTextCheck(m_date); };
    s.adding = [this] {
        m_date->setText(DateUtil::shortDate(Clock::today()));
        m_cqk[0]->setText(newNo(DocKind::BankMovement));
    };
    s.chosen = [this](int) {
        m_useLabel->setText(m_cmb[0]->currentText() == BankStore::kDeposit ? QStringLiteral("资金来源")
                                                                           : QStringLiteral("用途"));
    };
    s.store = [this](Mode m) {
        const BankStore::Movement mv{m_cqk[0]->text(),
                                     m_cmb[0]->currentText(),
                                     Num::val(m_cqk[1]->text().trimmed()),
                                     DateUtil::toDbDate(m_date->text().trimmed()),
                                     m_cmb[1]->currentText(),
                                     m_cqk[2]->text(),
                                     m_cqk[3]->text(),
                                     m_cqk[4]->text(),
                                     m_cmb[2]->currentText()};
        return m == MasterRegisterList::Add ? BankStore::addMovement(mv) : BankStore::updateMovement(mv);
    };
    s.remove = [this] { return BankStore::removeMovement(m_cqk[0]->text()); };
    s.refresh = [this] { loadMovements(); };
    s.continueTitle = MasterDataUi::kAppTitle;
    declareButtons(s, bar);
    m_movements = new MasterRegisterList(grid, std::move(s), this);
    wire(this, m_movements, bar, [this] { loadMovements(); });
    return page;
}

void BankBookForm::kindChanged(const QString& kind) {
    if (kind == BankStore::kWithdrawal) m_useLabel->setText(QStringLiteral("用途"));
    if (kind == BankStore::kDeposit) m_useLabel->setText(QStringLiteral("来源"));
}

void BankBookForm::loadAccounts() {
    bool ok = false;
    QString err;
    QList<QStringList> rows;
    for (const BankStore::Account& a : BankStore::accounts(&ok, &err))
        rows.append({a.no, a.account, a.bank, Num::text15(a.balance)});
    m_accounts->load(rows);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
    for (QLineEdit* e : m_zh)
        e->clear();
    m_accounts->setMode(MasterRegisterList::None);
    m_accounts->apply(m_accounts->setup().afterSave);
}

void BankBookForm::loadMovements() {
    bool ok = false;
    QString err;
    QList<QStringList> rows;
    for (const BankStore::Movement& m : BankStore::movements(&ok, &err))
        rows.append({QString::number(rows.size() + 1), m.no, m.kind, Num::text15(m.amount), m.date, m.account,
                     m.bank, m.use, m.note, m.site});
    m_movements->load(rows);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
    for (QLineEdit* e : m_cqk)
        e->clear();
    m_date->clear();
    m_cmb[0]->setCurrentIndex(-1);
    m_cmb[1]->setEditText(QString());
    m_movements->setMode(MasterRegisterList::None);
    m_movements->apply(m_movements->setup().afterSave);
}
