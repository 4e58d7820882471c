#include "contracts/ContractDealTab.h"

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
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;
using ContractStore::Op;

namespace {

// What the four tabs differ in.
struct TabLayout {
    QString table, heading, txt, cmb, site, dateName, gridName, gridTitle, bar, format;
    std::vector<int> widths;
    QStringList txtLabels, cmbLabels;
    QList<QStringList> cmbItems;
    int siteIndex, label;
    QString dateLabel;
    QStringList pick; // the control each history column goes into
    QString voucher, question, deleted, deleteFailed, emptyContract;
    int savedBox; // 0 none, 1 "砚澄提示", 2 the application's title
    QList<std::pair<QString, QString>> required;
};

const TabLayout& layoutOf(ContractDealTab::Kind k) {
    static const QString bgFill = QStringLiteral("请把合同变更信息填写完整！");
    static const QString spFill = QStringLiteral("请把信息填写完整！");
    static const QString jyFill = QStringLiteral("请把奖励信息填写完整！");
    static const QString fkFill = QStringLiteral("请把合同信息填写完整！");
    static const QString fkPay = QStringLiteral("请把合同付款信息填写完整！");
    static const QString bgDone = QStringLiteral("您已成功删除该合同变更！");
    static const QString bgFail = QStringLiteral("删除合同变更失败！");
    static const TabLayout layouts[] = {
        {QStringLiteral("合同变更表"),
         QStringLiteral("合同变更登记"),
         QStringLiteral("TxtBG"),
         QStringLiteral("cmbBG"),
         QStringLiteral("CmbbgGd"),
         QStringLiteral("DTPBG"),
         QStringLiteral("MSFBG"),
         QStringLiteral("变更历史记录："),
         QStringLiteral("TobarBG"),
         QStringLiteral("合同编号|^序号|^变更性质|^变更项目|^变更数量|^单位|^单价|^金额|^项目经理|^登记日期|^"
                        "备注|^工地名称"),
         {1000, 800, 1500, 3000, 1500, 800, 1500, 2000, 1500, 1500, 1800, 1800},
         {QStringLiteral("乙方："), QStringLiteral("流水号："), QStringLiteral("变更项目或内容："),
          QStringLiteral("变更数量或体量："), QStringLiteral("单价："), QStringLiteral("金额："),
          QStringLiteral("备注：")},
         {QStringLiteral("合同编号："), QStringLiteral("变更性质："), QStringLiteral("单位："),
          QStringLiteral("项目经理：")},
         {{},
          {QStringLiteral("增加"), QStringLiteral("减少")},
          {QStringLiteral("平方米"), QStringLiteral("立方米"), QStringLiteral("公里数"),
           QStringLiteral("间")},
          {}},
         0,
         2,
         QStringLiteral("登记日期："),
         {"cmbBG(0)", "TxtBG(1)", "cmbBG(1)", "TxtBG(2)", "TxtBG(3)", "cmbBG(2)", "TxtBG(4)", "TxtBG(5)",
          "cmbBG(3)", "DTPBG", "TxtBG(6)", "CmbbgGd"},
         QStringLiteral("fbhtbg"),
         QStringLiteral("您已成功保存该数据！是否打印变更单"),
         bgDone,
         bgFail,
         QStringLiteral("请选择合同号"),
         0,
         {{"cmbBG(0)", bgFill},
          {"cmbBG(1)", bgFill},
          {"cmbBG(2)", bgFill},
          {"cmbBG(3)", bgFill},
          {"TxtBG(2)", bgFill},
          {"TxtBG(5)", bgFill}}},
        {QStringLiteral("合同索赔表"),
         QStringLiteral("合同索赔登记"),
         QStringLiteral("TxtSp"),
         QStringLiteral("CmbSp"),
         QStringLiteral("CmbSpGd"),
         QStringLiteral("DTPSp"),
         QStringLiteral("MSFSp"),
         QStringLiteral("索赔历史记录："),
         QStringLiteral("TobarSP"),
         QStringLiteral("合同编号|^序号|^索赔项目名称|^计量单位|^成本单价|^索赔数量|^索赔金额|^项目经理|^"
                        "登记日期|^备注|^工地名称"),
         {1000, 800, 2000, 1000, 1800, 1500, 2000, 1500, 1500, 1800, 1800},
         {QStringLiteral("乙方："), QStringLiteral("流水号："), QStringLiteral("计量单位："),
          QStringLiteral("成本单价："), QStringLiteral("索赔(或罚款)数量："),
          QStringLiteral("索赔(或罚款)金额："), QStringLiteral("备注：")},
         {QStringLiteral("合同编号："), QStringLiteral("索赔(或罚款)项目："), QStringLiteral("项目经理：")},
         {{}, {}, {}},
         1,
         3,
         QStringLiteral("登记日期："),
         {"CmbSp(0)", "TxtSp(1)", "CmbSp(1)", "TxtSp(2)", "TxtSp(3)", "TxtSp(4)", "TxtSp(5)", "CmbSp(2)",
          "DTPSp", "TxtSp(6)", "CmbSpGd"},
         QStringLiteral("fbhtsp"),
         QStringLiteral("您已成功保存该数据！是否打印索赔单"),
         bgDone,
         bgFail,
         QStringLiteral("请选择合同号"),
         1,
         {{"CmbSp(0)", spFill},
          {"CmbSp(1)", spFill},
          {"CmbSp(2)", spFill},
          {"TxtSp(0)", spFill},
          {"TxtSp(1)", spFill},
          {"TxtSp(2)", spFill},
          {"TxtSp(3)", spFill},
          {"TxtSp(4)", spFill},
          {"TxtSp(5)", spFill}}},
        {QStringLiteral("合同奖励表"),
         QStringLiteral("合同奖励登记"),
         QStringLiteral("TxtJY"),
         QStringLiteral("CmbJY"),
         QStringLiteral("CmbJlGd"),
         QStringLiteral("DTPJY"),
         QStringLiteral("MSFJY"),
         QStringLiteral("合同奖励历史记录"),
         QStringLiteral("TobarJY"),
         QStringLiteral("合同编号|^序号|^奖励金额|^奖励原因|^项目经理|^登记日期|^备注|^工地名称"),
         {1000, 1000, 2000, 3000, 1800, 2000, 1800, 1800},
         {QStringLiteral("乙方："), QStringLiteral("流水号："), QStringLiteral("奖励原因："),
          QStringLiteral("奖励金额："), QStringLiteral("备注：")},
         {QStringLiteral("合同编号："), QStringLiteral("项目经理：")},
         {{}, {}},
         2,
         4,
         QStringLiteral("登记日期："),
         {"CmbJY(0)", "TxtJY(1)", "TxtJY(3)", "TxtJY(2)", "CmbJY(1)", "DTPJY", "TxtJY(4)", "CmbJlGd"},
         QStringLiteral("fbhtjl"),
         QStringLiteral("您已成功保存该数据！是否打印奖励单"),
         QStringLiteral("您已成功删除该合同奖励！"),
         QStringLiteral("删除合同奖励失败！"),
         QStringLiteral("请选择合同编号!"),
         2,
         {{"CmbJY(0)", jyFill},
          {"CmbJY(1)", jyFill},
          {"TxtJY(0)", jyFill},
          {"TxtJY(1)", jyFill},
          {"TxtJY(2)", jyFill}}},
        {QStringLiteral("合同付款表"),
         QStringLiteral("合同付款登记"),
         QStringLiteral("TxtFK"),
         QStringLiteral("CmbFK"),
         QStringLiteral("CmbFkGd"),
         QStringLiteral("DTPFK"),
         QStringLiteral("MSFFK"),
         QStringLiteral("合同付款历史记录"),
         QStringLiteral("TobarFK"),
         QStringLiteral("^合同编号|^序号|^分包商|^付款方式|^支取金额|^大写|^银行|^银行帐号|^票据编号|^"
                        "发生日期|^备注|^工地名称"),
         {1000, 1000, 2000, 1000, 2500, 3000, 3000, 2000, 2000, 2500, 1800, 1800},
         {QStringLiteral("分包商："), QStringLiteral("机器编号："), QStringLiteral("支取金额："),
          QStringLiteral("大写："), QStringLiteral("银行名称："), QStringLiteral("银行帐号："),
          QStringLiteral("票据编号："), QStringLiteral("备注：")},
         {QStringLiteral("合同编号："), QStringLiteral("付款方式：")},
         {{},
          {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("网银")}},
         3,
         5,
         QStringLiteral("发生日期："),
         {"CmbFK(0)", "TxtFK(1)", "TxtFK(0)", "CmbFK(1)", "TxtFK(2)", "TxtFK(3)", "TxtFK(4)", "TxtFK(5)",
          "TxtFK(6)", "DTPFK", "TxtFK(7)", "CmbFkGd"},
         QStringLiteral("fbhtfkd"),
         QStringLiteral("您已成功保存该数据！是否打印付款单"),
         bgDone,
         bgFail,
         QStringLiteral("请选择合同号"),
         0,
         {{"CmbFK(0)", fkFill},
          {"CmbFK(1)", fkFill},
          {"TxtFK(0)", fkPay},
          {"TxtFK(1)", fkPay},
          {"TxtFK(2)", fkPay},
          {"TxtFK(3)", fkPay}}},
    };
    return layouts[k];
}

} // namespace

ContractDealTab::ContractDealTab(Kind kind, int* mode, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_mode(mode) {
    // What is typed into this tab, asked about while it is the tab in use; watched once it shows.
    m_work = new UnsavedWork(this);
    m_work->watch(this);
    m_work->canSave = [this] { return isVisible() && (*m_mode == 1 || *m_mode == 2); };
    m_work->save = [this] {
        save();
        return *m_mode == 0; // a save that went through empties the tab
    };
    const TabLayout& s = layoutOf(kind);
    setObjectName(QStringLiteral("Picture1(%1)").arg(QList<int>{3, 2, 4, 6}[kind]));
    auto* heading = new QLabel(s.heading, this);
    heading->setAlignment(Qt::AlignCenter);
    m_bar = ContractParts::toolbar(this, s.bar,
                                   {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                    QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新"),
                                    kind == Payments ? QStringLiteral("预览") : QStringLiteral("退出")},
                                   [this](int b) { click(b); });

    auto* inputs = new QWidget(this);
    auto* g = new QGridLayout(inputs);
    m_site = combo(g, s.site, QStringLiteral("工地名称："), 0, 0);
    auto* siteButton = new QPushButton(QStringLiteral("…"), inputs);
    siteButton->setObjectName(QStringLiteral("cmdLoadgd(%1)").arg(s.siteIndex));
    siteButton->setFocusPolicy(Qt::NoFocus);
    g->addWidget(siteButton, 0, 2);
    connect(siteButton, &QPushButton::clicked, this, &ContractDealTab::pickSite);
    m_controls.insert(s.site, m_site);

    // The contract combo and the subcontractor first, then the rest two to a row.
    for (int i = 0; i < s.cmbLabels.size(); ++i) {
        const bool listOnly = kind == Payments && i == 1;
        QComboBox* c =
            combo(g, cmbName(i), s.cmbLabels[i], 1 + i / 2, (i % 2) * 3, s.cmbItems.value(i), !listOnly);
        m_controls.insert(c->objectName(), c);
        c->installEventFilter(this);
    }
    const int firstTextRow = 2 + int(s.cmbLabels.size() + 1) / 2;
    for (int i = 0; i < s.txtLabels.size(); ++i) {
        QLineEdit* t = text(g, txtName(i), s.txtLabels[i], firstTextRow + i / 2, (i % 2) * 3);
        m_controls.insert(t->objectName(), t);
        t->installEventFilter(this);
    }
    const int dateRow = firstTextRow + int(s.txtLabels.size() + 1) / 2;
    m_date = date(g, s.dateName, s.dateLabel, dateRow, 0);
    m_controls.insert(s.dateName, m_date);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LabJS(%1)").arg(s.label));
    g->addWidget(m_label, dateRow, 4);
    txt(0)->setReadOnly(true);
    txt(1)->setReadOnly(true);

    if (kind == Variations)
        for (int i : {3, 4, 5})
            InputFilters::NumKeyOnly(txt(i), InputFilters::Sign::Refused, InputFilters::Message::Plain);
    if (kind == Claims)
        for (int i : {3, 4, 5})
            InputFilters::NumKeyOnly(txt(i), InputFilters::Sign::Refused, InputFilters::Message::Plain);
    if (kind == Payments) {
        auto* find = new QPushButton(QStringLiteral("…"), inputs);
        find->setObjectName(QStringLiteral("CmdFind"));
        find->setFocusPolicy(Qt::NoFocus);
        g->addWidget(find, firstTextRow + 2, 5);
        m_controls.insert(find->objectName(), find);
        connect(find, &QPushButton::clicked, this, [this] {
            const auto pick = GeneralChooser::choose(ChooserMode::BankAccount);
            txt(4)->setText(pick ? pick->name : QString());
            txt(5)->setText(pick ? pick->no : QString());
        });
        connect(cmb(1), &QComboBox::activated, this, &ContractDealTab::methodChosen);
        auto* notes = new QLabel(
            QStringLiteral("注：1.当添加一个分包商付款时，支取金额将自动显示该分包商可付款的金额。\n"
                           "2.如果付款方式为现金那么，银行、银行帐号和票据号码不用输入。\n"
                           "3.分包商可付款的金额=合同金额*付款限额-质保金-已付款金额"),
            inputs);
        g->addWidget(notes, dateRow + 1, 0, 1, 6);
    }
    if (kind == Claims)
        connect(cmb(1), &QComboBox::activated, this, [this] {
            if (const auto item = ContractStore::itemByName(cmb(1)->currentText())) {
                txt(2)->setText(item->unit);
                txt(3)->setText(Num::text15(item->cost));
            }
        });
    connect(cmb(0), &QComboBox::activated, this, &ContractDealTab::chooseContract);

    m_grid = grid(this, s.gridName, s.format, s.widths);
    connect(m_grid, &FlexGrid::cellClicked, this, [this](int r, int) { pickRow(r); });
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) { pickRow(r); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(heading);
    layout->addWidget(inputs);
    layout->addWidget(new QLabel(s.gridTitle, this));
    layout->addWidget(m_grid, 1);
}

QString ContractDealTab::table() const {
    return layoutOf(m_kind).table;
}

QString ContractDealTab::txtName(int i) const {
    return QStringLiteral("%1(%2)").arg(layoutOf(m_kind).txt).arg(i);
}
QString ContractDealTab::cmbName(int i) const {
    return QStringLiteral("%1(%2)").arg(layoutOf(m_kind).cmb).arg(i);
}
QLineEdit* ContractDealTab::txt(int i) const {
    return qobject_cast<QLineEdit*>(control(txtName(i)));
}
QComboBox* ContractDealTab::cmb(int i) const {
    return qobject_cast<QComboBox*>(control(cmbName(i)));
}

void ContractDealTab::reset() {
    clearInputs();
    setButtons(m_bar, {1, 0, 0, 0, 1, 1, m_kind == Payments ? -1 : 1});
    m_bar->setEnabled(true);
}

void ContractDealTab::resetAll() {
    clearInputs();
    setButtons(m_bar, {1, 0, 0, 0, 1, 1, 1});
    m_label->clear();
    fill(m_grid, layoutOf(m_kind).format, layoutOf(m_kind).widths, {});
}

void ContractDealTab::clearInputs() {
    const TabLayout& s = layoutOf(m_kind);
    for (int i = 0; i < s.txtLabels.size(); ++i)
        txt(i)->clear();
    for (int i = 0; i < s.cmbLabels.size(); ++i)
        setTextOf(cmb(i), QString());
    m_site->setEditText(QString());
    m_date->blank();
    *m_mode = 0;
    m_work->markClean();
}

QList<QStringList> ContractDealTab::historyOf(const QString& no) const {
    switch (m_kind) {
    case Variations:
        return ContractStore::variationRows(no);
    case Claims:
        return ContractStore::claimRows(no);
    case Rewards:
        return ContractStore::rewardRows(no);
    case Payments:
        return ContractStore::paymentRows(no);
    }
    return {};
}

void ContractDealTab::showContract(const QString& no) {
    const QList<QStringList> rows = historyOf(no);
    if (rows.isEmpty()) return;
    cmb(0)->setEditText(no);
    txt(0)->setText(ContractStore::partyBName(no));
    fill(m_grid, layoutOf(m_kind).format, layoutOf(m_kind).widths, rows);
}

void ContractDealTab::showSettled(bool settled) {
    m_bar->setEnabled(!settled);
    m_label->setText(settled ? QStringLiteral("已结算") : QStringLiteral("未结算"));
}

void ContractDealTab::pickSite() {
    const auto pick = GeneralChooser::choose(ChooserMode::Site);
    m_site->setEditText(pick ? pick->name : QString());
}

bool ContractDealTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byUser = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                            reason != Qt::OtherFocusReason;
        if (watched == cmb(0) && byUser) contractFocused();
        if (m_kind == Claims && watched == cmb(1)) {
            const QString typed = cmb(1)->currentText();
            FillCombo(cmb(1), QStringLiteral("SELECT 项目名称 FROM 项目表 ORDER BY 编号"));
            cmb(1)->setEditText(typed);
        }
        if (m_kind == Variations && watched == txt(5) && !txt(3)->text().isEmpty() &&
            !txt(4)->text().isEmpty())
            txt(5)->setText(Num::productText(txt(3)->text(), txt(4)->text(), Num::Decimal::kMoney));
        if (m_kind == Claims && watched == txt(5)) {
            if (txt(3)->text().trimmed().isEmpty()) Prompt::message(QStringLiteral("成本单价不能为空！"));
            if (txt(4)->text().trimmed().isEmpty()) Prompt::message(QStringLiteral("索赔数量不能为空！"));
            txt(5)->setText(Num::productText(txt(3)->text(), txt(4)->text(), Num::Decimal::kMoney));
        }
        if (m_kind == Payments && watched == txt(2)) paymentAmountFocused();
        if (m_kind == Payments && watched == txt(3)) txt(3)->setText(AmountInWords(txt(2)->text()));
    }
    if (event->type() == QEvent::FocusOut && m_kind == Payments && watched == txt(2)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !paymentAmountLeft())
            QTimer::singleShot(0, txt(2), [box = txt(2)] { box->setFocus(Qt::OtherFocusReason); });
    }
    return QWidget::eventFilter(watched, event);
}

void ContractDealTab::contractFocused() {
    if (m_site->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("请选择工地名称！"));
        pickSite();
        return;
    }
    const QString typed = cmb(0)->currentText();
    FillCombo(cmb(0), QStringLiteral("SELECT 编号 FROM 合同表 WHERE 工程名称 = ? ORDER BY 编号"),
              {m_site->currentText().trimmed()});
    cmb(0)->setEditText(typed);
}

void ContractDealTab::chooseContract() {
    m_label->clear();
    const QString no = cmb(0)->currentText().trimmed();
    if (no.isEmpty()) {
        Prompt::message(layoutOf(m_kind).emptyContract);
        cmb(0)->setFocus();
        return;
    }
    txt(0)->setText(ContractStore::partyBName(no));
    if (txt(0)->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("合同主体不存在，请核实！"));
        cmb(0)->setEditText(QString());
        cmb(0)->setFocus();
        return;
    }
    txt(1)->setText(QString::number(ContractStore::nextSerial(table(), no)));
    const auto c = ContractStore::contract(no);
    showSettled(!c || !c->open);
    loadHistory();
}

void ContractDealTab::loadHistory() {
    const QList<QStringList> rows = historyOf(cmb(0)->currentText().trimmed());
    fill(m_grid, layoutOf(m_kind).format, layoutOf(m_kind).widths, rows);
}

void ContractDealTab::pickRow(int row) {
    if (row < 1 || row >= m_grid->rows()) return;
    const TabLayout& s = layoutOf(m_kind);
    for (int c = 0; c < s.pick.size() && c < m_grid->cols(); ++c) {
        QWidget* w = control(s.pick[c]);
        const QString cell = m_grid->textMatrix(row, c).trimmed();
        if (w == m_date)
            m_date->setDay(QDate::fromString(cell.left(10), QStringLiteral("yyyy-MM-dd")));
        else
            setTextOf(w, cell);
    }
    if (m_kind != Payments) txt(0)->setText(ContractStore::partyBName(cmb(0)->currentText()));
    if (m_kind == Payments) {
        methodChosen();
        m_oldPay = Num::val(txt(2)->text());
        setButtons(m_bar, {1, 1, 1, 1, 1, 1, -1});
    } else {
        setButtons(m_bar, {1, 1, 1, 1, 1, 1, 1});
    }
    *m_mode = 2;
    m_work->markClean();
}

void ContractDealTab::methodChosen() {
    const bool cash = cmb(1)->currentText().trimmed() == QStringLiteral("现金");
    for (int i : {4, 5, 6})
        txt(i)->setEnabled(!cash);
    control(QStringLiteral("CmdFind"))->setEnabled(!cash);
}

void ContractDealTab::paymentAmountFocused() {
    const int serial = *m_mode == 2 ? int(Num::val(txt(1)->text())) : 0;
    const double bound = ContractStore::payable(cmb(0)->currentText(), serial);
    if (*m_mode == 1) txt(2)->setText(Num::text15(bound));
}

// The amount typed may not pass what may still be paid; the payment itself left out when it is
// changed, so that its own amount is always allowed again.
bool ContractDealTab::paymentAmountLeft() {
    if ((*m_mode != 1 && *m_mode != 2) || m_checkingAmount) return true;
    const int serial = *m_mode == 2 ? int(Num::val(txt(1)->text())) : 0;
    const double bound = ContractStore::payable(cmb(0)->currentText(), serial);
    if (Num::Decimal::of(Num::val(txt(2)->text().trimmed())) <= Num::Decimal::of(bound)) return true;
    m_checkingAmount = true;
    Prompt::message(ContractStore::excessMessage(bound));
    m_checkingAmount = false;
    return false;
}

void ContractDealTab::click(int button) {
    switch (button) {
    case 1: // 添加
        reset();
        m_date->setDay(Clock::today());
        cmb(0)->setEnabled(true);
        m_site->setEnabled(true);
        if (m_kind != Payments)
            setTextOf(cmb(m_kind == Rewards ? 1 : m_kind == Claims ? 2 : 3), app().currentUser.personName);
        setButtons(m_bar, {0, 0, 0, 1, 1, 1, m_kind == Payments ? -1 : 0});
        *m_mode = 1;
        pickSite();
        break;
    case 2: // 修改
        *m_mode = 2;
        if (m_kind == Payments) m_oldPay = Num::val(txt(2)->text());
        setButtons(m_bar, {0, 0, 0, 1, 1, 1, m_kind == Payments ? -1 : 0});
        cmb(0)->setEnabled(false);
        break;
    case 3:
        remove();
        break;
    case 4:
        save();
        break;
    case 6:
        reset();
        break;
    case 7:
        if (m_kind == Payments)
            printVoucher();
        else if (auto* form = qobject_cast<QDialog*>(window()))
            form->reject();
        break;
    default:
        break;
    }
}

bool ContractDealTab::check() {
    for (const auto& [name, message] : layoutOf(m_kind).required)
        if (!filled({control(name)}, message)) return false;
    if (m_site->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("工地名称不能为空！"));
        pickSite();
        return false;
    }
    return true;
}

StoreOutcome ContractDealTab::write(Op op) {
    const QString no = cmb(0)->currentText();
    const int serial = int(Num::val(txt(1)->text()));
    auto n = [this](int i) { return Num::val(txt(i)->text()); };
    switch (m_kind) {
    case Variations:
        return ContractStore::saveVariation({no, serial, txt(2)->text(), cmb(1)->currentText(), n(3),
                                             cmb(2)->currentText(), n(4), n(5), m_date->day(),
                                             cmb(3)->currentText(), txt(6)->text(), m_site->currentText()},
                                            op);
    case Claims:
        return ContractStore::saveClaim({no, serial, cmb(1)->currentText(), n(4), n(5), m_date->day(),
                                         cmb(2)->currentText(), txt(6)->text(), m_site->currentText()},
                                        op);
    case Rewards:
        return ContractStore::saveReward({no, serial, txt(2)->text(), n(3), m_date->day(),
                                          cmb(1)->currentText(), txt(4)->text(), m_site->currentText()},
                                         op);
    case Payments:
        return ContractStore::savePayment({no, serial, txt(0)->text(), cmb(1)->currentText(), n(2),
                                           txt(4)->text(), txt(5)->text(), txt(6)->text(), m_date->day(),
                                           txt(7)->text()},
                                          op);
    }
    return StoreOutcome::fail({});
}

void ContractDealTab::save() {
    // The words always follow the amount, whether or not the user went through their box.
    if (m_kind == Payments && !txt(2)->text().trimmed().isEmpty())
        txt(3)->setText(AmountInWords(txt(2)->text()));
    if (!check()) return;
    const int mode = *m_mode;
    if (mode != 1 && mode != 2) return;
    if (!told(write(mode == 1 ? ContractStore::Insert : ContractStore::Update),
              QStringLiteral("保存数据库失败！")))
        return;
    const TabLayout& s = layoutOf(m_kind);
    if (s.savedBox == 1) Prompt::message(QStringLiteral("您已成功保存该数据！"));
    if (s.savedBox == 2)
        Prompt::message(QStringLiteral("您已成功保存该数据！"), QCoreApplication::applicationName());
    if (Prompt::question(s.question)) {
        QString err;
        if (m_kind == Claims && !ContractStore::addClaimItemColumns(&err))
            Prompt::failure(QStringLiteral("打印数据出错！"), err);
        else
            OpenReport(s.voucher, {}, ReportOptions().askPaper().parent(this));
    }
    const QString no = cmb(0)->currentText();
    reset();
    cmb(0)->setEditText(no);
    loadHistory();
    cmb(0)->setEditText(QString());
}

void ContractDealTab::remove() {
    *m_mode = 3;
    const TabLayout& s = layoutOf(m_kind);
    if (!told(write(ContractStore::Delete), s.deleteFailed)) {
        *m_mode = 2; // a failed delete leaves the record shown, not a delete pending
        return;
    }
    Prompt::message(s.deleted);
    const QString no = cmb(0)->currentText();
    reset();
    cmb(0)->setEditText(no);
    loadHistory();
    cmb(0)->setEditText(QString());
}

void ContractDealTab::printVoucher() {
    if (txt(0)->text().isEmpty()) {
        Prompt::message(QStringLiteral("请在供应商付款历史记录中选择您要打印的付款单！"));
        return;
    }
    QString err;
    const ContractStore::Payment p{cmb(0)->currentText(),
                                   int(Num::val(txt(1)->text())),
                                   txt(0)->text(),
                                   cmb(1)->currentText(),
                                   Num::val(txt(2)->text()),
                                   txt(4)->text(),
                                   txt(5)->text(),
                                   txt(6)->text(),
                                   m_date->day(),
                                   txt(7)->text()};
    if (!ContractStore::fillPaymentVoucher(p, m_site->currentText(), &err)) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(QStringLiteral("fbhtfkd"), {}, ReportOptions().parent(this));
}
