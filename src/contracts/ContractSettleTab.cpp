#include "contracts/ContractSettleTab.h"

#include "common/Clock.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "contracts/ContractStore.h"
#include "dialogs/GeneralChooser.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;

namespace {
const QString kStatementFormat = QStringLiteral(
    "^合同结算单|^合同结算单|^合同结算单|^合同结算单|^合同结算单|^合同结算单|^合同结算单|^合同结算单");
const std::vector<int> kStatementWidths{1500, 1500, 1200, 1200, 1200, 1200, 1200, 1500};
} // namespace

ContractSettleTab::ContractSettleTab(MasterRegisterList* modes, QWidget* parent)
    : QWidget(parent), m_modes(modes) {
    setObjectName(QStringLiteral("Picture2"));
    m_bar =
        ContractParts::toolbar(this, QStringLiteral("TobarJS"),
                               {QStringLiteral("结算"), QStringLiteral("重新结算"), QStringLiteral("删除"),
                                QStringLiteral("查询"), QStringLiteral("刷新"), QStringLiteral("预览")},
                               [this](int b) { click(b); });
    auto* inputs = new QWidget(this);
    auto* g = new QGridLayout(inputs);
    m_site = combo(g, QStringLiteral("CmbJsGd"), QStringLiteral("工地名称"), 0, 0);
    auto* siteButton = new QPushButton(QStringLiteral("…"), inputs);
    siteButton->setObjectName(QStringLiteral("cmdLoadgd(4)"));
    siteButton->setFocusPolicy(Qt::NoFocus);
    g->addWidget(siteButton, 0, 2);
    connect(siteButton, &QPushButton::clicked, this, &ContractSettleTab::pickSite);
    m_contract = combo(g, QStringLiteral("CmbJS"), QStringLiteral("合同编号："), 0, 3);
    m_contract->installEventFilter(this);
    connect(m_contract, &QComboBox::activated, this, &ContractSettleTab::chooseContract);
    m_txt[0] = text(g, QStringLiteral("TxtJS(0)"), QStringLiteral("分包商："), 1, 0);
    m_label = new QLabel(inputs);
    m_label->setObjectName(QStringLiteral("LabJS(1)"));
    g->addWidget(m_label, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("项目名称"), inputs), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("金额（合计）"), inputs), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("其它操作"), inputs), 2, 2);
    const char* labels[] = {"合同金额",           "质量保证金",   "合同变更增项金额", "合同变更减项金额",
                            "合同索赔和罚款金额", "合同奖励金额", "合同付款金额",     "结算金额(应付款)"};
    for (int i = 1; i <= 8; ++i) {
        m_txt[i] = text(g, QStringLiteral("TxtJS(%1)").arg(i), QString::fromUtf8(labels[i - 1]), 2 + i, 0);
        if (i >= 3 && i <= 7) {
            auto* b = new QPushButton(QStringLiteral("打印明细"), inputs);
            b->setObjectName(QStringLiteral("CmdJS(%1)").arg(i - 3));
            b->setFocusPolicy(Qt::NoFocus);
            g->addWidget(b, 2 + i, 2);
            connect(b, &QPushButton::clicked, this, [this, i] { printDetail(i - 3); });
        }
    }
    m_txt[8]->installEventFilter(this);
    m_txt[9] = text(g, QStringLiteral("TxtJS(9)"), QStringLiteral("备注："), 11, 0, 3);
    m_date = date(g, QStringLiteral("DTPJS"), QStringLiteral("结算日期："), 12, 0);
    m_state = combo(g, QStringLiteral("CmbJsZt"), QStringLiteral("结算金额付款状态："), 12, 3,
                    {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("欠条")});
    m_bank = text(g, QStringLiteral("TxtJS(10)"), QStringLiteral("银行："), 13, 0);
    m_account = text(g, QStringLiteral("TxtJS(11)"), QStringLiteral("银行帐号："), 13, 3);
    m_findBank = new QPushButton(QStringLiteral("…"), inputs);
    m_findBank->setObjectName(QStringLiteral("CmdFindJS"));
    m_findBank->setFocusPolicy(Qt::NoFocus);
    g->addWidget(m_findBank, 13, 5);
    connect(m_findBank, &QPushButton::clicked, this,
            [this] { GeneralChooser::pickBankInto(m_bank, m_account); });
    connect(m_state, &QComboBox::currentTextChanged, this, &ContractSettleTab::stateChosen);
    stateChosen();

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PicJS"));
    m_statement = grid(m_panel, QStringLiteral("MSFJS"), kStatementFormat, kStatementWidths, false);
    auto* pl = new QVBoxLayout(m_panel);
    pl->addWidget(new QLabel(QStringLiteral("合同结算明细"), m_panel));
    pl->addWidget(m_statement);
    m_panel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(inputs);
    layout->addWidget(m_panel, 1);
}

void ContractSettleTab::resetAll() {
    for (QLineEdit* t : m_txt)
        t->clear();
    m_bank->clear();
    m_account->clear();
    m_contract->setEditText(QString());
    m_state->setEditText(QString());
    m_site->setEditText(QString());
    m_date->blank();
    setButtons(m_bar, {0, 0, 0, 0, 1, 0});
    m_panel->hide();
    m_modes->setMode(MasterRegisterList::None);
}

void ContractSettleTab::reset() {
    resetAll();
    setButtons(m_bar, {0, 0, 0, 1, 1, 0});
    fill(m_statement, kStatementFormat, kStatementWidths, {});
}

void ContractSettleTab::showSettled(bool settled) {
    m_label->setText(settled ? QStringLiteral("已结算") : QStringLiteral("未结算"));
}

void ContractSettleTab::pickSite() {
    const auto pick = GeneralChooser::choose(ChooserMode::Site);
    m_site->setEditText(pick ? pick->name : QString());
}

bool ContractSettleTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == m_contract && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason) {
            if (m_site->currentText().trimmed().isEmpty()) {
                Prompt::message(QStringLiteral("工地名称不能为空！"));
                pickSite();
            } else {
                const QString typed = m_contract->currentText();
                FillCombo(m_contract, ContractStore::contractsOfSite(m_site->currentText().trimmed()));
                m_contract->setEditText(typed);
            }
        }
        if (watched == m_txt[8]) {
            Num::Decimal sum = Num::Decimal::parse(m_txt[1]->text()) - Num::Decimal::parse(m_txt[2]->text());
            for (int i = 3; i <= 7; ++i) {
                const Num::Decimal v = Num::Decimal::parse(m_txt[i]->text());
                sum += (i == 3 || i == 6) ? v : -v;
            }
            m_txt[8]->setText(sum.text());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only a settlement paid other than in cash (or by an IOU) goes through a bank account.
void ContractSettleTab::stateChosen() {
    const QString state = m_state->currentText().trimmed();
    const bool bank = !state.isEmpty() && state != QStringLiteral("现金") && state != QStringLiteral("欠条");
    for (QWidget* w :
         {static_cast<QWidget*>(m_bank), static_cast<QWidget*>(m_account), static_cast<QWidget*>(m_findBank)})
        w->setEnabled(bank);
}

void ContractSettleTab::settledState() {
    setButtons(m_bar, {0, 1, 1, 0, 1, 0});
}

void ContractSettleTab::chooseContract() {
    const QString no = m_contract->currentText().trimmed();
    if (no.isEmpty()) {
        Prompt::message(QStringLiteral("请选择合同号"));
        m_contract->setFocus();
        return;
    }
    if (const auto s = ContractStore::settlement(no)) {
        showSettlement();
        return;
    }
    m_txt[0]->setText(ContractStore::partyBName(no));
    if (m_txt[0]->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("合同主体不存在，请核实！"));
        m_contract->setEditText(QString());
        m_contract->setFocus();
        return;
    }
    const ContractStore::Figures f = ContractStore::figures(no);
    const Num::Decimal values[] = {f.amount, f.retention, f.increases, f.decreases,
                                   f.claims, f.rewards,   f.payments,  f.settled};
    for (int i = 1; i <= 8; ++i)
        m_txt[i]->setText(values[i - 1].text());
    showSettled(false);
    m_date->setDay(Clock::today());
    m_txt[9]->setFocus();
    setButtons(m_bar, {1, 0, 0, 1, 1, 1});
    fillStatement();
}

// The saved figures, as they were on the day of the settlement.
void ContractSettleTab::showSettlement() {
    const auto s = ContractStore::settlement(m_contract->currentText());
    if (!s) return;
    const ContractStore::Figures& f = s->figures;
    m_txt[0]->setText(s->name);
    const Num::Decimal values[] = {f.amount, f.retention, f.increases, f.decreases,
                                   f.claims, f.rewards,   f.payments,  f.settled};
    for (int i = 1; i <= 8; ++i)
        m_txt[i]->setText(values[i - 1].text());
    m_txt[9]->setText(s->note);
    m_date->setDay(QDate::fromString(s->date, QStringLiteral("yyyy-MM-dd")));
    showSettled(true);
    m_state->setEditText(s->state);
    m_bank->setText(s->bank);
    m_account->setText(s->account);
    settledState();
    fillStatement();
}

bool ContractSettleTab::check() {
    if (m_txt[8]->text().isEmpty()) {
        Prompt::message(QStringLiteral("合同结算金额不能为空！"));
        m_txt[8]->setFocus();
        return false;
    }
    if (m_date->isBlank()) {
        Prompt::message(QStringLiteral("结算日期不能为空！"));
        m_date->setFocus();
        return false;
    }
    if (m_txt[9]->text().isEmpty()) m_txt[9]->setText(QStringLiteral("无"));
    if (m_state->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("结算金额付款状态不能为空！"));
        m_state->setFocus();
        return false;
    }
    if (m_site->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("工地名称不能为空！"));
        pickSite();
        return false;
    }
    return true;
}

void ContractSettleTab::click(int button) {
    switch (button) {
    case 1:
        save(1);
        break;
    case 2:
        save(2);
        break;
    case 3: {
        m_modes->setMode(MasterRegisterList::None); // a delete waiting for its answer
        ContractStore::Settlement s;
        s.contract = m_contract->currentText();
        if (!told(ContractStore::saveSettlement(s, ContractStore::Delete),
                  QStringLiteral("删除失败！，请稍后再试！")))
            return;
        Prompt::message(QStringLiteral("该合同结算已删除！"));
        reset();
        break;
    }
    case 5:
        reset();
        break;
    case 6:
        exportStatement();
        break;
    default:
        break;
    }
}

void ContractSettleTab::save(int mode) {
    m_modes->setMode(mode == 1 ? MasterRegisterList::Add : MasterRegisterList::Change);
    if (!check()) return;
    ContractStore::Settlement s;
    s.contract = m_contract->currentText();
    s.name = m_txt[0]->text();
    s.note = m_txt[9]->text();
    s.date = m_date->day();
    s.state = m_state->currentText();
    s.site = m_site->currentText();
    if (m_bank->isEnabled()) {
        s.bank = m_bank->text();
        s.account = m_account->text();
    }
    const StoreOutcome r =
        ContractStore::saveSettlement(s, mode == 1 ? ContractStore::Insert : ContractStore::Update);
    if (!told(r, QStringLiteral("保存数据库失败！"))) return;
    // The figures the settlement was made with, and no way to make the same one twice.
    showSettlement();
    if (Prompt::question(QStringLiteral("您已成功保存该数据！是否打印结算单")))
        OpenReport(QStringLiteral("FbJs"), {}, ReportOptions().parent(this));
    ContractParts::button(m_bar, 6)->setEnabled(true);
    m_panel->show();
    m_modes->setMode(MasterRegisterList::None);
}

void ContractSettleTab::fillStatement() {
    const auto rows = ContractStore::statement(m_contract->currentText(), m_txt[0]->text(), m_txt[1]->text(),
                                               m_txt[2]->text(), m_txt[8]->text());
    fill(m_statement, kStatementFormat, kStatementWidths, {});
    m_statement->setMergeCells(FlexGrid::Merge::Free);
    m_statement->setMergeRow(0, true);
    for (int i = 1; i < rows.size(); ++i) {
        m_statement->addRow(rows[i].cells);
        m_statement->setMergeRow(i, rows[i].merged);
    }
}

// Rows from the sixth on whose eight cells agree (the section titles) are merged across A to H.
void ContractSettleTab::exportStatement() {
    const QString path = Excel::chooseExportPath(this);
    if (path.isEmpty()) return;
    const QList<QStringList> cells = Excel::gridTexts(*m_statement);
    QSet<int> titles;
    for (int r = 5; r < cells.size(); ++r)
        if (cells[r].size() == 8 && cells[r].count(cells[r].first()) == 8) titles.insert(r);
    QString why;
    if (ExportExcel(cells, path, {}, titles, &why))
        Prompt::message(Excel::kExportDone);
    else
        Prompt::failure(Excel::kExportFailed, why);
}

void ContractSettleTab::printDetail(int which) {
    QString err;
    const QString report = ContractStore::fillDetail(which, m_contract->currentText(), &err);
    if (report.isEmpty()) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(report, {}, ReportOptions().parent(this));
}
