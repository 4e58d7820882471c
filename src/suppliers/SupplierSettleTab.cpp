#include "suppliers/SupplierSettleTab.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/documents/ListStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/RegisteredForms.h"
#include "documents/ContractFormParts.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;
using Kind = HeaderField::Kind;

namespace {

// The settlement's stored columns (供应商结算表), and the unpaid rest it only shows.
const QString kSetKind = QStringLiteral("类别");
const QString kSetSupplier = QStringLiteral("姓名");
const QString kSetSite = QStringLiteral("工地名称");
const QString kSetMethod = QStringLiteral("付款方式");
const QString kSetBank = QStringLiteral("银行");
const QString kSetAccount = QStringLiteral("银行帐号");
const QString kSetNo = QStringLiteral("编号");
const QString kSetDate = QStringLiteral("结算日期");
const QString kSetNote = QStringLiteral("备注");
const QString kSetAmounts[] = {QStringLiteral("入库未付款金额"), QStringLiteral("已付款金额"),
                               QStringLiteral("未付款金额"), QStringLiteral("结算金额")};

QList<HeaderField> supplierSettleFields() {
    const QString empty = QStringLiteral("填写项目不能为空!");
    QList<HeaderField> f{
        {.column = kSetKind,
         .name = QStringLiteral("CmbJS(0)"),
         .kind = Kind::Combo,
         .label = QStringLiteral("供应商类别："),
         .items = {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料"),
                   QStringLiteral("运输")}},
        {.column = kSetSupplier,
         .name = QStringLiteral("CmbJS(1)"),
         .kind = Kind::Combo,
         .label = QStringLiteral("供应商名称："),
         .col = 2,
         .required = empty},
        {.column = kSetSite,
         .name = QStringLiteral("CmbJS(3)"),
         .kind = Kind::Combo,
         .label = QStringLiteral("工地名称："),
         .row = 1,
         .fill = [] { return ListStore::sites(); }},
        {.column = kSetMethod,
         .name = QStringLiteral("CmbJS(2)"),
         .kind = Kind::Combo,
         .label = QStringLiteral("付款方式"),
         .row = 1,
         .col = 2,
         .required = empty,
         .items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                   QStringLiteral("网银")}},
        {.column = kSetBank, .name = QStringLiteral("TxtBank"), .label = QStringLiteral("银行"), .row = 2},
        {.column = kSetAccount,
         .name = QStringLiteral("TxtBankNo"),
         .label = QStringLiteral("银行帐号："),
         .row = 2,
         .col = 2},
        {.column = kSetNo, .name = QStringLiteral("TxtBh"), .label = QStringLiteral("结算编号:"), .row = 3},
        {.column = kSetDate,
         .name = QStringLiteral("DTPJS"),
         .label = QStringLiteral("结算日期："),
         .row = 3,
         .col = 2,
         .make = [](QWidget* panel) { return new ContractDateBox(panel); }},
    };
    const char* labels[] = {"入库未付货款总金额", "已付款金额(包括预付)", "未付款金额", "结算金额(应付款)"};
    for (int i = 0; i < 4; ++i)
        f << HeaderField{.column = kSetAmounts[i],
                         .name = QStringLiteral("TxtJS(%1)").arg(i),
                         .label = QString::fromUtf8(labels[i]),
                         .row = 5 + i};
    f << HeaderField{.column = kSetNote,
                     .name = QStringLiteral("TxtJS(4)"),
                     .label = QStringLiteral("备注："),
                     .row = 9,
                     .span = 3,
                     .length = 30};
    return f;
}

} // namespace

SupplierSettleTab::SupplierSettleTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    m_bar =
        toolbar(this, QStringLiteral("TobarJS"),
                {QStringLiteral("结算"), QStringLiteral("重新结算"), QStringLiteral("删除"),
                 QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("预览")},
                {[this] { settle(); }, {}, {}, [] { RegisteredForms::open(QStringLiteral("结算查询")); }});
    v->addWidget(m_bar);
    v->addWidget(MasterDataUi::titleLabel(QStringLiteral("供应商结算"), this));
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_fields.build(box, g, supplierSettleFields());
    m_fields.clear();
    for (const HeaderField& f : m_fields.fields())
        InputFilters::focusColour(m_fields.widgetOf(f));
    auto* pickSupplier = FormParts::fieldButton(QStringLiteral("CmdJsGys"), QStringLiteral("…"), box);
    g->addWidget(pickSupplier, 0, 4);
    auto* pickBank = FormParts::fieldButton(QStringLiteral("Command1"), QStringLiteral("…"), box);
    g->addWidget(pickBank, 2, 4);
    FormParts::readOnlyBox(m_fields.lineOf(kSetNo));
    for (const QString& column : kSetAmounts)
        FormParts::readOnlyBox(qobject_cast<QLineEdit*>(m_fields.ofColumn(column)));
    g->addWidget(new QLabel(QStringLiteral("项目名称"), box), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("金额（合计）"), box), 4, 1);
    g->addWidget(new QLabel(QStringLiteral("其它操作"), box), 4, 2);
    for (int i : {1, 0}) {
        auto* b = FormParts::fieldButton(QStringLiteral("CmdJS(%1)").arg(i), QStringLiteral("打印明细"), box);
        g->addWidget(b, i == 1 ? 5 : 6, 2);
        connect(b, &QPushButton::clicked, this, [this, i] { printDetail(i == 1); });
    }
    v->addWidget(box);
    v->addWidget(new QLabel(
        QStringLiteral("注：1、请确认该供应商的每笔付款是否全部录入本系统。结算不考虑付款限额。"), this));
    v->addWidget(new QLabel(
        QStringLiteral("2、结算前请打印入库未付款明细（入库单明细）和已付款明细（付款单明细）作为查询依据。"),
        this));
    v->addStretch(1);

    auto* site = qobject_cast<QComboBox*>(m_fields.ofColumn(kSetSite));
    auto* supplier = qobject_cast<QComboBox*>(m_fields.ofColumn(kSetSupplier));
    auto* method = qobject_cast<QComboBox*>(m_fields.ofColumn(kSetMethod));
    connect(site, &QComboBox::activated, this, [this] { compute(); });
    // Amounts of another supplier or site are never shown, nor settled.
    connect(supplier, &QComboBox::editTextChanged, this, [this] { clearAmounts(); });
    connect(site, &QComboBox::editTextChanged, this, [this] { clearAmounts(); });
    connect(method, &QComboBox::activated, this, [this, pickBank] {
        const bool bank = text(kSetMethod) != QStringLiteral("现金");
        for (QWidget* w :
             {m_fields.ofColumn(kSetBank), m_fields.ofColumn(kSetAccount), static_cast<QWidget*>(pickBank)})
            w->setEnabled(bank);
    });
    connect(pickSupplier, &QPushButton::clicked, this, [this] {
        GeneralChooser::withPick(ChooserMode::AnySupplier,
                                 [this](const ChooserPick& p) { setText(kSetSupplier, p.name); },
                                 {QStringLiteral("供应商选取")});
    });
    connect(pickBank, &QPushButton::clicked, this, [this] {
        GeneralChooser::withPick(ChooserMode::BankAccount, [this](const ChooserPick& p) {
            setText(kSetBank, p.name);
            setText(kSetAccount, p.no);
        });
    });
}

QString SupplierSettleTab::text(const QString& column) const {
    return MasterRegister::text(m_fields.ofColumn(column));
}

void SupplierSettleTab::setText(const QString& column, const QString& t) const {
    MasterRegister::setText(m_fields.ofColumn(column), t);
}

void SupplierSettleTab::clearAmounts() {
    for (const QString& column : kSetAmounts)
        setText(column, QString());
}

void SupplierSettleTab::compute() {
    setText(kSetDate, DateUtil::shortDate(Clock::today()));
    if (text(kSetSupplier).isEmpty()) {
        FormParts::refuse(QStringLiteral("请选择供应商名称！"), m_fields.ofColumn(kSetSupplier));
        return;
    }
    const SupplierDue::Due d = SupplierDue::unpaidTotal(text(kSetSupplier), text(kSetSite));
    if (!d.ok) {
        clearAmounts();
        Prompt::message(d.message);
        return;
    }
    const Num::Decimal paid = SupplierDue::unsettledPaid(text(kSetSupplier), text(kSetSite));
    const QString rest = (d.total - paid).text();
    const QString shown[] = {d.total.text(), paid.text(), rest, rest};
    for (int i = 0; i < 4; ++i)
        setText(kSetAmounts[i], shown[i]);
}

void SupplierSettleTab::settle() {
    if (!m_fields.checkRequired()) return;
    if (text(kSetSite).trimmed().isEmpty()) {
        FormParts::refuse(SupplierDue::kNoSite, m_fields.ofColumn(kSetSite));
        return;
    }
    if (text(kSetDate).isEmpty()) setText(kSetDate, DateUtil::shortDate(Clock::today()));
    if (!Prompt::question(QStringLiteral("您确认结算吗，结算数据不可逆转？"))) return;
    SupplierDue::Settlement s;
    s.kind = text(kSetKind);
    s.supplier = text(kSetSupplier);
    s.site = text(kSetSite);
    s.method = text(kSetMethod);
    s.bank = text(kSetBank);
    s.account = text(kSetAccount);
    s.note = text(kSetNote);
    s.date = text(kSetDate);
    const SupplierDue::Settled r = SupplierDue::settle(s);
    if (!FormParts::showOutcome(
            r.outcome, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("结算失败！")}))
        return;
    // Cleared before the sheet is shown: the same settlement cannot be pressed again.
    for (const QString& column : {kSetSupplier, kSetMethod, kSetNote, kSetNo, kSetBank, kSetAccount})
        setText(column, QString());
    clearAmounts();
    OpenReport(QStringLiteral("Gysjs"), {}, ReportOptions().parent(this));
}

void SupplierSettleTab::printDetail(bool deliveries) {
    QString err;
    const QString supplier = text(kSetSupplier), site = text(kSetSite);
    const bool ok = deliveries ? SupplierDue::fillUnpaidDetail(supplier, site, &err)
                               : SupplierDue::fillPaymentDetail(supplier, site, &err);
    if (!ok) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(deliveries ? QStringLiteral("dcgysrkmx") : QStringLiteral("gysfkmx"), {},
               ReportOptions().parent(this));
}
