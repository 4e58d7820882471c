/*
 * Enters wage payments and derives figures while the clerk moves through the fields. Choosing a
 * person fills trade, base wage and the debt to be repaid; entering 天数 proposes the attendance
 * days, entering 支取金额 proposes the amount from those figures, and entering 大写 writes the amount in
 * words. The values depend on one another in that order. completeEntry() writes the words again
 * and fills blank boxes with 无. The list with its saving and removal is left to ListEntryForm,
 * which gets the store's functions through the setup.
 */
#include "staff/WageForm.h"

#include "common/ComboBoxes.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
#include "core/db/StaffBalance.h"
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

// The headings must keep the order of paymentSpec's columns, because wageListSetup() binds them by
// position: after 序号, the 19 headings from 编号 to 天数 take columns 0 to 18. A heading put in between
// without its column in the spec would shift the ones after it.
ListEntryForm::Setup wageSetup() {
    ListEntryForm::Setup s =
        StaffParts::wageListSetup(QStringLiteral("工资表登记"), WageStore::paymentSpec(),
                                  {{QStringLiteral("^序号"), 1000},     {QStringLiteral("^编号"), 1800},
                                   {QStringLiteral("^发生日期"), 1900}, {QStringLiteral("^姓名"), 1500},
                                   {QStringLiteral("^工种"), 1500},     {QStringLiteral("^付款方式"), 1500},
                                   {QStringLiteral("^支取金额"), 3500}, {QStringLiteral("^备注"), 2500},
                                   {QStringLiteral("^大写"), 2000},     {QStringLiteral("^银行"), 2000},
                                   {QStringLiteral("^银行帐号"), 2000}, {QStringLiteral("^票据号码"), 2000},
                                   {QStringLiteral("^工地名称"), 1500}, {QStringLiteral("^应付年份"), 1000},
                                   {QStringLiteral("^应付月份"), 1000}, {QStringLiteral("^未还借款"), 2000},
                                   {QStringLiteral("^基本工资"), 2000}, {QStringLiteral("^奖金"), 1500},
                                   {QStringLiteral("^扣款"), 1500},     {QStringLiteral("^天数"), 1500}});
    s.printTemplate = QStringLiteral("fkdgz");
    s.save = WageStore::savePayments;
    s.remove = WageStore::removePayment;
    return s;
}

} // namespace

// Declares the fields first, then looks up their widgets, then connects them; each step uses what
// the one before made. resetForm() comes last, when the boxes and filters are in place.
WageForm::WageForm(QWidget* parent) : ListEntryForm(wageSetup(), parent) {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    const auto text = [](const char* column, const char* name, const char* label, int row, int col,
                         bool required = false) {
        return StaffParts::entryField(column, name, label, row, col, required);
    };
    // A combo with fixed items; where the choices come from the store, items stays empty and fill
    // is set afterwards.
    auto combo = [](const char* column, const char* name, const char* label, int row, int col, bool required,
                    const QStringList& items = {}) {
        HeaderField f = StaffParts::entryField(column, name, label, row, col, required, K::Combo);
        f.items = items;
        return f;
    };
    HeaderField number = text("工资编号", "Txt(0)", "编号：", 0, 0, true);
    HeaderField paid = text("支取金额", "Txt(2)", "付款金额", 3, 6, true);
    paid = declaredBy(paid, WageStore::paymentSpec().columns);
    number.role = R::Number;
    // The number stays between records and on cancel, as do the date and the site below;
    // entryField() would have them emptied.
    number.clearedForNext = number.clearedOnCancel = false;
    HeaderField date = text("日期", "Txt(1)", "付款日期：", 0, 2, true);
    date.kind = K::Date;
    date.role = R::Date;
    date.button = QStringLiteral("Command1(0)");
    date.clearedForNext = date.clearedOnCancel = false;
    HeaderField days = text("天数", "TxtDay", "天数", 3, 0);
    days.labelName = QStringLiteral("LabDay");
    HeaderField bank = text("银行", "Txt(4)", "银行", 4, 2);
    bank.button = QStringLiteral("CmdFind");
    // Reads m_bank and m_account when it is called, not here, where they are still null.
    bank.choose = [this](QWidget*) { GeneralChooser::pickBankInto(m_bank, m_account); };
    HeaderField site = combo("工地名称", "Cmb(3)", "工地名称", 0, 4, true);
    site.clearedForNext = site.clearedOnCancel = false;
    site.fill = ListStore::distinctSitesByNumber;
    HeaderField person = combo("姓名", "Cmb(0)", "姓名", 1, 0, true);
    person.fill = ListStore::staff;
    HeaderField trade = combo("类别", "Cmb(2)", "部门", 1, 2, true);
    trade.fill = ListStore::trades;
    addEntryFields({number, date, site, person, trade,
                    combo("应付年份", "Cmb(4)", "应付年月", 1, 4, false, ComboBoxes::yearItems(2007, 2020)),
                    combo("应付月份", "Cmb(5)", "月", 1, 6, false, ComboBoxes::monthItems()),
                    combo("付款方式", "Cmb(1)", "付款方式", 2, 0, true,
                          {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                           QStringLiteral("网银")}),
                    text("借款归还", "Txt(8)", "借款归还", 2, 2),
                    text("基本工资", "Txt(9)", "基本工资", 2, 4), days, text("奖金", "Txt(10)", "奖金", 3, 2),
                    text("扣款", "Txt(11)", "扣款", 3, 4), paid, text("大写", "Txt(3)", "大写", 4, 0), bank,
                    text("银行帐号", "Txt(5)", "银行帐号", 4, 4),
                    text("票据号码", "Txt(6)", "票据号码", 4, 6), text("备注", "Txt(7)", "备注：", 5, 0)});
    // These lookups need addEntryFields() to have made the widgets. A column renamed above must be
    // renamed here too, as the pointers are used without a test.
    m_site = fields().comboOf(QStringLiteral("工地名称"));
    m_person = fields().comboOf(QStringLiteral("姓名"));
    m_trade = fields().comboOf(QStringLiteral("类别"));
    m_year = fields().comboOf(QStringLiteral("应付年份"));
    m_month = fields().comboOf(QStringLiteral("应付月份"));
    m_payWay = fields().comboOf(QStringLiteral("付款方式"));
    m_repaid = fields().lineOf(QStringLiteral("借款归还"));
    m_base = fields().lineOf(QStringLiteral("基本工资"));
    m_days = fields().lineOf(QStringLiteral("天数"));
    m_bonus = fields().lineOf(QStringLiteral("奖金"));
    m_deduct = fields().lineOf(QStringLiteral("扣款"));
    m_amount = fields().lineOf(QStringLiteral("支取金额"));
    m_words = fields().lineOf(QStringLiteral("大写"));
    m_bank = fields().lineOf(QStringLiteral("银行"));
    m_account = fields().lineOf(QStringLiteral("银行帐号"));
    m_bill = fields().lineOf(QStringLiteral("票据号码"));
    m_remark = fields().lineOf(QStringLiteral("备注"));
    // activated comes from a choice by the user, not from text set in code, so putting a stored
    // payment into the fields does not replace its figures.
    connect(m_person, &QComboBox::activated, this, &WageForm::personChosen);
    connect(m_payWay, &QComboBox::activated, this, [this] {
        // 现金 turns the bank boxes and the finder off; an empty way of paying counts as one that
        // uses a bank. Text already in the boxes is not touched.
        const bool bankUsed = m_payWay->currentText().trimmed() != QStringLiteral("现金");
        m_bank->setEnabled(bankUsed);
        m_account->setEnabled(bankUsed);
        if (QWidget* find = fields().button(QStringLiteral("CmdFind"))) find->setEnabled(bankUsed);
    });
    for (QLineEdit* box : {m_amount, m_repaid, m_base, m_bonus, m_deduct, m_days})
        InputFilters::NumKeyOnly(box, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    // These boxes go through eventFilter() below. 备注 is not among them, so its blank is filled by
    // completeEntry() alone.
    for (QLineEdit* box :
         {m_amount, m_words, m_days, m_bank, m_account, m_bill, m_repaid, m_base, m_bonus, m_deduct})
        box->installEventFilter(this);
    InputFilters::focusColourAll(this);
    notesLayout()->addWidget(
        new QLabel(QStringLiteral("说明：1、借款还款，系统自动显示（借款+罚款）"), this));
    notesLayout()->addWidget(new QLabel(QStringLiteral("2、天数栏，对于基层工人并按天结算系统会自动调用考勤模"
                                                       "块中的数据自动显示(天数包含正常出勤天数加上加班)"),
                                        this));
    resetForm();
}

// Switching on leaves the box as it was; takeDays() proposes the days when the clerk enters it.
void WageForm::setDaysEnabled(bool on) {
    m_days->setEnabled(on);
    if (QLabel* l = fields().label(QStringLiteral("LabDay"))) l->setEnabled(on);
    // Days that do not apply (a monthly wage) must not multiply the next amount.
    if (!on) m_days->clear();
}

// Copies the stored person's figures into the entry. A name that is not found, or a failed lookup,
// leaves the fields as they are.
void WageForm::personChosen() {
    QString err;
    const auto person = StaffStore::byName(m_person->currentText(), &err);
    if (!person) return;
    m_trade->setEditText(person->trade);
    m_base->setText(Num::moneyText(person->baseWage));
    // The debt is asked for the site shown at this moment; where there is no figure, zero is
    // shown.
    m_repaid->setText(Num::moneyText(GetQkJe(m_site->currentText(), person->name).value_or(Num::Decimal())));
    // With 日工资 the days box is enabled; with another wage type it is disabled and emptied.
    setDaysEnabled(person->wageType.trimmed() == QStringLiteral("日工资"));
}

// Looks up the attendance days by site, trade, person, year and month, so all five must be filled.
// The first empty box found gets the focus and a message, and false is returned with 天数 unchanged.
bool WageForm::takeDays() {
    for (QComboBox* box : {m_trade, m_site, m_year, m_month})
        if (box->currentText().isEmpty()) {
            box->setFocus();
            Prompt::message(QStringLiteral("填写项目不能为空！"));
            return false;
        }
    if (m_person->currentText().trimmed().isEmpty()) {
        m_person->setFocus();
        Prompt::message(QStringLiteral("姓名不能为空！"));
        return false;
    }
    const auto days =
        WageStore::monthDays(m_site->currentText(), m_trade->currentText(), m_person->currentText(),
                             m_year->currentText(), m_month->currentText());
    if (!days) {
        Prompt::message(QStringLiteral("该月份没有该员工的考勤记录！请核实！或自行填写天数。"));
        return false;
    }
    // The days of the month's attendance, which the clerk may give otherwise.
    InputFilters::propose(m_days, days->text());
    return true;
}

void WageForm::computeAmount() {
    // Worked out for the clerk, who may pay another amount.
    InputFilters::propose(m_amount, WageStore::paymentAmount(m_base->text(), m_days->text(), m_bonus->text(),
                                                             m_repaid->text(), m_deduct->text())
                                        .text());
}

void WageForm::completeEntry() {
    // The words always say the amount confirmed.
    m_words->setText(AmountInWords(Num::moneyOf(m_amount->text())));
    // Boxes holding nothing but spaces count as blank here, unlike in eventFilter(), which fills
    // those with no text at all.
    for (QLineEdit* box : {m_bank, m_account, m_bill, m_remark})
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("无"));
}

// The site is kept from one record to the next, so it gets the focus only while it is empty;
// otherwise the clerk goes straight to the person.
void WageForm::startingEntry() {
    if (m_site->currentText().isEmpty())
        m_site->setFocus();
    else
        m_person->setFocus();
}

// The callback shows the rows found; listFilled() runs after the search call returns, whether or
// not the callback was called.
void WageForm::search() {
    RegisterSearch::search(RegisterSearchKind::Wages, this, [this](const auto& rows) { showFound(rows); });
    listFilled();
}

bool WageForm::eventFilter(QObject* watched, QEvent* e) {
    // The three boxes are worked out on entering them, so the clerk sees the value before typing.
    // takeDays() may move the focus to another box when a condition is missing.
    if (InputFilters::enteredByUser(e)) {
        if (watched == m_days) takeDays();
        if (watched == m_amount) computeAmount();
        if (watched == m_words) m_words->setText(AmountInWords(Num::moneyOf(m_amount->text())));
    } else if (e->type() == QEvent::FocusOut) {
        // On leaving, an empty bank detail becomes 无 and an empty figure becomes 0. 天数 and 支取金额
        // are left empty, since they are proposed on entering.
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->text().isEmpty()) {
            if (box == m_bank || box == m_account || box == m_bill) box->setText(QStringLiteral("无"));
            if (box == m_repaid || box == m_base || box == m_bonus || box == m_deduct)
                box->setText(QStringLiteral("0"));
        }
    }
    // The event is passed on in every case, so the base class keeps its own handling of these
    // boxes.
    return ListEntryForm::eventFilter(watched, e);
}
