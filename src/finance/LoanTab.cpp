/*
 * Builds and runs one entry tab, for loans or for repayments, over a toolbar, a panel of fields
 * and a list. The tab describes its fields and columns and hands them to MasterRegisterList with a
 * set of callbacks; that list object holds the edit mode and the field values, and the callbacks
 * pass checking, saving, deleting and numbering on to Loans. The kind fixed at construction
 * chooses field names, captions and choices throughout. The tab starts in the state reset gives
 * it, with no record shown, and the toolbar's enabled buttons follow the mode from there.
 */
#include "finance/LoanTab.h"

#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/documents/DocSpec.h"
#include "core/documents/ListStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/SiteFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using LoanKind = Loans::DocKind;
using FieldKind = HeaderField::Kind;
// The one payment method for which methodChosen switches the bank fields off; it is also offered
// first in the method list.
const QString kLoanCash = QStringLiteral("现金");
const QString kFill = QStringLiteral("填写项目不能为空！");

// The stored columns both tables share; the kind's own are its word (借款 / 还款) and a suffix.
const QString kLoanNo = QStringLiteral("编号");
const QString kLoanDate = QStringLiteral("日期");
const QString kLoanWords = QStringLiteral("大写");
const QString kLoanHandler = QStringLiteral("经办人");
const QString kLoanSite = QStringLiteral("工地名称");
const QString kLoanNote = QStringLiteral("备注");
const QString kLoanBank = QStringLiteral("银行");
const QString kLoanAccount = QStringLiteral("银行帐号");

// The list's columns; the kind's own are titled by its word (借款 / 还款).
QList<ListColumn> loanColumns(LoanKind d, const QString& word) {
    const bool loan = d == LoanKind::Loan;
    const QString w = QStringLiteral("^") + word;
    return withFieldKinds({{QStringLiteral("^编号"), 1500},
                           {w + QStringLiteral("日期"), 2000},
                           {w + QStringLiteral("类别"), 1800},
                           {w + QStringLiteral("人"), loan ? 2000 : 2500},
                           {w + QStringLiteral("金额"), loan ? 2500 : 1500, word + QStringLiteral("金额")},
                           {QStringLiteral("^大写"), loan ? 1500 : 1800},
                           {w + QStringLiteral("方式"), loan ? 1800 : 1500},
                           {QStringLiteral("^经办人"), 1800},
                           {QStringLiteral("^工地名称"), 1800},
                           {QStringLiteral("^备注"), 2000},
                           {QStringLiteral("^银行"), 1800},
                           {QStringLiteral("^银行帐号"), 2000}},
                          fieldsOf(Loans::fields(d)));
}

// The tab's fields in Tab's order, each with the list column it shows; all emptied on 添加.
QList<HeaderField> loanFields(LoanKind d, const QString& word) {
    const bool loan = d == LoanKind::Loan;
    const QString t = loan ? QStringLiteral("JK") : QStringLiteral("HK");
    const QString table = Loans::table(d);
    // Builds the control names: index 1 gives "TxtJK(1)" on the loan tab and "TxtHK(1)" on the
    // repayment tab.
    auto txt = [&](int i) { return QStringLiteral("Txt%1(%2)").arg(t).arg(i); };
    auto cmb = [&](int i) { return QStringLiteral("Cmb%1(%2)").arg(t).arg(i); };
    HeaderField no = registerField(kLoanNo, txt(0), word + QStringLiteral("编号："), 0, 4, 0);
    no.role = HeaderField::Role::Number;
    HeaderField kind = registerField(word + QStringLiteral("类别"), cmb(0), word + QStringLiteral("类别"), 1,
                                     0, 2, FieldKind::List);
    // These words are what gets stored, and Loans::check accepts no others, so both places must
    // change together. debtChange and the ledger entry also branch on them.
    kind.items = loan ? QStringList{QStringLiteral("借出"), QStringLiteral("借入")}
                      : QStringList{QStringLiteral("收入"), QStringLiteral("付款")};
    HeaderField day =
        registerField(kLoanDate, QStringLiteral("DTP") + t, word + QStringLiteral("日期"), 1, 2, 1);
    day.role = HeaderField::Role::Date;
    day.make = [](QWidget* panel) { return new ContractDateBox(panel); };
    HeaderField person = registerField(word + QStringLiteral("人"), cmb(1), word + QStringLiteral("人"), 1, 4,
                                       3, FieldKind::Combo);
    // The constructor looks the label up by this same name to change its caption later, so the two
    // must stay equal.
    person.labelName = loan ? QStringLiteral("Lab") : QStringLiteral("Label5(0)");
    HeaderField amount =
        registerField(word + QStringLiteral("金额"), txt(1), word + QStringLiteral("金额"), 2, 0, 4);
    HeaderField words = registerField(kLoanWords, txt(2), QStringLiteral("大写"), 2, 2, 5);
    words.span = 3;
    // The words are derived from the amount by the constructor's textChanged handler, so they are
    // not typed.
    words.readOnly = true;
    HeaderField method = registerField(word + QStringLiteral("方式"), cmb(2), word + QStringLiteral("方式"),
                                       3, 0, 6, FieldKind::Combo);
    method.items = {kLoanCash, QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")};
    HeaderField bank =
        registerField(kLoanBank, loan ? QStringLiteral("CmbJkBank") : QStringLiteral("CmbHkBank"),
                      QStringLiteral("银行"), 4, 0, 10, FieldKind::Combo);
    // The constructor and methodChosen find the bank button by these names.
    bank.button = loan ? QStringLiteral("CmdFind") : QStringLiteral("Cmbfindbank");
    HeaderField account =
        registerField(kLoanAccount, loan ? QStringLiteral("TxtJkBankNo") : QStringLiteral("TxtHkBankNo"),
                      QStringLiteral("银行帐号"), 4, 3, 11);
    account.span = 2;
    HeaderField note = registerField(kLoanNote, txt(3), QStringLiteral("备注："), 5, 0, 9);
    note.span = 5;
    // The list below takes copies of these fields, so the table has to be set before it is built.
    for (HeaderField* h : {&no, &amount, &words, &note})
        h->table = table;
    QList<HeaderField> f{
        no,
        kind,
        day,
        person,
        amount,
        words,
        method,
        registerField(kLoanHandler, cmb(3), QStringLiteral("经办人"), 3, 2, 7, FieldKind::Combo),
        registerField(kLoanSite, cmb(4), QStringLiteral("工地名称"), 3, 4, 8, FieldKind::Combo),
        bank,
        account,
        note};
    // 保存 needs the whole record but its number, bank and remark.
    for (HeaderField& h : f)
        if (h.column != kLoanNo && h.column != kLoanDate && h.column != kLoanBank &&
            h.column != kLoanAccount && h.column != kLoanNote)
            h.required = kFill;
    return f;
}

// Turns the store's bool and error text into the outcome that the save and remove callbacks
// return.
StoreOutcome loanOutcome(bool ok, const QString& err) {
    return ok ? StoreOutcome::success() : StoreOutcome::fail(err);
}

} // namespace

// The order matters: the bar, panel and grid come first, then the setup that refers to them, then
// m_list, and only after that the lookups and connections that go through m_list.
LoanTab::LoanTab(Loans::DocKind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    const QString t = loan() ? QStringLiteral("JK") : QStringLiteral("HK");
    // Captions and handlers are matched by position, so a button added to one list needs an entry
    // at the same place in the other.
    m_bar = ContractParts::toolbar(
        this, QStringLiteral("Tobar") + t,
        {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
         QStringLiteral("查询"), QStringLiteral("刷新")},
        {[this] { add(); }, {}, [this] { remove(); }, [this] { save(); }, {}, [this] { refresh(); }});
    auto* panel = new QWidget(this);
    panel->setObjectName(loan() ? QStringLiteral("Picture1(1)") : QStringLiteral("Picture1(0)"));
    auto* g = new QGridLayout(panel);
    const QList<ListColumn> columns = loanColumns(kind, word());
    auto* grid = ContractParts::grid(this, QStringLiteral("MSF") + t, columns, false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_bar);
    v->addWidget(panel);
    v->addWidget(new QLabel(word() + QStringLiteral("列表："), this));
    v->addWidget(grid, 1);

    MasterRegisterList::Setup s;
    s.fields = loanFields(kind, word());
    s.panel = panel;
    s.columns(columns);
    s.trimCells = true;
    // When no number can be made the user is told why and the box gets an empty text; the prepare
    // step below then refuses to save.
    s.nextText = [this] {
        QString why;
        const auto no = Loans::newNo(m_kind, &why);
        if (!no) Prompt::failure(QStringLiteral("无法生成新的编号！"), why);
        return no.value_or(QString());
    };
    // A new record starts with the current user as handler, which can still be changed, and with
    // the cursor in the category, the first thing to choose.
    s.adding = [this] {
        FormParts::switchButtons(m_bar->actions(), {u"保存", u"查询", u"刷新"}, {u"添加", u"修改", u"删除"});
        m_list->setText(kLoanHandler, app().currentUser.personName);
        m_list->field(word() + QStringLiteral("类别"))->setFocus();
    };
    // With a record shown every button is enabled. The person's caption depends on the category
    // just loaded, so it is set again here.
    s.chosen = [this](int) {
        FormParts::switchButtons(m_bar->actions(), {u"添加", u"修改", u"删除", u"保存", u"查询", u"刷新"});
        showPersonLabel();
    };
    // With no record begun or shown (after 刷新) the number box is empty: it is said so.
    s.prepare = [this] {
        if (!m_list->text(kLoanNo).isEmpty() && m_list->mode() != MasterRegisterList::None) return true;
        Prompt::message(QStringLiteral("编号不能为空！"));
        m_list->field(kLoanNo)->setFocus();
        return false;
    };
    // Checks before the store is called, so that a plain input mistake gets a simple message;
    // Loans::save runs the same check again for itself.
    s.check = [this] {
        const QString why = Loans::check(m_kind, record());
        if (!why.isEmpty()) Prompt::message(why);
        return why.isEmpty();
    };
    s.store = [this](MasterRegisterList::Mode m) {
        QString err;
        // Add mode inserts and refuses a number already in the table; any other mode rewrites the
        // stored record with that number.
        const bool ok = Loans::save(m_kind, record(), m == MasterRegisterList::Add, &err);
        return loanOutcome(ok, err);
    };
    // The print question comes only after a successful save, because print reads the record back
    // from the table.
    s.tellSaved = [this](const StoreOutcome& r) {
        if (!r) {
            Prompt::failure(QStringLiteral("保存信息出现错误！"), r.message);
            return false;
        }
        if (Prompt::question(QStringLiteral("是否打印单据"))) print(record());
        return true;
    };
    s.remove = [this] {
        QString err;
        // The number in the box identifies the record; Loans::remove reads the rest from the
        // table, so unsaved edits in the other fields do not affect what is undone.
        const bool ok = Loans::remove(m_kind, m_list->text(kLoanNo), &err);
        return loanOutcome(ok, err);
    };
    // A failed delete leaves the record shown and in change mode.
    s.tellRemoved = [](const StoreOutcome& r) {
        if (!r) Prompt::failure(QStringLiteral("删除信息出现错误！"), r.message);
        return r.ok;
    };
    s.refresh = [this] { reset(); };
    s.askContinue = false;
    // The callbacks reach the list through m_list, so they can only run once this assignment is
    // done. The setup is moved away here and must not be used below.
    m_list = new MasterRegisterList(grid, std::move(s), this);
    m_list->placeFields(g, {grid});
    m_personLabel = m_list->fields().label(loan() ? QStringLiteral("Lab") : QStringLiteral("Label5(0)"));
    FormParts::readOnlyBox(m_list->line(kLoanNo)); // given by the numbering, never typed

    QLineEdit* amount = m_list->line(word() + QStringLiteral("金额"));
    InputFilters::NumKeyOnly(amount, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    // the words always follow the amount
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& a) {
        // textChanged fires for text set by code as well as for typing, so the words are worked
        // out again whenever the amount's text changes. An empty amount empties them.
        m_list->setText(kLoanWords, a.trimmed().isEmpty() ? QString() : AmountInWords(Num::moneyOf(a)));
    });
    // activated fires only when the user picks an entry, not when code sets one. Showing a record
    // therefore does not refill the person list, and the chosen callback sets the caption itself.
    connect(m_list->combo(word() + QStringLiteral("类别")), &QComboBox::activated, this,
            &LoanTab::categoryChosen);
    connect(m_list->combo(word() + QStringLiteral("方式")), &QComboBox::activated, this,
            &LoanTab::methodChosen);
    QToolButton* find =
        m_list->fields().button(loan() ? QStringLiteral("CmdFind") : QStringLiteral("Cmbfindbank"));
    connect(find, &QToolButton::clicked, this,
            [this] { GeneralChooser::pickBankInto(m_list->field(kLoanBank), m_list->field(kLoanAccount)); });
    m_list->chooseOnClick();
    m_list->chooseOnMove();
    new SiteFields({.site = m_list->combo(kLoanSite)},
                   {.noSite = {}, .siteGetsFocus = false, .listSites = true}, this);
    // Repayments offer the borrowers from the start, whatever the category; the loan tab's choices
    // depend on the category and are filled by categoryChosen.
    if (!loan()) FillCombo(m_list->combo(word() + QStringLiteral("人")), Loans::borrowers());
    // Comes last because it uses the list, its fields and the toolbar.
    reset();
}

QString LoanTab::word() const {
    return loan() ? QStringLiteral("借款") : QStringLiteral("还款");
}

Loans::Record LoanTab::record() const {
    return Loans::recordOf(m_kind, m_list->record());
}

// Fills the list from the table and leaves no record selected.
void LoanTab::reload() {
    QList<QStringList> rows;
    QList<int> red;
    for (const Loans::ListRow& r : Loans::listRows(m_kind)) {
        // Grid rows count from 1 below the heading: for the third record two rows are already
        // gathered, so it is noted as row 3. The colouring waits until load has put the rows in
        // the grid.
        if (r.marked) red << int(rows.size()) + 1;
        rows << r.cells;
    }
    m_list->load(rows);
    for (int r : red)
        SetGridRowRed(r, m_list->grid());
    // The list chooses a record when the current row moves, so the grid is kept quiet while the
    // row goes back to the heading; otherwise this move could count as the user's choice.
    const QSignalBlocker quiet(m_list->grid());
    m_list->grid()->setRow(0);
    m_list->takeCurrentRow();
}

// Returns to the state without a record: mode and fields are cleared first, then the list is read
// again, and only 添加, 查询 and 刷新 stay enabled.
void LoanTab::reset() {
    m_list->setMode(MasterRegisterList::None);
    m_list->fields().clear();
    reload();
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"查询", u"刷新"}, {u"修改", u"删除", u"保存"});
}

void LoanTab::add() {
    m_list->startAdd();
}

// Differs from reset only in leaving 保存 enabled. Pressing it then reaches the prepare callback,
// which reports the empty number.
void LoanTab::refresh() {
    reset();
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"保存", u"查询", u"刷新"}, {u"修改", u"删除"});
}

bool LoanTab::save() {
    return m_list->save();
}

bool LoanTab::remove() {
    // Only a record chosen from the list can be deleted; with none shown, or while one is being
    // added, nothing is asked and nothing happens.
    if (m_list->mode() != MasterRegisterList::Change) return false;
    if (!Prompt::question(QStringLiteral("您确认要删除该条记录吗！"))) return false;
    return m_list->remove();
}

// Reads the record back by its number, since saving trims the texts and rounds the amount and the
// fields may differ from the row. If it cannot be read, nothing is printed.
void LoanTab::print(const Loans::Record& saved) {
    // the document shows the record as it was stored, its words among them
    const auto stored = Loans::load(m_kind, saved.no.trimmed());
    if (!stored) return;
    const QString p = word();
    // The keys are the table's column names, so the category, person, amount and method keys begin
    // with 借款 or 还款 according to the tab.
    const QVariantMap row{{QStringLiteral("编号"), stored->no},
                          {QStringLiteral("日期"), stored->date},
                          {p + QStringLiteral("类别"), stored->kind},
                          {p + QStringLiteral("人"), stored->person},
                          {p + QStringLiteral("金额"), stored->amount.toDouble()},
                          {QStringLiteral("大写"), stored->words},
                          {p + QStringLiteral("方式"), stored->method},
                          {QStringLiteral("经办人"), stored->handler},
                          {QStringLiteral("工地名称"), stored->site},
                          {QStringLiteral("备注"), stored->note}};
    OpenReport(loan() ? QStringLiteral("jkd") : QStringLiteral("hkd"),
               ReportData({row}, {}, printedKinds(Loans::fields(m_kind))), {},
               ReportOptions().askPaper().parent(this));
}

void LoanTab::showRow(int row) {
    m_list->choose(row);
}

// The other party is called 借款对象 for 借入 and 还款对象 for 付款; any other category, an empty one
// included, keeps the usual 借款人 or 还款人.
void LoanTab::showPersonLabel() {
    const QString kind = m_list->text(word() + QStringLiteral("类别"));
    m_personLabel->setText(
        loan() ? (kind == QStringLiteral("借入") ? QStringLiteral("借款对象") : QStringLiteral("借款人"))
               : (kind == QStringLiteral("付款") ? QStringLiteral("还款对象") : QStringLiteral("还款人")));
}

// On the loan tab 借出 offers the staff, whose balance the loan will raise, while 借入 changes no
// staff balance and gets an empty list. Repayments read the borrowers again at each choice.
void LoanTab::categoryChosen() {
    showPersonLabel();
    QComboBox* person = m_list->combo(word() + QStringLiteral("人"));
    if (!loan())
        FillCombo(person, Loans::borrowers());
    else if (m_list->text(word() + QStringLiteral("类别")).trimmed() == QStringLiteral("借入"))
        FieldAccess::refill(person, {});
    else
        FillCombo(person, ListStore::staff());
}

// Cash needs no bank, so the bank, the account and the button that finds them are switched
// together; any other method, even an empty one, enables them.
void LoanTab::methodChosen() {
    const bool bank = m_list->text(word() + QStringLiteral("方式")).trimmed() != kLoanCash;
    m_list->field(kLoanBank)->setEnabled(bank);
    m_list->field(kLoanAccount)->setEnabled(bank);
    m_list->fields()
        .button(loan() ? QStringLiteral("CmdFind") : QStringLiteral("Cmbfindbank"))
        ->setEnabled(bank);
}
