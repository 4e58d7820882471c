#include "suppliers/SettlementQueryForm.h"

#include "common/FlexGrid.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "contracts/ContractFormParts.h"
#include "documents/ListStore.h"
#include "masterdata/MasterDataUi.h"
#include "suppliers/SupplierDueStore.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ContractParts;

namespace {

const QString kSettlementFormat =
    QStringLiteral("^序号|^编号|^工地名称|^姓名|^入库未付款金额|^已付款金额|^结算金额|^"
                   "付款方式|^银行|^银行帐号|^备注|^结算日期");
const std::vector<int> kSettlementWidths{600,  1500, 1800, 1800, 1500, 1500,
                                         1500, 1000, 1500, 1800, 1500, 1200};

// The panel's fields by the grid column that fills them.
const std::pair<const char*, int> kPanel[] = {
    {"TxtBh", 1},    {"CmbJS(1)", 3}, {"TxtJS(5)", 11}, {"CmbJS(3)", 2},  {"TxtJS(0)", 4}, {"TxtJS(1)", 5},
    {"TxtJS(3)", 6}, {"CmbJS(2)", 7}, {"TxtBank", 8},   {"TxtBankNo", 9}, {"TxtJS(4)", 10}};

} // namespace

SettlementQueryForm::SettlementQueryForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("结算查询"));
    setWindowTitle(QStringLiteral("供应商结算查询"));
    auto* bar = toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                        [this](int b) {
                            if (b == 1) query();
                            if (b == 2) reject();
                        });
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_cmb[0] = combo(g, QStringLiteral("Cmb(0)"), QStringLiteral("工地名称"), 0, 0);
    m_cmb[1] = combo(g, QStringLiteral("Cmb(1)"), QStringLiteral("供应商名称"), 0, 2);
    m_dates[0] = text(g, QStringLiteral("TxtRq(0)"), QStringLiteral("开始日期"), 0, 4);
    m_dates[1] = text(g, QStringLiteral("TxtRq(1)"), QStringLiteral("结束日期"), 0, 6);
    for (QComboBox* c : m_cmb)
        c->installEventFilter(this);
    m_grid = grid(this, QStringLiteral("MSF"), kSettlementFormat, kSettlementWidths);
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) { showRow(r); });

    m_panel = new QGroupBox(QStringLiteral("供应商结算明细"), this);
    m_panel->setObjectName(QStringLiteral("PicMX"));
    auto* p = new QGridLayout(m_panel);
    const char* labels[] = {"结算编号:",
                            "供应商名称：",
                            "结算日期：",
                            "工地名称：",
                            "结算时入库未付货款总金额",
                            "结算时已付款金额(包括预付)",
                            "结算金额(应付款)",
                            "付款方式",
                            "银行",
                            "银行帐号",
                            ""};
    int i = 0;
    for (const auto& [name, col] : kPanel) {
        const QString n = QString::fromUtf8(name);
        QWidget* f = n.startsWith(QLatin1String("Cmb"))
                         ? static_cast<QWidget*>(combo(p, n, QString::fromUtf8(labels[i]), i, 0))
                         : text(p, n, QString::fromUtf8(labels[i]), i, 0);
        m_fields.insert(n, f);
        ++i;
    }
    auto* close = new QPushButton(QStringLiteral("×"), m_panel);
    close->setObjectName(QStringLiteral("VsNetBut1"));
    auto* printButton = new QPushButton(QStringLiteral("打印"), m_panel);
    printButton->setObjectName(QStringLiteral("VsNetBut2"));
    p->addWidget(close, i, 0);
    p->addWidget(printButton, i, 1);
    connect(close, &QPushButton::clicked, m_panel, &QWidget::hide);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    m_panel->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(bar);
    v->addWidget(box);
    v->addWidget(m_grid, 1);
    v->addWidget(m_panel);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    resize(1100, 600);
}

bool SettlementQueryForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (watched == m_cmb[0] || watched == m_cmb[1])) {
        auto* c = static_cast<QComboBox*>(watched);
        const QString shown = c->currentText();
        FillCombo(c, c == m_cmb[0] ? ListStore::sites() : ListStore::suppliers());
        c->setEditText(shown);
    }
    return EntryDialog::eventFilter(watched, e);
}

bool SettlementQueryForm::query() {
    m_panel->hide();
    bool ok = false;
    const QList<QStringList> rows = SupplierDue::settlementRows(
        m_cmb[0]->currentText(), m_cmb[1]->currentText(), m_dates[0]->text(), m_dates[1]->text(), &ok);
    QList<QStringList> numbered;
    for (const QStringList& r : rows)
        numbered << (QStringList{QString::number(numbered.size() + 1)} + r);
    {
        const QSignalBlocker quiet(m_grid);
        fill(m_grid, kSettlementFormat, kSettlementWidths, numbered);
    }
    if (!ok) {
        Prompt::message(QStringLiteral("显示明细表出错，请稍后在试！"));
        return false;
    }
    for (QComboBox* c : m_cmb)
        c->setEditText(QString());
    for (QLineEdit* d : m_dates)
        d->clear();
    return true;
}

void SettlementQueryForm::showRow(int row) {
    if (row < 1 || row >= m_grid->rows()) return;
    for (const auto& [name, col] : kPanel)
        setTextOf(m_fields.value(QString::fromUtf8(name)), m_grid->textMatrix(row, col).trimmed());
    m_panel->show();
}

void SettlementQueryForm::print() {
    const QString no = textOf(m_fields.value(QStringLiteral("TxtBh"))).trimmed();
    if (no.isEmpty()) {
        Prompt::message(QStringLiteral("请选择要打印的记录!"));
        return;
    }
    // The sheet shows the settlement as it was stored, whatever the panel's boxes say now.
    QString err;
    if (!SupplierDue::writeSheet(no, &err)) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(QStringLiteral("Gysjs"), {}, ReportOptions().parent(this));
}
