#include "finance/LoanTab.h"

#include "app/AppContext.h"
#include "common/ChineseAmount.h"
#include "common/Clock.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "db/Sql.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "documents/SiteFields.h"
#include "documents/UnsavedWork.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using LoanKind = Loans::DocKind;
const QString kLoanCash = QStringLiteral("现金");
const QString kFill = QStringLiteral("填写项目不能为空！");

QString format(LoanKind d) {
    return d == LoanKind::Loan
               ? QStringLiteral("^编号|^借款日期|^借款类别|^借款人|^借款金额|^大写|^借款方式|^经办人|"
                                "^工地名称|^备注|^银行|^银行帐号")
               : QStringLiteral("^编号|^还款日期|^还款类别|^还款人|^还款金额|^大写|^还款方式|^经办人|"
                                "^工地名称|^备注|^银行|^银行帐号");
}
std::vector<int> widths(LoanKind d) {
    return d == LoanKind::Loan
               ? std::vector<int>{1500, 2000, 1800, 2000, 2500, 1500, 1800, 1800, 1800, 2000, 1800, 2000}
               : std::vector<int>{1500, 2000, 1800, 2500, 1500, 1800, 1500, 1800, 1800, 2000, 1800, 2000};
}

} // namespace

LoanTab::LoanTab(Loans::DocKind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    // What is typed into the tab's fields; its inputs are watched once the tab shows.
    m_work = new UnsavedWork(this);
    m_work->watch(this);
    m_work->canSave = [this] { return m_mode != Idle; };
    m_work->save = [this] { return save(); };
    const QString t = loan() ? QStringLiteral("JK") : QStringLiteral("HK");
    const QString word = loan() ? QStringLiteral("借款") : QStringLiteral("还款");
    m_bar = ContractParts::toolbar(this, QStringLiteral("Tobar") + t,
                                   {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                    QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")},
                                   [this](int b) {
                                       if (b == 1) add();
                                       if (b == 3) remove();
                                       if (b == 4) save();
                                       if (b == 6) refresh();
                                   });
    auto* panel = new QWidget(this);
    panel->setObjectName(loan() ? QStringLiteral("Picture1(1)") : QStringLiteral("Picture1(0)"));
    auto* g = new QGridLayout(panel);
    const auto txt = [&](int i) { return QStringLiteral("Txt%1(%2)").arg(t).arg(i); };
    const auto cmb = [&](int i) { return QStringLiteral("Cmb%1(%2)").arg(t).arg(i); };
    m_txt[0] = ContractParts::text(g, txt(0), word + QStringLiteral("编号："), 0, 4);
    FormParts::readOnlyBox(m_txt[0]); // given by the numbering, never typed
    m_cmb[0] = ContractParts::combo(g, cmb(0), word + QStringLiteral("类别"), 1, 0,
                                    loan() ? QStringList{QStringLiteral("借出"), QStringLiteral("借入")}
                                           : QStringList{QStringLiteral("收入"), QStringLiteral("付款")},
                                    false);
    m_date = ContractParts::date(g, QStringLiteral("DTP") + t, word + QStringLiteral("日期"), 1, 2);
    m_cmb[1] = ContractParts::combo(g, cmb(1), word + QStringLiteral("人"), 1, 4);
    m_personLabel = qobject_cast<QLabel*>(g->itemAtPosition(1, 4)->widget());
    m_personLabel->setObjectName(loan() ? QStringLiteral("Lab") : QStringLiteral("Label5(0)"));
    m_txt[1] = ContractParts::text(g, txt(1), word + QStringLiteral("金额"), 2, 0);
    m_txt[2] = ContractParts::text(g, txt(2), QStringLiteral("大写"), 2, 2, 3);
    m_txt[2]->setReadOnly(true);
    m_cmb[2] = ContractParts::combo(
        g, cmb(2), word + QStringLiteral("方式"), 3, 0,
        {kLoanCash, QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")});
    m_cmb[3] = ContractParts::combo(g, cmb(3), QStringLiteral("经办人"), 3, 2);
    m_cmb[4] = ContractParts::combo(g, cmb(4), QStringLiteral("工地名称"), 3, 4);
    m_bank = ContractParts::combo(g, loan() ? QStringLiteral("CmbJkBank") : QStringLiteral("CmbHkBank"),
                                  QStringLiteral("银行"), 4, 0);
    m_find = FormParts::pickButton(loan() ? QStringLiteral("CmdFind") : QStringLiteral("Cmbfindbank"), panel);
    g->addWidget(m_find, 4, 2);
    m_bankNo = ContractParts::text(g, loan() ? QStringLiteral("TxtJkBankNo") : QStringLiteral("TxtHkBankNo"),
                                   QStringLiteral("银行帐号"), 4, 3, 2);
    m_txt[3] = ContractParts::text(g, txt(3), QStringLiteral("备注："), 5, 0, 5);
    for (int i = 0; i < 4; ++i)
        FormParts::fitColumn(m_txt[i], Loans::table(kind),
                             QStringList{QStringLiteral("编号"), word + QStringLiteral("金额"),
                                         QStringLiteral("大写"), QStringLiteral("备注")}[i]);

    m_list = ContractParts::grid(this, QStringLiteral("MSF") + t, format(kind), widths(kind), false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_bar);
    v->addWidget(panel);
    v->addWidget(new QLabel(word + QStringLiteral("列表："), this));
    v->addWidget(m_list, 1);

    InputFilters::NumKeyOnly(m_txt[1], InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    // the words always follow the amount
    connect(m_txt[1], &QLineEdit::textChanged, this, [this](const QString& a) {
        m_txt[2]->setText(a.trimmed().isEmpty() ? QString() : AmountInWords(a));
    });
    connect(m_cmb[0], &QComboBox::activated, this, &LoanTab::categoryChosen);
    connect(m_cmb[2], &QComboBox::activated, this, &LoanTab::methodChosen);
    connect(m_find, &QToolButton::clicked, this, [this] { GeneralChooser::pickBankInto(m_bank, m_bankNo); });
    connect(m_list, &FlexGrid::cellClicked, this, [this](int row, int) { showRow(row); });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int row, int) { showRow(row); });
    new SiteFields({.site = m_cmb[4]}, {.noSite = {}, .siteGetsFocus = false, .listSites = true}, this);
    if (!loan()) FillCombo(m_cmb[1], Loans::borrowers());
    reset();
}

Loans::Record LoanTab::record() const {
    Loans::Record r;
    r.no = m_txt[0]->text();
    r.date = m_date->day();
    r.kind = m_cmb[0]->currentText();
    r.person = m_cmb[1]->currentText();
    r.amount = Num::Decimal::parse(m_txt[1]->text());
    r.words = m_txt[2]->text();
    r.method = m_cmb[2]->currentText();
    r.handler = m_cmb[3]->currentText();
    r.site = m_cmb[4]->currentText();
    r.note = m_txt[3]->text();
    r.bank = m_bank->currentText();
    r.account = m_bankNo->text();
    return r;
}

void LoanTab::clearFields() {
    for (QLineEdit* e : m_txt)
        e->clear();
    for (QComboBox* c : m_cmb)
        ContractParts::setTextOf(c, QString());
    m_cmb[0]->setCurrentIndex(-1);
    m_bank->setEditText(QString());
    m_bankNo->clear();
    m_date->blank();
}

void LoanTab::reload() {
    QList<QStringList> rows;
    QList<int> red;
    for (const Loans::ListRow& r : Loans::listRows(m_kind)) {
        if (r.marked) red << int(rows.size()) + 1;
        rows << r.cells;
    }
    const QSignalBlocker quiet(m_list);
    ContractParts::fill(m_list, format(m_kind), widths(m_kind), rows);
    for (int r : red)
        SetGridRowRed(r, m_list);
    m_list->setRow(0);
}

void LoanTab::reset() {
    m_mode = Idle;
    m_work->markClean();
    clearFields();
    reload();
    ContractParts::setButtons(m_bar, {1, 0, 0, 0, 1, 1});
}

void LoanTab::add() {
    m_mode = Adding;
    clearFields();
    m_date->setDay(Clock::today());
    QString why;
    const auto no = Loans::newNo(m_kind, &why);
    if (!no) Prompt::failure(QStringLiteral("无法生成新的编号！"), why);
    m_txt[0]->setText(no.value_or(QString()));
    ContractParts::setButtons(m_bar, {0, 0, 0, 1, 1, 1});
    m_cmb[3]->setEditText(app().currentUser.personName);
    m_cmb[0]->setFocus();
    m_work->markClean();
}

void LoanTab::refresh() {
    reset();
    ContractParts::setButtons(m_bar, {1, 0, 0, 1, 1, 1});
}

bool LoanTab::save() {
    // With no record begun or shown (after 刷新) the number box is empty: it is said so.
    if (m_txt[0]->text().isEmpty() || (m_mode != Adding && m_mode != Shown)) {
        Prompt::message(QStringLiteral("编号不能为空！"));
        m_txt[0]->setFocus();
        return false;
    }
    if (!ContractParts::filled({m_txt[1], m_txt[2], m_cmb[0], m_cmb[1], m_cmb[2], m_cmb[3], m_cmb[4]}, kFill))
        return false;
    const Loans::Record r = record();
    if (const QString why = Loans::check(m_kind, r); !why.isEmpty()) {
        Prompt::message(why);
        return false;
    }
    QString err;
    if (!Loans::save(m_kind, r, m_mode == Adding, &err)) {
        Prompt::failure(QStringLiteral("保存信息出现错误！"), err);
        return false;
    }
    if (Prompt::question(QStringLiteral("是否打印单据"))) print(r);
    reset();
    return true;
}

bool LoanTab::remove() {
    if (m_mode != Shown) return false;
    if (!Prompt::question(QStringLiteral("您确认要删除该条记录吗！"))) return false;
    QString err;
    // a failed delete leaves the record shown and in change mode
    if (!Loans::remove(m_kind, m_txt[0]->text(), &err)) {
        Prompt::failure(QStringLiteral("删除信息出现错误！"), err);
        return false;
    }
    reset();
    return true;
}

void LoanTab::print(const Loans::Record& saved) {
    // the document shows the record as it was stored, its words among them
    const auto stored = Loans::load(m_kind, saved.no.trimmed());
    if (!stored) return;
    const QString p = loan() ? QStringLiteral("借款") : QStringLiteral("还款");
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
    OpenReport(loan() ? QStringLiteral("jkd") : QStringLiteral("hkd"), {},
               ReportOptions().rows({row}).askPaper().parent(this));
}

void LoanTab::showRow(int row) {
    if (row < 1 || row >= m_list->rows()) return;
    QWidget* fields[] = {m_txt[0], nullptr,  m_cmb[0], m_cmb[1], m_txt[1], m_txt[2],
                         m_cmb[2], m_cmb[3], m_cmb[4], m_txt[3], m_bank,   m_bankNo};
    for (int c = 0; c < 12; ++c) {
        const QString text = m_list->textMatrix(row, c).trimmed();
        if (c == 1) {
            m_date->setDay(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
            continue;
        }
        ContractParts::setTextOf(fields[c], text);
    }
    // the stored words, not words worked out again
    m_txt[2]->setText(m_list->textMatrix(row, 5).trimmed());
    m_mode = Shown;
    m_work->markClean();
    ContractParts::setButtons(m_bar, {1, 1, 1, 1, 1, 1});
    const QString kind = m_cmb[0]->currentText();
    m_personLabel->setText(
        loan() ? (kind == QStringLiteral("借入") ? QStringLiteral("借款对象") : QStringLiteral("借款人"))
               : (kind == QStringLiteral("付款") ? QStringLiteral("还款对象") : QStringLiteral("还款人")));
}

void LoanTab::categoryChosen() {
    const QString kind = m_cmb[0]->currentText().trimmed();
    if (loan()) {
        const bool borrowed = kind == QStringLiteral("借入");
        m_personLabel->setText(borrowed ? QStringLiteral("借款对象") : QStringLiteral("借款人"));
        if (borrowed)
            FieldAccess::refill(m_cmb[1], {});
        else
            FillCombo(m_cmb[1], ListStore::staff());
    } else {
        m_personLabel->setText(kind == QStringLiteral("付款") ? QStringLiteral("还款对象")
                                                              : QStringLiteral("还款人"));
        FillCombo(m_cmb[1], Loans::borrowers());
    }
}

void LoanTab::methodChosen() {
    const bool bank = m_cmb[2]->currentText().trimmed() != kLoanCash;
    m_bank->setEnabled(bank);
    m_bankNo->setEnabled(bank);
    m_find->setEnabled(bank);
}
