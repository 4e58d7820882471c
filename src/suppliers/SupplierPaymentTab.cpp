/*
 * Registers payments to suppliers and holds an entered amount to what is still payable. One column
 * table describes both the history grid and the inputs, and the list built on it calls back for
 * the number, the check, the store and the removal. Entering the amount box computes the bound
 * and, for a new payment, offers it; leaving the box compares the amount with that bound, which is
 * kept in between. Supplier, kind and method therefore have to be filled before the amount, and a
 * prepayment has no bound. A payment can be printed as a voucher after saving or from the toolbar.
 */
#include "suppliers/SupplierPaymentTab.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/documents/ListStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "dialogs/GeneralChooser.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ContractParts;
using MasterRegister::member;
namespace S = SupplierStore;
using Kind = HeaderField::Kind;

namespace {

// Shared by the required inputs and propose(), so the user reads one wording whether the gap shows
// on saving or on entering the amount.
const QString kIncomplete = QStringLiteral("请把信息填写完整！");

using Payment = S::Payment;
namespace P = Col::SupplierPayment;

// An input of the payment; emptied for the next payment unless it is the site, the kind or the
// method, which a new payment keeps from the one before.
HeaderField entry(const ColumnName& column, const QString& name, const char* label, int row, int col,
                  Kind kind = Kind::Text) {
    HeaderField f = registerField({}, name, QString::fromUtf8(label), row, col, -1, kind);
    const QString c = column;
    f.clearedForNext = c != P::site.name() && c != P::kind.name() && c != P::method.name();
    return f;
}

// The history, the inputs (the site first) and the payment they show.
const RecordColumns<Payment>& paymentColumns() {
    // Built once, on the first call, and shared from then on by the setup, the loading and the
    // reading of the list.
    static const RecordColumns<Payment> columns = [] {
        HeaderField site = entry(P::site, QStringLiteral("CmbFK(4)"), "工地名称：", 0, 0, Kind::Combo);
        // The sites come from the store through a function, unlike the fixed texts of the kind and
        // the method below.
        site.fill = [] { return ListStore::sites(); };
        HeaderField no = entry(P::no, QStringLiteral("TxtFK(0)"), "机器编号:", 0, 2);
        // Locked, since a change and a removal find the payment by this number.
        no.role = HeaderField::Role::Number;
        no.locked = true;
        HeaderField supplier =
            entry(P::supplier, QStringLiteral("CmbFK(1)"), "供应商名称：", 1, 0, Kind::Combo);
        supplier.required = kIncomplete;
        // Its arrow lists what the chooser beside it lists: every supplier.
        supplier.fill = [] { return S::supplierNames(); };
        supplier.button = QStringLiteral("CmdFkGys");
        supplier.choose = GeneralChooser::pickerFor(ChooserMode::AnySupplier, {QStringLiteral("供应商选取")});
        HeaderField kind = entry(P::kind, QStringLiteral("CmbFK(3)"), "付款类别", 1, 2, Kind::Combo);
        // propose() and cap() compare with the text 预付 to leave a prepayment unbounded, so a new
        // wording here has to be made there too.
        kind.items = {QStringLiteral("应付"), QStringLiteral("预付")};
        HeaderField method = entry(P::method, QStringLiteral("CmbFK(2)"), "付款方式:", 2, 0, Kind::Combo);
        // methodChosen() knows 现金 by its text; any other method opens the bank inputs.
        method.items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                        QStringLiteral("网银")};
        method.required = kIncomplete;
        HeaderField amount = entry(P::amount, QStringLiteral("TxtFK(1)"), "支取金额:", 2, 2);
        amount.required = QStringLiteral("支取金额不能为空！");
        amount.numeric = true;
        HeaderField words = entry(P::words, QStringLiteral("TxtFK(2)"), "大写:", 3, 0);
        words.span = 3;
        // Not for typing: the constructor derives the words from the amount whenever its text
        // changes, and would overwrite them.
        words.readOnly = true;
        HeaderField bank = entry(P::bank, QStringLiteral("TxtFK(3)"), "银行:", 4, 0);
        // The button is looked up by this name twice: in the constructor, which connects it to the
        // bank account chooser, and in methodChosen().
        bank.button = QStringLiteral("CmdFind");
        HeaderField day = entry(P::date, QStringLiteral("DTPFK"), "发生日期：", 5, 2);
        day.required = QStringLiteral("支取日期不能为空！");
        day.role = HeaderField::Role::Date;
        day.make = [](QWidget* panel) { return new ContractDateBox(panel); };
        HeaderField note = entry(P::note, QStringLiteral("TxtFK(6)"), "备注：", 6, 0);
        note.span = 3;
        note.length = 150;
        // The rows stand in the order of the history's columns, while .entry numbers the inputs on
        // their own: the site is the last column shown but input 0, the date the second column but
        // input 10.
        return RecordColumns<Payment>{
            {.column = P::no,
             .caption = QStringLiteral("^编号"),
             .width = 1000,
             .member = member(&Payment::no),
             .field = no,
             .entry = 1},
            {.column = P::date,
             .caption = QStringLiteral("^发生日期"),
             .width = 1200,
             .member = member(&Payment::date),
             .field = day,
             .entry = 10},
            {.column = P::supplier,
             .caption = QStringLiteral("^供应商"),
             .width = 1600,
             .member = member(&Payment::supplier),
             .field = supplier,
             .entry = 2},
            {.column = P::method,
             .caption = QStringLiteral("^类别"),
             .width = 1200,
             .member = member(&Payment::method),
             .field = method,
             .entry = 4},
            {.column = P::amount,
             .caption = QStringLiteral("^支取金额"),
             .width = 1800,
             .member = member(&Payment::amount),
             .field = amount,
             .entry = 5},
            {.column = P::words,
             .caption = QStringLiteral("^大写"),
             .width = 2000,
             .member = member(&Payment::words),
             .field = words,
             .entry = 6},
            {.column = P::bank,
             .caption = QStringLiteral("^银行"),
             .width = 1800,
             .member = member(&Payment::bank),
             .field = bank,
             .entry = 7},
            {.column = P::account,
             .caption = QStringLiteral("^银行帐号"),
             .width = 2000,
             .member = member(&Payment::account),
             .field = entry(P::account, QStringLiteral("TxtFK(4)"), "银行帐号:", 4, 2),
             .entry = 8},
            {.column = P::bill,
             .caption = QStringLiteral("^票据号码"),
             .width = 1600,
             .member = member(&Payment::bill),
             .field = entry(P::bill, QStringLiteral("TxtFK(5)"), "票据编号:", 5, 0),
             .entry = 9},
            {.column = P::note,
             .caption = QStringLiteral("^备注"),
             .width = 1500,
             .member = member(&Payment::note),
             .field = note,
             .entry = 11},
            {.column = P::kind,
             .caption = QStringLiteral("^付款类别"),
             .width = 2000,
             .member = member(&Payment::kind),
             .field = kind,
             .entry = 3},
            {.column = P::site,
             .caption = QStringLiteral("^工地名称"),
             .width = 1800,
             .member = member(&Payment::site),
             .field = site,
             .entry = 0},
            // Carried with the tab, never shown.
            {.field = HeaderField{.name = QStringLiteral("CmbFK(0)"),
                                  .kind = Kind::List,
                                  .row = 7,
                                  .hidden = true,
                                  .clearedForNext = true},
             .entry = 12}}
            .declaredBy(fieldsOf(S::paymentFields()));
    }();
    return columns;
}

} // namespace

// Sets up the toolbar, the inputs and the history, then the list that joins them. The callbacks
// use m_list when they run, not when they are written, but refresh() uses it at once and so has to
// come last.
SupplierPaymentTab::SupplierPaymentTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    m_bar = toolbar(this, QStringLiteral("TobarFK"),
                    {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                     QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                     QStringLiteral("预览")},
                    {[this] { m_list->startAdd(); },
                     {},
                     [this] { remove(); },
                     [this] { m_list->save(); },
                     [this] { refresh(); },
                     [this] { refresh(); },
                     [this] { preview(); }});
    v->addWidget(m_bar);
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商付款登记"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    v->addWidget(box);
    v->addWidget(new QLabel(QStringLiteral("供应商付款历史记录"), this));
    FlexGrid* history =
        grid(this, QStringLiteral("MSFFK"), paymentColumns().format(), paymentColumns().widths());
    v->addWidget(history, 1);
    for (const char* note : {"注：1.当添加一个供应商付款时，支取金额将自动显示该供应商可付款的金额。",
                             "供应商可付款的金额=到货款金额*付款限额-已付款金额",
                             "2.如果付款方式为现金，那么银行、银行帐号和票据号码不用输入。",
                             "3.对于租赁材料此处暂不考虑优惠天数，在租赁材料报表中将有体现。"})
        v->addWidget(new QLabel(QString::fromUtf8(note), this));

    MasterRegisterList::Setup s;
    paymentColumns().declare(s);
    s.panel = box;
    s.trimCells = true;
    s.trimRequired = true;
    s.refuseAsInformation = true;
    s.focusOnAddColumn = P::site;
    s.next = [] { return S::nextPaymentNo(); };
    // A payment being added can be saved or, by 刷新, given up; the other buttons stay closed until
    // then.
    s.adding = [this] {
        FormParts::switchButtons(m_bar->actions(), {u"保存", u"刷新"},
                                 {u"添加", u"修改", u"删除", u"查询", u"预览"});
    };
    // A chosen payment can be changed, removed and previewed. 查询 opens again with the next
    // refresh().
    s.chosen = [this](int) {
        FormParts::switchButtons(m_bar->actions(), {u"添加", u"修改", u"删除", u"保存", u"刷新", u"预览"},
                                 {u"查询"});
    };
    // Nothing is saved while idle.
    s.prepare = [this] { return m_list->mode() != MasterRegisterList::None; };
    // Completes the entry and refuses nothing: an empty note is stored as 无. What must be filled
    // is declared on the inputs themselves.
    s.check = [this] {
        if (m_list->text(P::note).isEmpty()) m_list->setText(P::note, QStringLiteral("无"));
        return true;
    };
    // The second argument tells a new payment from a change of the one whose number is shown.
    s.store = [this](MasterRegisterList::Mode m) {
        return S::savePayment(shown(), m == MasterRegisterList::Add);
    };
    // When showOutcome() reports no success, nothing is offered for printing. Otherwise the store
    // may hand back a voucher; the user decides whether to print it, and declining still counts as
    // saved.
    s.tellSaved = [this](const StoreOutcome& r) {
        if (!FormParts::showOutcome(
                r, MasterDataUi::kSaveFailed,
                {.refusal = FormParts::Refusal::Message, .afterwards = MasterDataUi::kSaveFailed}))
            return false;
        if (r.print && Prompt::question(QStringLiteral("是否打印付款单")))
            OpenReport(QStringLiteral("fkd"), *r.print,
                       ReportFormulas().add(QStringLiteral("JbPerson"), app().currentUser.personName),
                       ReportOptions().askPaper().parent(this));
        return true;
    };
    // No question here: remove() has asked it before calling the list.
    s.remove = [this] { return S::removePayment(shownNo()); };
    s.refresh = [this] { refresh(); };
    s.askContinue = false;
    s.buttons[MasterRegister::SaveRole] = FormParts::button(m_bar, u"保存");
    // The setup is moved into the list, so it has to be complete by here.
    m_list = new MasterRegisterList(history, std::move(s), this);
    m_list->placeFields(g, {history});

    // Both boxes lead to eventFilter(): the amount to compute and test the bound, the words to
    // catch a user who passes over an empty amount.
    QLineEdit* amount = m_list->line(P::amount);
    for (QWidget* w : {static_cast<QWidget*>(amount), m_list->field(P::words)})
        w->installEventFilter(this);
    connect(m_list->combo(P::method), &QComboBox::activated, this, [this] { methodChosen(); });
    // One pick fills two inputs, the bank and its account number, so that they belong together.
    connect(m_list->fields().button(QStringLiteral("CmdFind")), &QToolButton::clicked, this, [this] {
        GeneralChooser::withPick(ChooserMode::BankAccount, [this](const ChooserPick& p) {
            m_list->setText(P::bank, p.name);
            m_list->setText(P::account, p.no);
        });
    });
    // The words always follow the amount.
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_list->setText(P::words, t.trimmed().isEmpty() ? QString() : AmountInWords(Num::moneyOf(t)));
    });
    m_list->chooseOnClick();
    m_list->chooseOnMove();
    refresh();
}

// Entering the amount runs propose(), leaving it runs cap(). Entering the words while there is no
// amount sends the user back to the amount.
bool SupplierPaymentTab::eventFilter(QObject* watched, QEvent* e) {
    // A message box coming and going moves no focus within the tab: it proposes and caps nothing.
    if (m_guard || (!InputFilters::enteredByUser(e) && !InputFilters::leftByUser(e)))
        return QWidget::eventFilter(watched, e);
    // The messages and focus changes below can raise focus events on the same boxes. With the
    // guard up these pass straight on, so the return to the amount in cap() starts no new
    // propose() and the bound stays as the user was told.
    m_guard = true;
    QLineEdit* amount = m_list->line(P::amount);
    if (watched == amount) {
        if (e->type() == QEvent::FocusIn)
            propose();
        else
            cap();
    } else if (e->type() == QEvent::FocusIn && amount->text().trimmed().isEmpty()) {
        FormParts::refuse(QStringLiteral("请输入支取金额！"), amount);
    }
    m_guard = false;
    return QWidget::eventFilter(watched, e);
}

// Acts on a chosen payment; while idle or adding, nothing is asked or removed. The list then calls
// back, and the payment goes by its shown number.
void SupplierPaymentTab::remove() {
    if (m_list->mode() == MasterRegisterList::Change &&
        Prompt::question(QStringLiteral("您确信要删除该付款记录？")))
        m_list->remove();
}

// Drops what stands in the inputs and loads the payments without a supplier's name, which ends the
// filter set by showSupplier(). Serves 查询 and 刷新, the start of the tab and the list's own refresh.
void SupplierPaymentTab::refresh() {
    m_list->fields().clear();
    m_list->load(paymentColumns().rows(S::payments()));
    m_list->setMode(MasterRegisterList::None);
    // 保存 has nothing to save while idle.
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"查询", u"刷新"},
                             {u"修改", u"删除", u"保存", u"预览"});
}

// Narrows the history by name, the form's number for the supplier not being used here. The inputs
// and the buttons are not reset as in refresh().
void SupplierPaymentTab::showSupplier(const QString& name) {
    m_list->load(paymentColumns().rows(S::payments(name)));
}

// Goes through shown(), so the number is read in the same way as for storing.
int SupplierPaymentTab::shownNo() const {
    return shown().no;
}

// Computes the bound for the amount about to be entered and keeps it in m_due, where cap() finds
// it when the user leaves the box.
void SupplierPaymentTab::propose() {
    // Cleared first, so that an early return below cannot leave the bound of an earlier supplier
    // behind.
    m_due = {};
    for (const ColumnName& column : {P::supplier, P::method, P::kind})
        if (m_list->text(column).trimmed().isEmpty()) {
            // The first empty input gets the message and the focus, and no bound is computed.
            FormParts::refuse(kIncomplete, m_list->field(column));
            return;
        }
    // A prepayment is not measured against goods received; cap() skips it by the same test.
    if (m_list->text(P::kind).trimmed() == QStringLiteral("预付")) return;
    const MasterRegisterList::Mode mode = m_list->mode();
    // A changed payment passes its own number, so that its old amount does not count as already
    // paid; otherwise 0 goes along. By the formula shown under the history, 10000 received at a
    // limit of 80% less 5000 paid leaves 3000; if 2000 of the 5000 is the payment being changed,
    // 5000.
    const SupplierDue::Payable p = SupplierDue::payable(m_list->text(P::supplier), m_list->text(P::site),
                                                        mode == MasterRegisterList::Change ? shownNo() : 0);
    // Message and success are tested apart, so a notice may come with an amount that still holds.
    if (!p.message.isEmpty()) Prompt::message(p.message);
    if (!p.ok) return;
    m_due = p.amount;
    // A chosen payment keeps its stored amount; for it the bound is merely remembered.
    if (mode == MasterRegisterList::Add)
        InputFilters::propose(m_list->line(P::amount),
                              Num::formatText(m_due.text(), QStringLiteral("##0.000")));
}

void SupplierPaymentTab::cap() {
    if (m_list->text(P::kind).trimmed() == QStringLiteral("预付") ||
        m_list->mode() == MasterRegisterList::None)
        return;
    // While a payment is changed, the bound was computed without it. The amount is judged to the
    // cent, as it is saved.
    if (m_due < Num::moneyOf(m_list->text(P::amount))) {
        const QString limit = m_due.text();
        Prompt::message(QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：") + limit +
                        QStringLiteral("元"));
        m_list->setText(P::amount, limit);
        m_list->field(P::amount)->setFocus();
    }
}

// Cash involves no bank, account or bill, so those inputs and the chooser's button close; another
// method opens them again. Texts already in them are not cleared.
void SupplierPaymentTab::methodChosen() {
    const bool bank = m_list->text(P::method).trimmed() != QStringLiteral("现金");
    for (const ColumnName& column : {P::bank, P::account, P::bill})
        m_list->field(column)->setEnabled(bank);
    m_list->fields().button(QStringLiteral("CmdFind"))->setEnabled(bank);
}

// The payment as the inputs hold it at this moment, for the store, the voucher and shownNo().
S::Payment SupplierPaymentTab::shown() const {
    return paymentColumns().read(*m_list);
}

// The voucher is made from what the inputs show, not from a fresh reading of the stored payment.
void SupplierPaymentTab::preview() {
    // Without a number no payment has been chosen, and there is nothing to put on the sheet.
    if (m_list->text(P::no).trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("请在供应商付款历史记录中选择您要打印的付款单！"));
        return;
    }
    QString err;
    // An empty result means the voucher could not be written; err then carries the reason for the
    // message.
    const std::optional<PrintTable> voucher = S::writeVoucher(shown(), &err);
    if (!voucher) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    // The same report, formula and paper question as after saving, so both ways have to be changed
    // together.
    OpenReport(QStringLiteral("fkd"), *voucher,
               ReportFormulas().add(QStringLiteral("JbPerson"), app().currentUser.personName),
               ReportOptions().askPaper().parent(this));
}
