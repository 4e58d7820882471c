/*
 * Settles a subcontract: it shows the contract's sums, proposes the amount payable, saves, redoes
 * or deletes the settlement, and prints or exports the papers. Work starts with choosing a
 * contract, which brings up its stored settlement or else fresh figures, and sets the toolbar to
 * match. Saving checks the boxes, stores the record and shows it again from the store. One table
 * of figures drives the boxes, their detail buttons and their filling, so these agree row by row.
 * The editing mode is kept on a list shared with the form's other tabs, and the cell kinds noted
 * while the statement is filled are used again by the export.
 */
#include "contracts/ContractSettleTab.h"

#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/common/Clock.h"
#include "core/common/Numbers.h"
#include "core/contracts/ContractStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "documents/ContractFormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;

namespace {
// The statement sheet's columns, all under the one title.
const QList<ListColumn> kSettleStatement = {
    {QStringLiteral("^合同结算单"), 1500}, {QStringLiteral("^合同结算单"), 1500},
    {QStringLiteral("^合同结算单"), 1200}, {QStringLiteral("^合同结算单"), 1200},
    {QStringLiteral("^合同结算单"), 1200}, {QStringLiteral("^合同结算单"), 1200},
    {QStringLiteral("^合同结算单"), 1200}, {QStringLiteral("^合同结算单"), 1500}};
const QString kSettleSite = QStringLiteral("工地名称");
const QString kSettleContract = QStringLiteral("合同编号");
const QString kSettleParty = QStringLiteral("姓名");
const QString kSettleNote = QStringLiteral("备注");
const QString kSettleState = QStringLiteral("结算状态");
const QString kSettleBank = QStringLiteral("银行");
const QString kSettleAccount = QStringLiteral("银行帐号");
// Must equal the column of the last figure below, as the box is made from that table but looked up
// by this name.
const QString kSettled = QStringLiteral("合同结算金额");
// The figures in their rows, each with the detail it prints (-1: none).
const struct {
    const char* column;
    const char* label;
    // Serves both as the button's number and as the argument of printDetail(): 合同付款金额 has 4, so
    // its button is CmdJS(4) and prints detail 4.
    int detail;
} kSettleFigures[] = {{"合同金额", "合同金额", -1},
                      {"质保金", "质量保证金", -1},
                      {"合同变更增项金额", "合同变更增项金额", 0},
                      {"合同变更减项金额", "合同变更减项金额", 1},
                      {"合同索赔金额", "合同索赔和罚款金额", 2},
                      {"合同奖励金额", "合同奖励金额", 3},
                      {"合同付款金额", "合同付款金额", 4},
                      {"合同结算金额", "结算金额(应付款)", -1}};

// Sets what the fields have in common; span, items and a widget of its own are added by the caller
// where needed.
HeaderField settleField(const QString& column, const QString& name, const QString& label, int row, int col,
                        HeaderField::Kind kind = HeaderField::Kind::Text) {
    return {.column = column, .name = name, .kind = kind, .label = label, .row = row, .col = col};
}

QList<HeaderField> contractSettleFields() {
    using Kind = HeaderField::Kind;
    QList<HeaderField> out{
        settleField(kSettleSite, QStringLiteral("CmbJsGd"), QStringLiteral("工地名称"), 0, 0, Kind::Combo),
        settleField(kSettleContract, QStringLiteral("CmbJS"), QStringLiteral("合同编号："), 0, 3,
                    Kind::Combo),
        settleField(kSettleParty, QStringLiteral("TxtJS(0)"), QStringLiteral("分包商："), 1, 0)};
    // Rows 0 and 1 hold the contract's own boxes and row 2 the headings, so figures start at row
    // 3. Their names count from 1: row 3 gives TxtJS(1), row 10 gives TxtJS(8).
    int row = 3;
    for (const auto& f : kSettleFigures) {
        out << settleField(QString::fromUtf8(f.column), QStringLiteral("TxtJS(%1)").arg(row - 2),
                           QString::fromUtf8(f.label), row, 0);
        ++row;
    }
    // The eight figures end at row 10, so this row is fixed at 11 and its name goes on with
    // TxtJS(9). One more figure in the table would run into it, and the rows below, the bank
    // button's included, would have to move.
    HeaderField note = settleField(kSettleNote, QStringLiteral("TxtJS(9)"), QStringLiteral("备注："), 11, 0);
    note.span = 3;
    HeaderField day =
        settleField(QStringLiteral("结算日期"), QStringLiteral("DTPJS"), QStringLiteral("结算日期："), 12, 0);
    // The constructor casts this widget back to ContractDateBox and uses the result without a null
    // test, so the type made here must stay the same.
    day.make = [](QWidget* panel) -> QWidget* { return new ContractDateBox(panel); };
    HeaderField state = settleField(kSettleState, QStringLiteral("CmbJsZt"),
                                    QStringLiteral("结算金额付款状态："), 12, 3, Kind::Combo);
    // stateChosen() compares with these very texts: 现金 and 欠条 close the bank boxes, 支票 opens them.
    // A text changed here has to be changed there.
    state.items = {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("欠条")};
    out << note << day << state
        << settleField(kSettleBank, QStringLiteral("TxtJS(10)"), QStringLiteral("银行："), 13, 0)
        << settleField(kSettleAccount, QStringLiteral("TxtJS(11)"), QStringLiteral("银行帐号："), 13, 3);
    return out;
}
} // namespace

ContractSettleTab::ContractSettleTab(MasterRegisterList* modes, QWidget* parent)
    : QWidget(parent), m_modes(modes) {
    setObjectName(QStringLiteral("Picture2"));
    // The number given to save() tells the two settling buttons apart: 1 stores a new settlement,
    // 2 replaces the stored one.
    m_bar =
        ContractParts::toolbar(this, QStringLiteral("TobarJS"),
                               {QStringLiteral("结算"), QStringLiteral("重新结算"), QStringLiteral("删除"),
                                QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("预览")},
                               {[this] { save(1); },
                                [this] { save(2); },
                                [this] { remove(); },
                                {},
                                [this] { reset(); },
                                [this] { exportStatement(); }});
    auto* inputs = new QWidget(this);
    auto* g = new QGridLayout(inputs);
    m_fields.build(inputs, g, contractSettleFields());
    for (const HeaderField& f : m_fields.fields())
        InputFilters::focusColour(m_fields.widgetOf(f));
    m_date = qobject_cast<ContractDateBox*>(field(QStringLiteral("结算日期")));
    auto* siteButton = new QPushButton(QStringLiteral("…"), inputs);
    siteButton->setObjectName(QStringLiteral("cmdLoadgd(4)"));
    // Without focus the button is skipped by Tab, and a click on it leaves the cursor in the box
    // where it was.
    siteButton->setFocusPolicy(Qt::NoFocus);
    g->addWidget(siteButton, 0, 2);
    connect(siteButton, &QPushButton::clicked, this, &ContractSettleTab::pickSite);
    field(kSettleContract)->installEventFilter(this);
    // `activated` comes from the user's choice and not from text set by code, so chooseContract()
    // can empty this box without calling itself.
    connect(m_fields.comboOf(kSettleContract), &QComboBox::activated, this,
            &ContractSettleTab::chooseContract);
    m_label = new QLabel(inputs);
    m_label->setObjectName(QStringLiteral("LabJS(1)"));
    g->addWidget(m_label, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("项目名称"), inputs), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("金额（合计）"), inputs), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("其它操作"), inputs), 2, 2);
    // Starts at the same row as the figures in contractSettleFields() and walks the same table, so
    // each button lands beside its own box. The row goes up for figures without a button too.
    int row = 3;
    for (const auto& f : kSettleFigures) {
        if (f.detail >= 0) {
            auto* b = new QPushButton(QStringLiteral("打印明细"), inputs);
            b->setObjectName(QStringLiteral("CmdJS(%1)").arg(f.detail));
            b->setFocusPolicy(Qt::NoFocus);
            g->addWidget(b, row, 2);
            // The detail number is copied into the lambda, so each button keeps its own after the
            // loop has moved on.
            connect(b, &QPushButton::clicked, this, [this, which = f.detail] { printDetail(which); });
        }
        ++row;
    }
    // The settled amount is worked out as the box is entered, a proposal selected whole.
    field(kSettled)->installEventFilter(this);
    // A minus sign is let through because the amount can fall below zero: 10000 less a retention
    // of 500 and payments of 12000 gives -2500.
    InputFilters::NumKeyOnly(field(kSettled), InputFilters::Sign::Allowed, InputFilters::Message::Plain,
                             kSettled);
    m_findBank = new QPushButton(QStringLiteral("…"), inputs);
    m_findBank->setObjectName(QStringLiteral("CmdFindJS"));
    m_findBank->setFocusPolicy(Qt::NoFocus);
    g->addWidget(m_findBank, 13, 5);
    connect(m_findBank, &QPushButton::clicked, this, [this] {
        GeneralChooser::pickBankInto(m_fields.lineOf(kSettleBank), m_fields.lineOf(kSettleAccount));
    });
    connect(m_fields.comboOf(kSettleState), &QComboBox::currentTextChanged, this,
            &ContractSettleTab::stateChosen);
    // The signal tells of changes alone, so the first state is set by hand: with no way of payment
    // chosen, the bank boxes start disabled.
    stateChosen();

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PicJS"));
    m_statement = grid(m_panel, QStringLiteral("MSFJS"), kSettleStatement, false);
    auto* pl = new QVBoxLayout(m_panel);
    pl->addWidget(new QLabel(QStringLiteral("合同结算明细"), m_panel));
    pl->addWidget(m_statement);
    // save() shows the panel once a settlement is stored, and resetAll() hides it again. The grid
    // is filled in the meantime whether it can be seen or not.
    m_panel->hide();

    // The statement stands beside the inputs, as high as the tab: under their fourteen rows it
    // kept about four lines on a 768-pixel screen.
    auto* body = new QHBoxLayout;
    body->addWidget(inputs, 0, Qt::AlignTop);
    body->addWidget(m_panel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
}

QString ContractSettleTab::text(const QString& column) const {
    return MasterRegister::text(field(column));
}

void ContractSettleTab::setText(const QString& column, const QString& t) const {
    MasterRegister::setText(field(column), t);
}

// A column the record lacks gives an empty text, so no figure of the contract shown before is left
// standing.
void ContractSettleTab::showFigures(const QVariantMap& record) {
    for (const auto& f : kSettleFigures) {
        const QString column = QString::fromUtf8(f.column);
        setText(column, record.value(column).toString());
    }
}

// Empties the boxes and leaves 刷新 as the one button enabled; the rows of the statement are left to
// reset().
void ContractSettleTab::resetAll() {
    m_fields.clear();
    FormParts::switchButtons(m_bar->actions(), {u"刷新"}, {u"结算", u"重新结算", u"删除", u"查询", u"预览"});
    m_panel->hide();
    m_modes->setMode(MasterRegisterList::None);
}

void ContractSettleTab::reset() {
    resetAll();
    // Follows resetAll() because that has just switched 查询 off.
    FormParts::switchButtons(m_bar->actions(), {u"查询", u"刷新"}, {u"结算", u"重新结算", u"删除", u"预览"});
    fill(m_statement, kSettleStatement, {});
}

void ContractSettleTab::showSettled(bool settled) {
    m_label->setText(settled ? QStringLiteral("已结算") : QStringLiteral("未结算"));
}

void ContractSettleTab::pickSite() {
    GeneralChooser::withPick(ChooserMode::Site,
                             [this](const ChooserPick& p) { setText(kSettleSite, p.name); });
}

// Prepares a box as the cursor enters it, then passes the event on, so the box still takes the
// focus normally.
bool ContractSettleTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == field(kSettleContract) && InputFilters::enteredByHand(event)) {
            if (text(kSettleSite).trimmed().isEmpty()) {
                Prompt::message(QStringLiteral("工地名称不能为空！"));
                // This branch does not fill the contract list. With a site picked, the list is
                // filled the next time the box is entered.
                pickSite();
            } else {
                // Read again on each such entry, so the list follows a site changed in between.
                FieldAccess::refill(m_fields.comboOf(kSettleContract),
                                    ContractStore::contractsOfSite(text(kSettleSite).trimmed()));
            }
        }
        if (watched == field(kSettled)) {
            // 合同金额 − 质保金 + 增项 − 减项 − 索赔 + 奖励 − 付款
            auto n = [this](const char* column) {
                return Num::Decimal::parse(text(QString::fromUtf8(column)));
            };
            // With 100000, 5000, 8000, 2000, 1000, 500 and 60000 in the order of the terms, the
            // proposal is 40500.
            const Num::Decimal sum = n("合同金额") - n("质保金") + n("合同变更增项金额") -
                                     n("合同变更减项金额") - n("合同索赔金额") + n("合同奖励金额") -
                                     n("合同付款金额");
            InputFilters::propose(m_fields.lineOf(kSettled), Num::moneyText(sum));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only a settlement paid other than in cash (or by an IOU) goes through a bank account.
void ContractSettleTab::stateChosen() {
    // A blank choice counts as no bank. Among the offered items 支票 alone enables the two boxes and
    // the search button.
    const QString state = text(kSettleState).trimmed();
    const bool bank = !state.isEmpty() && state != QStringLiteral("现金") && state != QStringLiteral("欠条");
    // The cast gives the braced list one element type; the other two entries are already plain
    // QWidget pointers.
    for (QWidget* w : {field(kSettleBank), field(kSettleAccount), static_cast<QWidget*>(m_findBank)})
        w->setEnabled(bank);
}

// 结算 goes off so that a settled contract can be redone or deleted but not settled a second time.
// 预览 goes off as well, and save() turns it back on.
void ContractSettleTab::settledState() {
    FormParts::switchButtons(m_bar->actions(), {u"重新结算", u"删除", u"刷新"}, {u"结算", u"查询", u"预览"});
}

// Leads to one of two states: a stored settlement with 重新结算 and 删除 open, or fresh figures with 结算
// open.
void ContractSettleTab::chooseContract() {
    const QString no = text(kSettleContract).trimmed();
    if (no.isEmpty()) {
        Prompt::message(QStringLiteral("请选择合同号"));
        field(kSettleContract)->setFocus();
        return;
    }
    // Asked before anything is worked out, since fresh figures would otherwise take the place of
    // the saved ones. The result is just tested here; showSettlement() reads it again itself.
    if (const auto s = ContractStore::settlement(no)) {
        showSettlement();
        return;
    }
    // The party's name also serves as the test of the contract: if it comes back blank, the number
    // is cleared and nothing is worked out.
    setText(kSettleParty, ContractStore::partyBName(no));
    if (text(kSettleParty).trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("合同主体不存在，请核实！"));
        setText(kSettleContract, QString());
        field(kSettleContract)->setFocus();
        return;
    }
    showFigures(ContractStore::recordOf(ContractStore::figures(no)));
    showSettled(false);
    // A new settlement starts with today's date, which the user may change; a stored one shows its
    // own.
    m_date->setDay(Clock::today());
    field(kSettleNote)->setFocus();
    FormParts::switchButtons(m_bar->actions(), {u"结算", u"查询", u"刷新", u"预览"}, {u"重新结算", u"删除"});
    // Comes last because it takes the party and the sums from the boxes filled above.
    fillStatement();
}

// The saved figures, as they were on the day of the settlement.
void ContractSettleTab::showSettlement() {
    // Without a stored settlement the boxes and buttons stay as they are.
    const auto s = ContractStore::settlement(text(kSettleContract));
    if (!s) return;
    QVariantMap shown = ContractStore::recordOf(*s);
    shown.remove(kSettleSite); // the site chosen stays
    // The contract box is the key this record was read by, so it is left as the user chose it.
    shown.remove(kSettleContract);
    // Goes before fillStatement(), which reads the sums back from these boxes.
    m_fields.show(shown);
    showSettled(true);
    settledState();
    fillStatement();
}

// Stops at the first fault, tells the user and leads to the box concerned, so save() can simply
// give up on false.
bool ContractSettleTab::check() {
    // A date still being typed has to be taken over first, or the blank test further down would
    // judge the old value.
    if (!InputFilters::takeTypedDate(m_date) || !m_fields.checkNumbers()) return false;
    if (text(kSettled).isEmpty()) {
        Prompt::message(QStringLiteral("合同结算金额不能为空！"));
        field(kSettled)->setFocus();
        return false;
    }
    if (m_date->isBlank()) {
        Prompt::message(QStringLiteral("结算日期不能为空！"));
        m_date->setFocus();
        return false;
    }
    // A blank note is no fault: 无 is written into the box, and stays there even if one of the
    // later checks fails.
    if (text(kSettleNote).isEmpty()) setText(kSettleNote, QStringLiteral("无"));
    if (text(kSettleState).trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("结算金额付款状态不能为空！"));
        field(kSettleState)->setFocus();
        return false;
    }
    if (text(kSettleSite).trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("工地名称不能为空！"));
        pickSite();
        return false;
    }
    return true;
}

void ContractSettleTab::remove() {
    m_modes->setMode(MasterRegisterList::None); // a delete waiting for its answer
    ContractStore::Settlement s;
    // The contract number is all that the delete is given; the other members keep their defaults.
    s.contract = text(kSettleContract);
    // After a failure the boxes and buttons stay as they were, so the delete can be tried again.
    if (!FormParts::showOutcome(ContractStore::saveSettlement(s, ContractStore::Delete),
                                MasterDataUi::kSaveFailed,
                                {.refusal = FormParts::Refusal::Message,
                                 .afterwards = QStringLiteral("删除失败！，请稍后再试！")}))
        return;
    Prompt::message(QStringLiteral("该合同结算已删除！"));
    reset();
}

// The mode is set before the checks and goes back to None at the very end. A save refused by
// check() or by the store therefore leaves the shared list in Add or Change, with the typed values
// still in the boxes.
void ContractSettleTab::save(int mode) {
    m_modes->setMode(mode == 1 ? MasterRegisterList::Add : MasterRegisterList::Change);
    if (!check()) return;
    QVariantMap record = m_fields.record();
    // Only a settlement paid through a bank names one.
    if (!field(kSettleBank)->isEnabled()) {
        // Disabling the boxes does not empty them: after a change from 支票 to 现金 they still hold
        // the old bank and account, which must not go into the record.
        record.remove(kSettleBank);
        record.remove(kSettleAccount);
    }
    // Matches the mode set above: 1 inserts, any other number updates.
    const StoreOutcome r =
        ContractStore::saveSettlement(record, mode == 1 ? ContractStore::Insert : ContractStore::Update);
    if (!FormParts::showOutcome(
            r, MasterDataUi::kSaveFailed,
            {.refusal = FormParts::Refusal::Message, .afterwards = QStringLiteral("保存数据库失败！")}))
        return;
    // The figures the settlement was made with, and no way to make the same one twice.
    showSettlement();
    // The question is put when the store has returned something to print, and a no leaves the
    // settlement saved.
    if (r.print && Prompt::question(QStringLiteral("您已成功保存该数据！是否打印结算单")))
        OpenReport(QStringLiteral("FbJs"), *r.print, {}, ReportOptions().parent(this));
    // Must follow showSettlement(), which has switched this button off by way of settledState().
    FormParts::button(m_bar, u"预览")->setEnabled(true);
    m_panel->show();
    m_modes->setMode(MasterRegisterList::None);
}

// Works from the boxes, so they must show the contract and its sums before the call. It replaces
// the rows of the statement shown before.
void ContractSettleTab::fillStatement() {
    const auto rows =
        ContractStore::statement(text(kSettleContract), text(kSettleParty), text(QStringLiteral("合同金额")),
                                 text(QStringLiteral("质保金")), text(kSettled));
    fill(m_statement, kSettleStatement, {});
    m_statement->setMergeCells(FlexGrid::Merge::Free);
    // The headings in row 0 all carry the same text, so merging the row shows them as one title
    // across the sheet.
    m_statement->setMergeRow(0, true);
    // A longer statement shown earlier would otherwise leave kinds behind for rows that no longer
    // exist.
    m_statementKinds.clear();
    for (int i = 0; i < rows.size(); ++i) {
        // The grid already has its heading row, so the first statement row is not added. From then
        // on row i of the statement is row i of the grid, which setMergeRow() relies on.
        if (i > 0) {
            m_statement->addRow(rows[i].cells);
            m_statement->setMergeRow(i, rows[i].merged);
        }
        // Noted for row 0 too, so the keys are grid row numbers throughout, as the export needs
        // them.
        m_statementKinds.insert(i, rows[i].kinds);
    }
}

// The statement as it shows: its merged titles, labels and totals each one merged cell.
void ContractSettleTab::exportStatement() {
    const QString path = Excel::chooseExportPath(this);
    // An empty path means no file was chosen, and the export ends without a message.
    if (path.isEmpty()) return;
    // Each cell as the statement says it holds: its amounts and counts numbers.
    Excel::Layout layout = Excel::gridLayout(*m_statement);
    // Goes with the rows now in the grid, because fillStatement() sets both together.
    layout.rowKinds = m_statementKinds;
    QString why;
    switch (Excel::exportWithProgress(Excel::gridRows(*m_statement), layout, path, this, &why)) {
    case Excel::Outcome::Written:
        Prompt::message(Excel::kExportDone);
        break;
    case Excel::Outcome::Failed:
        Prompt::failure(Excel::kExportFailed, why);
        break;
    // The user stopped the export, so there is nothing to tell.
    case Excel::Outcome::Cancelled:
        break;
    }
}

// `which` is the number from the figures table, 0 to 4. The store answers with the rows and with
// the report that prints them, so no list of reports is kept here.
void ContractSettleTab::printDetail(int which) {
    QString err;
    const std::optional<ContractStore::DetailPrint> detail =
        ContractStore::fillDetail(which, text(kSettleContract), &err);
    // Without a result there is no report to open; the reason the store gave is shown with the
    // message.
    if (!detail) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(detail->report, detail->rows, {}, ReportOptions().parent(this));
}
