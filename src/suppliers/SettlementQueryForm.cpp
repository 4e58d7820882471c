#include "suppliers/SettlementQueryForm.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/documents/ListStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "documents/ContractFormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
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

const QString kQuerySite = QStringLiteral("工地名称");
const QString kQuerySupplier = QStringLiteral("姓名");
const QString kQueryFrom = QStringLiteral("开始日期");
const QString kQueryTo = QStringLiteral("结束日期");
const QString kQueryNo = QStringLiteral("编号");

QList<HeaderField> queryConditions() {
    return {{.column = kQuerySite,
             .name = QStringLiteral("Cmb(0)"),
             .kind = HeaderField::Kind::Combo,
             .label = QStringLiteral("工地名称"),
             .fill = [] { return ListStore::sites(); }},
            {.column = kQuerySupplier,
             .name = QStringLiteral("Cmb(1)"),
             .kind = HeaderField::Kind::Combo,
             .label = QStringLiteral("供应商名称"),
             .col = 2,
             .fill = [] { return ListStore::suppliers(); }},
            {.column = kQueryFrom,
             .name = QStringLiteral("TxtRq(0)"),
             .label = QStringLiteral("开始日期"),
             .col = 4},
            {.column = kQueryTo,
             .name = QStringLiteral("TxtRq(1)"),
             .label = QStringLiteral("结束日期"),
             .col = 6}};
}

// The panel's fields one to a row, each with the grid column that fills it.
QList<HeaderField> shownFields() {
    const struct {
        const char* column;
        const char* name;
        const char* label;
        int gridColumn;
    } panel[] = {{"编号", "TxtBh", "结算编号:", 1},
                 {"姓名", "CmbJS(1)", "供应商名称：", 3},
                 {"结算日期", "TxtJS(5)", "结算日期：", 11},
                 {"工地名称", "CmbJS(3)", "工地名称：", 2},
                 {"入库未付款金额", "TxtJS(0)", "结算时入库未付货款总金额", 4},
                 {"已付款金额", "TxtJS(1)", "结算时已付款金额(包括预付)", 5},
                 {"结算金额", "TxtJS(3)", "结算金额(应付款)", 6},
                 {"付款方式", "CmbJS(2)", "付款方式", 7},
                 {"银行", "TxtBank", "银行", 8},
                 {"银行帐号", "TxtBankNo", "银行帐号", 9},
                 {"备注", "TxtJS(4)", "", 10}};
    QList<HeaderField> f;
    for (const auto& p : panel) {
        const QString name = QString::fromUtf8(p.name);
        f << HeaderField{.column = QString::fromUtf8(p.column),
                         .name = name,
                         .kind = name.startsWith(QLatin1String("Cmb")) ? HeaderField::Kind::Combo
                                                                       : HeaderField::Kind::Text,
                         .label = QString::fromUtf8(p.label),
                         .row = int(f.size()),
                         .listColumn = p.gridColumn};
    }
    return f;
}

} // namespace

SettlementQueryForm::SettlementQueryForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("结算查询"));
    setWindowTitle(QStringLiteral("供应商结算查询"));
    auto* bar = toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                        {[this] { query(); }, [this] { reject(); }});
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_conditions.build(box, g, queryConditions());
    m_grid = grid(this, QStringLiteral("MSF"), kSettlementFormat, kSettlementWidths);
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) { showRow(r); });

    m_panel = new QGroupBox(QStringLiteral("供应商结算明细"), this);
    m_panel->setObjectName(QStringLiteral("PicMX"));
    auto* p = new QGridLayout(m_panel);
    m_shown.build(m_panel, p, shownFields());
    for (const FieldSet* set : {&m_conditions, &m_shown})
        for (const HeaderField& f : set->fields())
            InputFilters::focusColour(set->widgetOf(f));
    const int i = int(m_shown.fields().size());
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

bool SettlementQueryForm::query() {
    m_panel->hide();
    bool ok = false;
    auto condition = [this](const QString& column) {
        return MasterRegister::text(m_conditions.ofColumn(column));
    };
    const QList<QStringList> rows = SupplierDue::settlementRows(
        condition(kQuerySite), condition(kQuerySupplier), condition(kQueryFrom), condition(kQueryTo), &ok);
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
    m_conditions.clear();
    return true;
}

void SettlementQueryForm::showRow(int row) {
    if (row < 1 || row >= m_grid->rows()) return;
    for (const HeaderField& f : m_shown.fields())
        MasterRegister::setText(m_shown.widgetOf(f), m_grid->textMatrix(row, f.listColumn).trimmed());
    m_panel->show();
}

void SettlementQueryForm::print() {
    const QString no = MasterRegister::text(m_shown.ofColumn(kQueryNo)).trimmed();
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
