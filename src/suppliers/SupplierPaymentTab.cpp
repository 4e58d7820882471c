#include "suppliers/SupplierPaymentTab.h"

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
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "masterdata/MasterDataUi.h"
#include "suppliers/SupplierDueStore.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace ContractParts;
namespace S = SupplierStore;

namespace {

const QString kPaymentFormat = QStringLiteral(
    "^编号|^发生日期|^供应商|^类别|^支取金额|^大写|^银行|^银行帐号|^票据号码|^备注|^付款类别|^工地名称");
const std::vector<int> kPaymentWidths{1000, 1200, 1600, 1200, 1800, 2000, 1800, 2000, 1600, 1500, 2000, 1800};
const QStringList kMethods = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                              QStringLiteral("网银")};

} // namespace

SupplierPaymentTab::SupplierPaymentTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    m_bar = toolbar(this, QStringLiteral("TobarFK"),
                    {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                     QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                     QStringLiteral("预览")},
                    [this](int b) { click(b); });
    v->addWidget(m_bar);
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商付款登记"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_cmb[4] = combo(g, QStringLiteral("CmbFK(4)"), QStringLiteral("工地名称："), 0, 0);
    m_txt[0] = text(g, QStringLiteral("TxtFK(0)"), QStringLiteral("机器编号:"), 0, 2);
    m_txt[0]->setEnabled(false);
    m_cmb[1] = combo(g, QStringLiteral("CmbFK(1)"), QStringLiteral("供应商名称："), 1, 0);
    m_pickSupplier = FormParts::pickButton(QStringLiteral("CmdFkGys"), box);
    beside(g, m_cmb[1], m_pickSupplier);
    m_cmb[3] = combo(g, QStringLiteral("CmbFK(3)"), QStringLiteral("付款类别"), 1, 2,
                     {QStringLiteral("应付"), QStringLiteral("预付")});
    m_cmb[2] = combo(g, QStringLiteral("CmbFK(2)"), QStringLiteral("付款方式:"), 2, 0, kMethods);
    m_txt[1] = text(g, QStringLiteral("TxtFK(1)"), QStringLiteral("支取金额:"), 2, 2);
    m_txt[2] = text(g, QStringLiteral("TxtFK(2)"), QStringLiteral("大写:"), 3, 0, 3);
    m_txt[3] = text(g, QStringLiteral("TxtFK(3)"), QStringLiteral("银行:"), 4, 0);
    m_pickBank = FormParts::pickButton(QStringLiteral("CmdFind"), box);
    beside(g, m_txt[3], m_pickBank);
    m_txt[4] = text(g, QStringLiteral("TxtFK(4)"), QStringLiteral("银行帐号:"), 4, 2);
    m_txt[5] = text(g, QStringLiteral("TxtFK(5)"), QStringLiteral("票据编号:"), 5, 0);
    m_date = date(g, QStringLiteral("DTPFK"), QStringLiteral("发生日期："), 5, 2);
    m_txt[6] = text(g, QStringLiteral("TxtFK(6)"), QStringLiteral("备注："), 6, 0, 3);
    m_txt[6]->setMaxLength(150);
    m_cmb[0] = new QComboBox(box);
    m_cmb[0]->setObjectName(QStringLiteral("CmbFK(0)"));
    m_cmb[0]->setVisible(false);
    v->addWidget(box);
    m_txt[2]->setReadOnly(true);
    InputFilters::NumKeyOnly(m_txt[1], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    for (QWidget* w :
         {static_cast<QWidget*>(m_txt[1]), static_cast<QWidget*>(m_txt[2]), static_cast<QWidget*>(m_cmb[4])})
        w->installEventFilter(this);

    v->addWidget(new QLabel(QStringLiteral("供应商付款历史记录"), this));
    m_grid = grid(this, QStringLiteral("MSFFK"), kPaymentFormat, kPaymentWidths);
    v->addWidget(m_grid, 1);
    for (const char* note : {"注：1.当添加一个供应商付款时，支取金额将自动显示该供应商可付款的金额。",
                             "供应商可付款的金额=到货款金额*付款限额-已付款金额",
                             "2.如果付款方式为现金，那么银行、银行帐号和票据号码不用输入。",
                             "3.对于租赁材料此处暂不考虑优惠天数，在租赁材料报表中将有体现。"})
        v->addWidget(new QLabel(QString::fromUtf8(note), this));

    connect(m_grid, &FlexGrid::cellClicked, this, [this](int r, int) { choose(r); });
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) { choose(r); });
    connect(m_cmb[2], &QComboBox::activated, this, [this] { methodChosen(); });
    connect(m_pickSupplier, &QToolButton::clicked, this, [this] {
        const auto p = GeneralChooser::choose(ChooserMode::AnySupplier, {QStringLiteral("供应商选取")});
        m_cmb[1]->setEditText(p ? p->name : QString());
    });
    connect(m_pickBank, &QToolButton::clicked, this, [this] {
        const auto p = GeneralChooser::choose(ChooserMode::BankAccount);
        m_txt[3]->setText(p ? p->name : QString());
        m_txt[4]->setText(p ? p->no : QString());
    });
    // The words always follow the amount.
    connect(m_txt[1], &QLineEdit::textChanged, this, [this](const QString& t) {
        m_txt[2]->setText(t.trimmed().isEmpty() ? QString() : AmountInWords(Num::val(t)));
    });
    refresh();
}

bool SupplierPaymentTab::eventFilter(QObject* watched, QEvent* e) {
    if (m_guard || (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut))
        return QWidget::eventFilter(watched, e);
    // A message box coming and going moves no focus within the tab: it proposes and caps nothing.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
        return QWidget::eventFilter(watched, e);
    m_guard = true;
    if (watched == m_cmb[4] && e->type() == QEvent::FocusIn) {
        const QString shown = m_cmb[4]->currentText();
        FillCombo(m_cmb[4], ListStore::sites());
        m_cmb[4]->setEditText(shown);
    } else if (watched == m_txt[1]) {
        if (e->type() == QEvent::FocusIn)
            propose();
        else
            cap();
    } else if (watched == m_txt[2] && e->type() == QEvent::FocusIn && m_txt[1]->text().trimmed().isEmpty()) {
        FormParts::refuse(QStringLiteral("请输入支取金额！"), m_txt[1]);
    }
    m_guard = false;
    return QWidget::eventFilter(watched, e);
}

void SupplierPaymentTab::click(int b) {
    if (b == 1) start();
    if (b == 3) remove();
    if (b == 4) save();
    if (b == 5 || b == 6) refresh();
    if (b == 7) preview();
}

void SupplierPaymentTab::refresh() {
    for (QLineEdit* t : m_txt)
        t->clear();
    for (QComboBox* c : m_cmb)
        setTextOf(c, QString());
    m_date->blank();
    fill(m_grid, kPaymentFormat, kPaymentWidths, S::paymentRows());
    m_mode = 0;
    m_old = 0;
    // 保存 has nothing to save while idle.
    setButtons(m_bar, {1, 0, 0, 0, 1, 1, 0});
}

void SupplierPaymentTab::showSupplier(const QString& name) {
    fill(m_grid, kPaymentFormat, kPaymentWidths, S::paymentRows(name));
}

void SupplierPaymentTab::start() {
    m_mode = 1;
    m_old = 0;
    for (QLineEdit* t : m_txt)
        t->clear();
    setTextOf(m_cmb[0], QString());
    setTextOf(m_cmb[1], QString());
    m_date->setDay(Clock::today());
    m_txt[0]->setText(QString::number(S::nextPaymentNo()));
    setButtons(m_bar, {0, 0, 0, 1, 0, 1, 0});
    m_cmb[4]->setFocus();
}

void SupplierPaymentTab::choose(int row) {
    if (row < 1 || row >= m_grid->rows()) return;
    auto cell = [&](int c) { return m_grid->textMatrix(row, c).trimmed(); };
    m_txt[0]->setText(cell(0));
    m_date->setDay(QDate::fromString(cell(1).left(10), QStringLiteral("yyyy-MM-dd")));
    setTextOf(m_cmb[1], cell(2));
    setTextOf(m_cmb[2], cell(3));
    m_txt[1]->setText(cell(4));
    m_old = Num::val(cell(4));
    m_txt[2]->setText(cell(5));
    for (int i = 3; i <= 6; ++i)
        m_txt[i]->setText(cell(i + 3));
    setTextOf(m_cmb[3], cell(10));
    setTextOf(m_cmb[4], cell(11));
    setButtons(m_bar, {1, 1, 1, 1, 0, 1, 1});
    m_mode = 2;
}

void SupplierPaymentTab::propose() {
    m_due = 0;
    for (int i : {1, 2, 3})
        if (m_cmb[i]->currentText().trimmed().isEmpty()) {
            FormParts::refuse(QStringLiteral("请把信息填写完整！"), m_cmb[i]);
            return;
        }
    if (m_cmb[3]->currentText().trimmed() == QStringLiteral("预付")) return;
    const int except = m_mode == 2 ? int(std::lround(Num::val(m_txt[0]->text()))) : 0;
    const SupplierDue::Payable p =
        SupplierDue::payable(m_cmb[1]->currentText(), m_cmb[4]->currentText(), except);
    if (!p.message.isEmpty()) Prompt::message(p.message);
    if (!p.ok) return;
    m_due = p.amount.toDouble();
    if (m_mode == 1) m_txt[1]->setText(Num::format(m_due, QStringLiteral("##0.000")));
}

void SupplierPaymentTab::cap() {
    if (m_cmb[3]->currentText().trimmed() == QStringLiteral("预付") || (m_mode != 1 && m_mode != 2)) return;
    // While a payment is changed, the bound was computed without it.
    const QString limit = Num::text15(m_due);
    if (Num::Decimal::parse(limit) < Num::Decimal::of(Num::val(m_txt[1]->text()))) {
        Prompt::message(QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：") + limit +
                        QStringLiteral("元"));
        m_txt[1]->setText(limit);
        m_txt[1]->setFocus();
    }
}

void SupplierPaymentTab::methodChosen() {
    const bool bank = m_cmb[2]->currentText().trimmed() != QStringLiteral("现金");
    for (QWidget* w : {static_cast<QWidget*>(m_txt[3]), static_cast<QWidget*>(m_txt[4]),
                       static_cast<QWidget*>(m_txt[5]), static_cast<QWidget*>(m_pickBank)})
        w->setEnabled(bank);
}

S::Payment SupplierPaymentTab::shown() const {
    S::Payment p;
    p.no = int(std::lround(Num::val(m_txt[0]->text())));
    p.date = m_date->day();
    p.supplier = m_cmb[1]->currentText();
    p.method = m_cmb[2]->currentText();
    p.amount = Num::val(m_txt[1]->text());
    p.bank = m_txt[3]->text();
    p.account = m_txt[4]->text();
    p.bill = m_txt[5]->text();
    p.note = m_txt[6]->text();
    p.kind = m_cmb[3]->currentText();
    p.site = m_cmb[4]->currentText();
    return p;
}

void SupplierPaymentTab::save() {
    if (m_mode != 1 && m_mode != 2) return;
    for (int i : {1, 2})
        if (m_cmb[i]->currentText().trimmed().isEmpty()) {
            FormParts::refuse(QStringLiteral("请把信息填写完整！"), m_cmb[i]);
            return;
        }
    if (m_txt[1]->text().trimmed().isEmpty()) {
        FormParts::refuse(QStringLiteral("支取金额不能为空！"), m_txt[1]);
        return;
    }
    if (m_date->isBlank()) {
        FormParts::refuse(QStringLiteral("支取日期不能为空！"), m_date);
        return;
    }
    if (m_txt[6]->text().isEmpty()) m_txt[6]->setText(QStringLiteral("无"));
    if (!told(S::savePayment(shown(), m_mode == 1), MasterDataUi::kSaveFailed)) return;
    if (Prompt::question(QStringLiteral("是否打印付款单")))
        OpenReport(QStringLiteral("fkd"),
                   ReportFormulas().add(QStringLiteral("JbPerson"), app().currentUser.personName),
                   ReportOptions().askPaper().parent(this));
    refresh();
}

void SupplierPaymentTab::remove() {
    const int no = int(std::lround(Num::val(m_txt[0]->text())));
    if (m_mode != 2 || !Prompt::question(QStringLiteral("您确信要删除该付款记录？"))) return;
    if (!FormParts::showOutcome(S::removePayment(no), MasterDataUi::kDeleteFailed,
                                {.refusal = FormParts::Refusal::Information}))
        return;
    refresh();
}

void SupplierPaymentTab::preview() {
    if (m_txt[0]->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("请在供应商付款历史记录中选择您要打印的付款单！"));
        return;
    }
    QString err;
    if (!S::writeVoucher(shown(), &err)) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(QStringLiteral("fkd"),
               ReportFormulas().add(QStringLiteral("JbPerson"), app().currentUser.personName),
               ReportOptions().askPaper().parent(this));
}
