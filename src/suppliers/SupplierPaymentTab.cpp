#include "suppliers/SupplierPaymentTab.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/common/ChineseAmount.h"
#include "core/common/Numbers.h"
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
#include <cmath>

using namespace ContractParts;
namespace S = SupplierStore;
using Kind = HeaderField::Kind;

namespace {

const QString kPaymentFormat = QStringLiteral(
    "^编号|^发生日期|^供应商|^类别|^支取金额|^大写|^银行|^银行帐号|^票据号码|^备注|^付款类别|^工地名称");
const std::vector<int> kPaymentWidths{1000, 1200, 1600, 1200, 1800, 2000, 1800, 2000, 1600, 1500, 2000, 1800};
const QString kIncomplete = QStringLiteral("请把信息填写完整！");

// The payment's stored columns, as its history row shows them.
const QString kPayNo = QStringLiteral("工资编号");
const QString kPayDate = QStringLiteral("日期");
const QString kPaySupplier = QStringLiteral("姓名");
const QString kPayMethod = QStringLiteral("类别");
const QString kPayAmount = QStringLiteral("支取金额");
const QString kPayWords = QStringLiteral("大写");
const QString kPayBank = QStringLiteral("银行");
const QString kPayAccount = QStringLiteral("银行帐号");
const QString kPayBill = QStringLiteral("票据号码");
const QString kPayNote = QStringLiteral("备注");
const QString kPayKind = QStringLiteral("付款类别");
const QString kPaySite = QStringLiteral("工地名称");

QList<HeaderField> paymentFields() {
    QList<HeaderField> f;
    HeaderField site = registerField(kPaySite, QStringLiteral("CmbFK(4)"), QStringLiteral("工地名称："), 0, 0,
                                     11, Kind::Combo);
    site.fill = [] { return ListStore::sites(); };
    f << site;
    HeaderField no = registerField(kPayNo, QStringLiteral("TxtFK(0)"), QStringLiteral("机器编号:"), 0, 2, 0);
    no.role = HeaderField::Role::Number;
    no.locked = true;
    f << no;
    HeaderField supplier = registerField(kPaySupplier, QStringLiteral("CmbFK(1)"),
                                         QStringLiteral("供应商名称："), 1, 0, 2, Kind::Combo);
    supplier.required = kIncomplete;
    // Its arrow lists what the chooser beside it lists: every supplier.
    supplier.fill = [] { return S::supplierNames(); };
    supplier.button = QStringLiteral("CmdFkGys");
    supplier.choose = GeneralChooser::pickerFor(ChooserMode::AnySupplier, {QStringLiteral("供应商选取")});
    f << supplier;
    HeaderField kind = registerField(kPayKind, QStringLiteral("CmbFK(3)"), QStringLiteral("付款类别"), 1, 2,
                                     10, Kind::Combo);
    kind.items = {QStringLiteral("应付"), QStringLiteral("预付")};
    f << kind;
    HeaderField method = registerField(kPayMethod, QStringLiteral("CmbFK(2)"), QStringLiteral("付款方式:"), 2,
                                       0, 3, Kind::Combo);
    method.items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"),
                    QStringLiteral("网银")};
    method.required = kIncomplete;
    f << method;
    HeaderField amount =
        registerField(kPayAmount, QStringLiteral("TxtFK(1)"), QStringLiteral("支取金额:"), 2, 2, 4);
    amount.required = QStringLiteral("支取金额不能为空！");
    amount.numeric = true;
    f << amount;
    HeaderField words =
        registerField(kPayWords, QStringLiteral("TxtFK(2)"), QStringLiteral("大写:"), 3, 0, 5);
    words.span = 3;
    words.readOnly = true;
    f << words;
    HeaderField bank = registerField(kPayBank, QStringLiteral("TxtFK(3)"), QStringLiteral("银行:"), 4, 0, 6);
    bank.button = QStringLiteral("CmdFind");
    f << bank;
    f << registerField(kPayAccount, QStringLiteral("TxtFK(4)"), QStringLiteral("银行帐号:"), 4, 2, 7);
    f << registerField(kPayBill, QStringLiteral("TxtFK(5)"), QStringLiteral("票据编号:"), 5, 0, 8);
    HeaderField day = registerField(kPayDate, QStringLiteral("DTPFK"), QStringLiteral("发生日期："), 5, 2, 1);
    day.required = QStringLiteral("支取日期不能为空！");
    day.role = HeaderField::Role::Date;
    day.make = [](QWidget* panel) { return new ContractDateBox(panel); };
    f << day;
    HeaderField note = registerField(kPayNote, QStringLiteral("TxtFK(6)"), QStringLiteral("备注："), 6, 0, 9);
    note.span = 3;
    note.length = 150;
    f << note;
    // Carried with the tab, never shown.
    f << HeaderField{.name = QStringLiteral("CmbFK(0)"), .kind = Kind::List, .row = 7, .hidden = true};
    // A new payment keeps the site, the kind and the method of the one before.
    for (HeaderField& h : f)
        h.clearedForNext = h.column != kPaySite && h.column != kPayKind && h.column != kPayMethod;
    return f;
}

} // namespace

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
    FlexGrid* history = grid(this, QStringLiteral("MSFFK"), kPaymentFormat, kPaymentWidths);
    v->addWidget(history, 1);
    for (const char* note : {"注：1.当添加一个供应商付款时，支取金额将自动显示该供应商可付款的金额。",
                             "供应商可付款的金额=到货款金额*付款限额-已付款金额",
                             "2.如果付款方式为现金，那么银行、银行帐号和票据号码不用输入。",
                             "3.对于租赁材料此处暂不考虑优惠天数，在租赁材料报表中将有体现。"})
        v->addWidget(new QLabel(QString::fromUtf8(note), this));

    MasterRegisterList::Setup s;
    s.fields = paymentFields();
    s.panel = box;
    s.format = kPaymentFormat;
    s.widths = kPaymentWidths;
    s.trimCells = true;
    s.trimRequired = true;
    s.refuseAsInformation = true;
    s.focusOnAddColumn = kPaySite;
    s.next = [] { return S::nextPaymentNo(); };
    s.adding = [this] {
        FormParts::switchButtons(m_bar->actions(), {u"保存", u"刷新"},
                                 {u"添加", u"修改", u"删除", u"查询", u"预览"});
    };
    s.chosen = [this](int) {
        FormParts::switchButtons(m_bar->actions(), {u"添加", u"修改", u"删除", u"保存", u"刷新", u"预览"},
                                 {u"查询"});
    };
    // Nothing is saved while idle.
    s.prepare = [this] { return m_list->mode() != MasterRegisterList::None; };
    s.check = [this] {
        if (m_list->text(kPayNote).isEmpty()) m_list->setText(kPayNote, QStringLiteral("无"));
        return true;
    };
    s.store = [this](MasterRegisterList::Mode m) {
        return S::savePayment(shown(), m == MasterRegisterList::Add);
    };
    s.tellSaved = [this](const StoreOutcome& r) {
        if (!FormParts::showOutcome(
                r, MasterDataUi::kSaveFailed,
                {.refusal = FormParts::Refusal::Message, .afterwards = MasterDataUi::kSaveFailed}))
            return false;
        if (Prompt::question(QStringLiteral("是否打印付款单")))
            OpenReport(QStringLiteral("fkd"),
                       ReportFormulas().add(QStringLiteral("JbPerson"), app().currentUser.personName),
                       ReportOptions().askPaper().parent(this));
        return true;
    };
    s.remove = [this] { return S::removePayment(shownNo()); };
    s.refresh = [this] { refresh(); };
    s.askContinue = false;
    s.buttons[MasterRegister::SaveRole] = FormParts::button(m_bar, u"保存");
    m_list = new MasterRegisterList(history, std::move(s), this);
    m_list->placeFields(g, {history});

    QLineEdit* amount = m_list->line(kPayAmount);
    for (QWidget* w : {static_cast<QWidget*>(amount), m_list->field(kPayWords)})
        w->installEventFilter(this);
    connect(m_list->combo(kPayMethod), &QComboBox::activated, this, [this] { methodChosen(); });
    connect(m_list->fields().button(QStringLiteral("CmdFind")), &QToolButton::clicked, this, [this] {
        GeneralChooser::withPick(ChooserMode::BankAccount, [this](const ChooserPick& p) {
            m_list->setText(kPayBank, p.name);
            m_list->setText(kPayAccount, p.no);
        });
    });
    // The words always follow the amount.
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_list->setText(kPayWords, t.trimmed().isEmpty() ? QString() : AmountInWords(Num::moneyOf(t)));
    });
    m_list->chooseOnClick();
    m_list->chooseOnMove();
    refresh();
}

bool SupplierPaymentTab::eventFilter(QObject* watched, QEvent* e) {
    // A message box coming and going moves no focus within the tab: it proposes and caps nothing.
    if (m_guard || (!InputFilters::enteredByUser(e) && !InputFilters::leftByUser(e)))
        return QWidget::eventFilter(watched, e);
    m_guard = true;
    QLineEdit* amount = m_list->line(kPayAmount);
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

void SupplierPaymentTab::remove() {
    if (m_list->mode() == MasterRegisterList::Change &&
        Prompt::question(QStringLiteral("您确信要删除该付款记录？")))
        m_list->remove();
}

void SupplierPaymentTab::refresh() {
    m_list->fields().clear();
    m_list->load(S::paymentRows());
    m_list->setMode(MasterRegisterList::None);
    // 保存 has nothing to save while idle.
    FormParts::switchButtons(m_bar->actions(), {u"添加", u"查询", u"刷新"},
                             {u"修改", u"删除", u"保存", u"预览"});
}

void SupplierPaymentTab::showSupplier(const QString& name) {
    m_list->load(S::paymentRows(name));
}

int SupplierPaymentTab::shownNo() const {
    return int(std::lround(Num::val(m_list->text(kPayNo))));
}

void SupplierPaymentTab::propose() {
    m_due = {};
    for (const QString& column : {kPaySupplier, kPayMethod, kPayKind})
        if (m_list->text(column).trimmed().isEmpty()) {
            FormParts::refuse(kIncomplete, m_list->field(column));
            return;
        }
    if (m_list->text(kPayKind).trimmed() == QStringLiteral("预付")) return;
    const MasterRegisterList::Mode mode = m_list->mode();
    const SupplierDue::Payable p = SupplierDue::payable(m_list->text(kPaySupplier), m_list->text(kPaySite),
                                                        mode == MasterRegisterList::Change ? shownNo() : 0);
    if (!p.message.isEmpty()) Prompt::message(p.message);
    if (!p.ok) return;
    m_due = p.amount;
    if (mode == MasterRegisterList::Add)
        m_list->setText(kPayAmount, Num::formatText(m_due.text(), QStringLiteral("##0.000")));
}

void SupplierPaymentTab::cap() {
    if (m_list->text(kPayKind).trimmed() == QStringLiteral("预付") ||
        m_list->mode() == MasterRegisterList::None)
        return;
    // While a payment is changed, the bound was computed without it.
    if (m_due < Num::Decimal::parse(m_list->text(kPayAmount))) {
        const QString limit = m_due.text();
        Prompt::message(QStringLiteral("您填写的金额已经大于可付款金额，可付款金额为：") + limit +
                        QStringLiteral("元"));
        m_list->setText(kPayAmount, limit);
        m_list->field(kPayAmount)->setFocus();
    }
}

void SupplierPaymentTab::methodChosen() {
    const bool bank = m_list->text(kPayMethod).trimmed() != QStringLiteral("现金");
    for (const QString& column : {kPayBank, kPayAccount, kPayBill})
        m_list->field(column)->setEnabled(bank);
    m_list->fields().button(QStringLiteral("CmdFind"))->setEnabled(bank);
}

S::Payment SupplierPaymentTab::shown() const {
    S::Payment p;
    p.no = shownNo();
    p.date = m_list->text(kPayDate);
    p.supplier = m_list->text(kPaySupplier);
    p.method = m_list->text(kPayMethod);
    p.amount = Num::Decimal::parse(m_list->text(kPayAmount));
    p.bank = m_list->text(kPayBank);
    p.account = m_list->text(kPayAccount);
    p.bill = m_list->text(kPayBill);
    p.note = m_list->text(kPayNote);
    p.kind = m_list->text(kPayKind);
    p.site = m_list->text(kPaySite);
    return p;
}

void SupplierPaymentTab::preview() {
    if (m_list->text(kPayNo).trimmed().isEmpty()) {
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
