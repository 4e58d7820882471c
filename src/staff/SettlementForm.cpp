/*
 * Enters wage settlements, filling in the money fields from figures that WageStore works out. The
 * constructor declares the fields, hands them to ListEntryForm and then keeps pointers to the
 * resulting widgets. Choosing a person sets the wage type and base wage and calls refigure(),
 * which is also called when the event filter sees the user enter a watched box and when an entry
 * is completed. refigure() reads its inputs from the fields and writes its results back into them,
 * so the widgets themselves hold the state, apart from m_wageType.
 */
#include "staff/SettlementForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/documents/ListStore.h"
#include "core/staff/StaffStore.h"
#include "core/staff/WageStore.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisterSearch.h"
#include "staff/StaffParts.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Binds the general list form to settlements: the list columns with their widths, the print
// template, and the WageStore functions that save, remove and number them.
ListEntryForm::Setup settlementSetup() {
    ListEntryForm::Setup s =
        StaffParts::wageListSetup(QStringLiteral("工资结算"), WageStore::settlementSpec(),
                                  {{QStringLiteral("^序号"), 800},      {QStringLiteral("^编号"), 1500},
                                   {QStringLiteral("^工地名称"), 1500}, {QStringLiteral("^部门"), 1200},
                                   {QStringLiteral("^姓名"), 1200},     {QStringLiteral("^基本工资"), 1200},
                                   {QStringLiteral("^欠款金额"), 1200}, {QStringLiteral("^出勤天数"), 1200},
                                   {QStringLiteral("^应付金额"), 1200}, {QStringLiteral("^已付金额"), 1200},
                                   {QStringLiteral("^结算扣款"), 1200}, {QStringLiteral("^结算奖励"), 1200},
                                   {QStringLiteral("^结算金额"), 1200}, {QStringLiteral("^大写"), 2500},
                                   {QStringLiteral("^付款方式"), 1200}, {QStringLiteral("^银行"), 1500},
                                   {QStringLiteral("^银行帐号"), 1800}, {QStringLiteral("^票据号码"), 1500},
                                   {QStringLiteral("^备注"), 2000},     {QStringLiteral("^结算日期"), 1300},
                                   {QStringLiteral("^经办人"), 1000}});
    s.printTemplate = QStringLiteral("ygjs");
    s.printAsksPaper = false;
    s.save = WageStore::saveSettlements;
    s.remove = WageStore::removeSettlement;
    s.nextNumber = WageStore::nextSettlementNo;
    return s;
}

} // namespace

SettlementForm::SettlementForm(QWidget* parent) : ListEntryForm(settlementSetup(), parent) {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    const auto field = [](const char* column, const char* name, const char* label, int row, int col,
                          bool required = false, K kind = K::Text) {
        return StaffParts::entryField(column, name, label, row, col, required, kind);
    };
    HeaderField number = field("编号", "Txt(0)", "编号", 0, 0, true);
    number.role = R::Number;
    // The number, and likewise the date below, is left alone both after an entry and on cancel.
    // Site, payment method and handler are kept for the next entry only, so several people at one
    // site can be entered in a row.
    number.clearedForNext = number.clearedOnCancel = false;
    HeaderField date = field("结算日期", "Txt(13)", "结算日期：", 0, 6, false, K::Date);
    date.role = R::Date;
    date.button = QStringLiteral("Command1(0)");
    date.clearedForNext = date.clearedOnCancel = false;
    HeaderField site = field("工地名称", "Cmb(0)", "工地名称", 0, 2, true, K::Combo);
    site.clearedForNext = false;
    site.fill = ListStore::distinctSitesByNumber;
    HeaderField trade = field("部门", "Cmb(1)", "部门", 0, 4, true, K::Combo);
    trade.fill = ListStore::trades;
    HeaderField person = field("姓名", "Cmb(2)", "员工姓名", 1, 0, true, K::Combo);
    // m_trade is read when the list is filled, not here, where it is still null. The fill must
    // therefore not run before the lookups further down.
    person.fill = [this] { return ListStore::staffOfTrade(m_trade->currentText().trimmed()); };
    HeaderField method = field("付款方式", "Cmb(3)", "付款方式", 3, 4, false, K::Combo);
    method.items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                    QStringLiteral("网银")};
    method.clearedForNext = false;
    HeaderField debt = field("欠款金额", "Txt(2)", "欠款金额", 1, 2, true);
    debt.locked = true;
    HeaderField days = field("出勤天数", "Txt(3)", "出勤天数", 1, 4);
    days.labelName = QStringLiteral("LabDay");
    HeaderField bank = field("银行", "Txt(10)", "银行", 4, 0);
    bank.button = QStringLiteral("CmdFind");
    // Receives both boxes, so one choice can supply the bank and its account. The pointers are
    // read at the time of the click, after they have been set.
    bank.choose = [this](QWidget*) { GeneralChooser::pickBankInto(m_bank, m_account); };
    HeaderField handler = field("经办人", "Txt(14)", "经办人", 5, 0);
    handler.clearedForNext = false;
    addEntryFields({number,
                    site,
                    trade,
                    date,
                    person,
                    debt,
                    days,
                    field("基本工资", "Txt(1)", "基本工资", 1, 6, true),
                    field("应付金额", "Txt(4)", "应付金额", 2, 0),
                    field("已付金额", "Txt(5)", "已付金额", 2, 2),
                    field("结算扣款", "Txt(6)", "结算扣款", 2, 4),
                    field("结算奖励", "Txt(7)", "结算奖励金额", 2, 6),
                    field("结算金额", "Txt(8)", "结算金额", 3, 0),
                    field("大写", "Txt(9)", "大写", 3, 2),
                    method,
                    bank,
                    field("银行帐号", "Txt(11)", "银行帐号", 4, 2),
                    field("票据号码", "Txt(12)", "票据号码", 4, 4),
                    handler,
                    field("备注", "Txt(15)", "备注：", 5, 2)});
    // The widgets exist only after addEntryFields(), so these lookups have to follow it. The
    // column names must match the declarations above exactly.
    m_number = fields().lineOf(QStringLiteral("编号"));
    m_site = fields().comboOf(QStringLiteral("工地名称"));
    m_trade = fields().comboOf(QStringLiteral("部门"));
    m_person = fields().comboOf(QStringLiteral("姓名"));
    m_date = fields().lineOf(QStringLiteral("结算日期"));
    m_base = fields().lineOf(QStringLiteral("基本工资"));
    m_debt = fields().lineOf(QStringLiteral("欠款金额"));
    m_days = fields().lineOf(QStringLiteral("出勤天数"));
    m_due = fields().lineOf(QStringLiteral("应付金额"));
    m_paid = fields().lineOf(QStringLiteral("已付金额"));
    m_deduct = fields().lineOf(QStringLiteral("结算扣款"));
    m_reward = fields().lineOf(QStringLiteral("结算奖励"));
    m_amount = fields().lineOf(QStringLiteral("结算金额"));
    m_words = fields().lineOf(QStringLiteral("大写"));
    m_bank = fields().lineOf(QStringLiteral("银行"));
    m_account = fields().lineOf(QStringLiteral("银行帐号"));
    m_bill = fields().lineOf(QStringLiteral("票据号码"));
    m_handler = fields().lineOf(QStringLiteral("经办人"));
    m_remark = fields().lineOf(QStringLiteral("备注"));
    m_debt->setEnabled(false);
    // activated is emitted for a choice by the user, not when code changes the box, so filling the
    // field from a stored row does not replace its base wage.
    connect(m_person, &QComboBox::activated, this, &SettlementForm::personChosen);
    for (QLineEdit* box : {m_base, m_days, m_due, m_paid, m_deduct, m_reward, m_amount})
        InputFilters::NumKeyOnly(box, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    // Entering one of these boxes brings the figures up to date through eventFilter().
    for (QLineEdit* box : {m_days, m_due, m_paid, m_amount, m_words})
        box->installEventFilter(this);
    InputFilters::focusColourAll(this);
    notesLayout()->addWidget(new QLabel(QStringLiteral("注：欠款金额=借款+罚款"), this));
    notesLayout()->addWidget(new QLabel(
        QStringLiteral("说明：1.天数栏，对于基层工人并按天结算系统会自动调用考勤模块中的数据自动显示("
                       "天数包含正常出勤天数加上加班)"),
        this));
    notesLayout()->addWidget(
        new QLabel(QStringLiteral("2.应付工资(系统自动计算)=基本工资*出勤天数-"
                                  "欠款金额；如果工资类型是月工资则按基本工资/30计算后取整"),
                   this));
    notesLayout()->addWidget(new QLabel(
        QStringLiteral(
            "3.结算金额(系统自动计算)=应付工资-已付金额-结算扣款+计算奖励金额，已付金额含工资中归还的借款"),
        this));
    resetForm();
}

// A name that StaffStore does not find gives an empty wage type and a base wage of 0, so the
// previous person's values are not carried over.
void SettlementForm::personChosen() {
    const auto person = StaffStore::byName(m_person->currentText());
    m_wageType = person ? person->wageType : QString();
    m_base->setText(person ? person->baseWage.text() : QStringLiteral("0"));
    refigure();
}

// Returns false, with the fields untouched, when the store yields no figures. On success the debt,
// paid and settlement amounts and the words are overwritten, including anything typed there.
bool SettlementForm::refigure() {
    const bool hadDays = !m_days->text().trimmed().isEmpty();
    QString err;
    const auto f = WageStore::settlementFigures(
        entryMode() == Modifying ? m_number->text() : QString(), m_site->currentText(),
        m_trade->currentText(), m_person->currentText(), m_date->text(), m_wageType,
        Num::Decimal::parse(m_base->text()),
        hadDays ? std::optional(Num::Decimal::parse(m_days->text())) : std::nullopt, &err);
    if (!f) return false;
    m_debt->setText(Num::moneyText(f->debt));
    if (f->hasAttendance) InputFilters::propose(m_days, f->days.text());
    // Without a computed due amount the box keeps its text, and the settlement amount below is
    // worked out from that.
    if (f->due) m_due->setText(Num::moneyText(*f->due));
    m_paid->setText(Num::moneyText(f->paid));
    // Must follow the line that sets m_due, because the due amount is read back from its box. By
    // note 3 on the form, 5000 due, 1000 paid, 200 deducted and 300 reward give 4100.
    m_amount->setText(Num::moneyText(WageStore::settlementAmount(Num::Decimal::parse(m_due->text()), f->paid,
                                                                 Num::Decimal::parse(m_deduct->text()),
                                                                 Num::Decimal::parse(m_reward->text()))));
    // Converts the amount as displayed, so the words agree with the figure beside them after its
    // formatting.
    m_words->setText(AmountInWords(Num::moneyOf(m_amount->text())));
    return true;
}

// Recalculates once more, since base wage, deduction or reward may have been typed after the last
// calculation. Blank text fields are then stored as 无; the amounts are not given that filler.
void SettlementForm::completeEntry() {
    refigure();
    for (QLineEdit* box : {m_bank, m_account, m_bill, m_handler, m_remark})
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("无"));
}

void SettlementForm::startingEntry() {
    // A handler kept from the previous entry wins; the current user's name is used only when the
    // box is empty.
    if (m_handler->text().isEmpty()) m_handler->setText(app().currentUser.personName);
    m_site->setFocus();
}

void SettlementForm::search() {
    RegisterSearch::search(RegisterSearchKind::WageSettlement, this,
                           [this](const auto& rows) { showFound(rows); });
    listFilled();
}

bool SettlementForm::eventFilter(QObject* watched, QEvent* e) {
    if (InputFilters::enteredByUser(e)) {
        // Taken before refigure(), which may itself fill the box from attendance. The message
        // needs the box to be blank both before and after a successful calculation, so it does not
        // appear when days were found or typed, or when the calculation failed.
        const bool hadDays = !m_days->text().isEmpty();
        if (refigure() && watched == m_days && m_days->text().isEmpty() && !hadDays)
            Prompt::message(QStringLiteral("考勤记录中没有该员工的考勤录！请核实！或自行填写天数。"));
    }
    // The event is passed on in either case, so the base form's own handling still takes place.
    return ListEntryForm::eventFilter(watched, e);
}
