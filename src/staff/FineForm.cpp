#include "staff/FineForm.h"

#include "common/ChineseAmount.h"
#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "staff/FineStore.h"
#include "staff/StaffParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kEmpty = QStringLiteral("输入项不能为空！");

DocEntryForm::Setup fineSetup() {
    DocEntryForm::Setup s;
    s.name = QStringLiteral("罚款单");
    s.caption = QStringLiteral("罚款单");
    s.docSpec = &FineStore::docSpec();
    s.noLines = true;
    s.listFormat =
        QStringLiteral("^序号|^编号|^工地名称|^部门|^姓名|^备注|^罚款金额|^大写|^付款方式|^日期|^经办制单人");
    s.listWidths = {1000, 1800, 1900, 1500, 1500, 1500, 3500, 2500, 2000, 2000};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的单据，系统将自动显示单据的明细");
    // One layout for both papers: the paper is asked, the voucher is the same.
    s.printTemplate = QStringLiteral("fakd(zs)");
    s.printQuestion = QStringLiteral("是否打印罚款单");
    s.nothingToPrint = QStringLiteral("罚款单中没有数据，请查实！");
    return s;
}

HeaderField field(const char* column, const char* name, const char* label, int row, int col,
                  HeaderField::Kind kind = HeaderField::Kind::Text) {
    HeaderField f;
    f.column = QString::fromUtf8(column);
    f.name = QString::fromUtf8(name);
    f.label = QString::fromUtf8(label);
    f.row = row;
    f.col = col;
    f.kind = kind;
    f.required = kEmpty;
    return f;
}

// The staff of the trade in `trade` (all staff while it is empty), read at each entering.
void staffOnFocus(QComboBox* box, QComboBox* trade) {
    StaffParts::fillOnFocus(box,
                            [trade] { return ListStore::staffOfTradeOrAll(trade->currentText().trimmed()); });
}

void tradesOnFocus(QComboBox* box) {
    StaffParts::fillOnFocus(box, ListStore::trades);
}

} // namespace

FineForm::FineForm(QWidget* parent) : DocEntryForm(fineSetup(), parent) {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // In the order a save checks them.
    HeaderField number = field("编号", "Txt(0)", "编号：", 0, 0);
    number.role = R::Number;
    HeaderField site = field("工地名称", "Cmb(0)", "工地名称", 1, 0, K::Combo);
    site.button = QStringLiteral("cmdLoad");
    site.choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地选取")});
    HeaderField reason = field("备注", "Txt(1)", "罚款事由：", 3, 0);
    reason.span = 3;
    HeaderField payWay = field("付款方式", "Cmb(3)", "罚款支付方式：", 4, 2, K::List);
    payWay.items = FineStore::payWays();
    HeaderField date = field("日期", "Txt(4)", "罚款日期：", 0, 2, K::Date);
    date.role = R::Date;
    date.button = QStringLiteral("Command1(0)");
    // Decision of the document forms: the handler is the signed-in user, never typed.
    HeaderField maker = field("经办人", "Cmb(4)", "经办制单人：", 5, 0);
    maker.role = R::Maker;
    addHeaderFields({number, site, reason, field("部门", "Cmb(1)", "部门：", 1, 2, K::Combo),
                     field("金额", "Txt(2)", "罚款金额：", 2, 2),
                     field("姓名", "Cmb(2)", "被罚款人：", 2, 0, K::Combo),
                     field("大写", "Txt(3)", "大写：", 4, 0), payWay, date, maker});
    tradesOnFocus(cmb(1));
    staffOnFocus(cmb(2), cmb(1));
    InputFilters::NumKeyOnly(txt(2), InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    connect(txt(2), &QLineEdit::textChanged, this, &FineForm::showWords);
    txt(3)->installEventFilter(this);
    buildFindPanel();
    InputFilters::focusColourAll(this);
    resetForm();
}

void FineForm::buildFindPanel() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    const char* labels[] = {"工地名称", "部门", "被罚款人：", "罚款支付方式：", "经办制单人："};
    for (int i = 0; i < 5; ++i) {
        m_find[i] = StaffParts::comboBox(QStringLiteral("Cmbfind(%1)").arg(i), panel,
                                         i == 3 ? FineStore::payWays() : QStringList());
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), panel), i / 3, (i % 3) * 2);
        QWidget* cell = m_find[i];
        if (i == 0) {
            QToolButton* pick = FormParts::pickButton(QStringLiteral("CmdLoad2"), panel);
            connect(pick, &QToolButton::clicked, this, [this] {
                GeneralChooser::pickInto(ChooserMode::Site, m_find[0],
                                         {.caption = QStringLiteral("工地选取")});
            });
            cell = FormParts::withButton(m_find[0], pick, panel);
        }
        grid->addWidget(cell, i / 3, (i % 3) * 2 + 1);
    }
    tradesOnFocus(m_find[1]);
    staffOnFocus(m_find[2], m_find[1]);
    staffOnFocus(m_find[4], m_find[1]);
    for (int i = 0; i < 2; ++i) {
        m_findDate[i] = new QLineEdit(panel);
        m_findDate[i]->setObjectName(QStringLiteral("Txtfind(%1)").arg(i));
        QToolButton* picker =
            DialogWidgets::datePickButton(QStringLiteral("DTP(%1)").arg(i), m_findDate[i], panel);
        grid->addWidget(
            new QLabel(i == 0 ? QStringLiteral("开始日期：") : QStringLiteral("结束日期："), panel), 2,
            i * 2);
        grid->addWidget(FormParts::withButton(m_findDate[i], picker, panel), 2, i * 2 + 1);
    }
    auto* query = FormParts::fieldButton(QStringLiteral("Button1"), QStringLiteral("查询"), panel);
    auto* close = FormParts::fieldButton(QStringLiteral("VsNetBut1"), QStringLiteral("关闭"), panel);
    connect(query, &QPushButton::clicked, this, &FineForm::runQuery);
    connect(close, &QPushButton::clicked, panel, [panel] { panel->parentWidget()->hide(); });
    grid->addWidget(query, 2, 4);
    grid->addWidget(close, 2, 5);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    addListFields(panel);
}

QLineEdit* FineForm::txt(int i) const {
    return headerLine(QStringLiteral("Txt(%1)").arg(i));
}

QComboBox* FineForm::cmb(int i) const {
    return headerCombo(QStringLiteral("Cmb(%1)").arg(i));
}

void FineForm::showWords() {
    txt(3)->setText(AmountInWords(txt(2)->text().trimmed()));
}

bool FineForm::checkDocument() {
    // The words always say the amount saved, whatever was typed over them.
    showWords();
    return true;
}

void FineForm::startedNew() {
    cmb(3)->setEnabled(true);
}

void FineForm::loaded(const DocRecord&) {
    // A saved fine keeps its payment way: its debt or its ledger row depends on it.
    cmb(3)->setEnabled(false);
}

void FineForm::search() {
    for (QComboBox* box : m_find)
        box->setEditText(QString());
    for (QLineEdit* box : m_findDate)
        box->clear();
    openListPanel();
}

void FineForm::runQuery() {
    for (QLineEdit* box : m_findDate)
        if (!box->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(box)) return;
    FineStore::Query q{m_find[0]->currentText(),         m_find[1]->currentText(),
                       m_find[2]->currentText(),         m_find[3]->currentText(),
                       m_find[4]->currentText(),         StaffParts::dbDate(m_findDate[0]),
                       StaffParts::dbDate(m_findDate[1])};
    QString err;
    const auto rows = FineStore::find(q, &err);
    if (!rows) {
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return;
    }
    FieldAccess::fillGrid(listGrid(), *rows, true);
    if (rows->empty()) Prompt::message(FineStore::kNoFine);
}

bool FineForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txt(3) && InputFilters::enteredByUser(e)) showWords();
    return DocEntryForm::eventFilter(watched, e);
}
