#include "suppliers/SupplierSettleTab.h"

#include "common/Clock.h"
#include "common/FormQueries.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisteredForms.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "masterdata/MasterDataUi.h"
#include "suppliers/SupplierDueStore.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;

SupplierSettleTab::SupplierSettleTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    m_bar = toolbar(this, QStringLiteral("TobarJS"),
                    {QStringLiteral("结算"), QStringLiteral("重新结算"), QStringLiteral("删除"),
                     QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("预览")},
                    [this](int b) {
                        if (b == 1) settle();
                        if (b == 4) RegisteredForms::open(QStringLiteral("结算查询"));
                    });
    v->addWidget(m_bar);
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商结算"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_cmb[0] = combo(g, QStringLiteral("CmbJS(0)"), QStringLiteral("供应商类别："), 0, 0,
                     {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料"),
                      QStringLiteral("运输")});
    m_cmb[1] = combo(g, QStringLiteral("CmbJS(1)"), QStringLiteral("供应商名称："), 0, 2);
    auto* pickSupplier = FormParts::fieldButton(QStringLiteral("CmdJsGys"), QStringLiteral("…"), box);
    g->addWidget(pickSupplier, 0, 4);
    m_cmb[3] = combo(g, QStringLiteral("CmbJS(3)"), QStringLiteral("工地名称："), 1, 0);
    m_cmb[2] = combo(
        g, QStringLiteral("CmbJS(2)"), QStringLiteral("付款方式"), 1, 2,
        {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")});
    m_bank = text(g, QStringLiteral("TxtBank"), QStringLiteral("银行"), 2, 0);
    m_account = text(g, QStringLiteral("TxtBankNo"), QStringLiteral("银行帐号："), 2, 2);
    m_pickBank = FormParts::fieldButton(QStringLiteral("Command1"), QStringLiteral("…"), box);
    g->addWidget(m_pickBank, 2, 4);
    m_no = text(g, QStringLiteral("TxtBh"), QStringLiteral("结算编号:"), 3, 0);
    FormParts::readOnlyBox(m_no);
    m_date = date(g, QStringLiteral("DTPJS"), QStringLiteral("结算日期："), 3, 2);
    g->addWidget(new QLabel(QStringLiteral("项目名称"), box), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("金额（合计）"), box), 4, 1);
    g->addWidget(new QLabel(QStringLiteral("其它操作"), box), 4, 2);
    const char* labels[] = {"入库未付货款总金额", "已付款金额(包括预付)", "未付款金额", "结算金额(应付款)"};
    for (int i = 0; i < 4; ++i) {
        m_txt[i] = text(g, QStringLiteral("TxtJS(%1)").arg(i), QString::fromUtf8(labels[i]), 5 + i, 0);
        FormParts::readOnlyBox(m_txt[i]);
    }
    for (int i : {1, 0}) {
        auto* b = FormParts::fieldButton(QStringLiteral("CmdJS(%1)").arg(i), QStringLiteral("打印明细"), box);
        g->addWidget(b, i == 1 ? 5 : 6, 2);
        connect(b, &QPushButton::clicked, this, [this, i] { printDetail(i == 1); });
    }
    m_txt[4] = text(g, QStringLiteral("TxtJS(4)"), QStringLiteral("备注："), 9, 0, 3);
    m_txt[4]->setMaxLength(30);
    v->addWidget(box);
    v->addWidget(new QLabel(
        QStringLiteral("注：1、请确认该供应商的每笔付款是否全部录入本系统。结算不考虑付款限额。"), this));
    v->addWidget(new QLabel(
        QStringLiteral("2、结算前请打印入库未付款明细（入库单明细）和已付款明细（付款单明细）作为查询依据。"),
        this));
    v->addStretch(1);

    m_cmb[3]->installEventFilter(this);
    connect(m_cmb[3], &QComboBox::activated, this, [this] { compute(); });
    // Amounts of another supplier or site are never shown, nor settled.
    connect(m_cmb[1], &QComboBox::editTextChanged, this, [this] { clearAmounts(); });
    connect(m_cmb[3], &QComboBox::editTextChanged, this, [this] { clearAmounts(); });
    connect(m_cmb[2], &QComboBox::activated, this, [this] {
        const bool bank = m_cmb[2]->currentText() != QStringLiteral("现金");
        for (QWidget* w : {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_account),
                           static_cast<QWidget*>(m_pickBank)})
            w->setEnabled(bank);
    });
    connect(pickSupplier, &QPushButton::clicked, this, [this] {
        const auto p = GeneralChooser::choose(ChooserMode::AnySupplier, {QStringLiteral("供应商选取")});
        m_cmb[1]->setEditText(p ? p->name : QString());
    });
    connect(m_pickBank, &QPushButton::clicked, this, [this] {
        const auto p = GeneralChooser::choose(ChooserMode::BankAccount);
        m_bank->setText(p ? p->name : QString());
        m_account->setText(p ? p->no : QString());
    });
}

bool SupplierSettleTab::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_cmb[3] && e->type() == QEvent::FocusIn) {
        const QString shown = m_cmb[3]->currentText();
        const QSignalBlocker quiet(m_cmb[3]);
        FillCombo(m_cmb[3], ListStore::sites());
        m_cmb[3]->setEditText(shown);
    }
    return QWidget::eventFilter(watched, e);
}

void SupplierSettleTab::clearAmounts() {
    for (int i = 0; i < 4; ++i)
        m_txt[i]->clear();
}

void SupplierSettleTab::compute() {
    m_date->setDay(Clock::today());
    if (m_cmb[1]->currentText().isEmpty()) {
        FormParts::refuse(QStringLiteral("请选择供应商名称！"), m_cmb[1]);
        return;
    }
    const SupplierDue::Due d = SupplierDue::unpaidTotal(m_cmb[1]->currentText(), m_cmb[3]->currentText());
    if (!d.ok) {
        clearAmounts();
        Prompt::message(d.message);
        return;
    }
    const Num::Decimal paid = SupplierDue::unsettledPaid(m_cmb[1]->currentText(), m_cmb[3]->currentText());
    m_txt[0]->setText(d.total.text());
    m_txt[1]->setText(paid.text());
    m_txt[2]->setText((d.total - paid).text());
    m_txt[3]->setText(m_txt[2]->text());
}

void SupplierSettleTab::settle() {
    for (int i : {1, 2})
        if (m_cmb[i]->currentText().isEmpty()) {
            FormParts::refuse(QStringLiteral("填写项目不能为空!"), m_cmb[i]);
            return;
        }
    if (m_cmb[3]->currentText().trimmed().isEmpty()) {
        FormParts::refuse(SupplierDue::kNoSite, m_cmb[3]);
        return;
    }
    if (m_date->isBlank()) m_date->setDay(Clock::today());
    if (!Prompt::question(QStringLiteral("您确认结算吗，结算数据不可逆转？"))) return;
    SupplierDue::Settlement s;
    s.kind = m_cmb[0]->currentText();
    s.supplier = m_cmb[1]->currentText();
    s.site = m_cmb[3]->currentText();
    s.method = m_cmb[2]->currentText();
    s.bank = m_bank->text();
    s.account = m_account->text();
    s.note = m_txt[4]->text();
    s.date = m_date->day();
    const SupplierDue::Settled r = SupplierDue::settle(s);
    if (!told(r.outcome, QStringLiteral("结算失败！"))) return;
    // Cleared before the sheet is shown: the same settlement cannot be pressed again.
    for (int i : {1, 2})
        setTextOf(m_cmb[i], QString());
    for (QLineEdit* t : m_txt)
        t->clear();
    for (QLineEdit* t : {m_no, m_bank, m_account})
        t->clear();
    OpenReport(QStringLiteral("Gysjs"), {}, ReportOptions().parent(this));
}

void SupplierSettleTab::printDetail(bool deliveries) {
    QString err;
    const bool ok =
        deliveries ? SupplierDue::fillUnpaidDetail(m_cmb[1]->currentText(), m_cmb[3]->currentText(), &err)
                   : SupplierDue::fillPaymentDetail(m_cmb[1]->currentText(), m_cmb[3]->currentText(), &err);
    if (!ok) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(deliveries ? QStringLiteral("dcgysrkmx") : QStringLiteral("gysfkmx"), {},
               ReportOptions().parent(this));
}
