/*
 * Lists stored settlements with suppliers, shows the chosen one in a panel and prints it. query
 * reads the conditions, fetches the settlements and fills the grid; moving to a row calls showRow,
 * which copies the grid's text into the panel; print takes the number from the panel and has the
 * sheet made from the stored settlement. One table, kSettlements, declares both the list's columns
 * and the panel's fields, so the two stay in step. The panel is hidden until a row is shown and
 * again at each query.
 */
#include "suppliers/SettlementQueryForm.h"

#include "common/FlexGrid.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/db/Columns.h"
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
using MasterRegister::member;

namespace {

// Keys of the two date conditions, by which query finds their boxes again; they stand for the ends
// of a range, not for a column of the settlements.
const QString kQueryFrom = QStringLiteral("开始日期");
const QString kQueryTo = QStringLiteral("结束日期");

QList<HeaderField> queryConditions() {
    return {{.column = Col::SupplierSettlement::site,
             .name = QStringLiteral("Cmb(0)"),
             .kind = HeaderField::Kind::Combo,
             .label = QStringLiteral("工地名称"),
             .fill = [] { return ListStore::sites(); }},
            {.column = Col::SupplierSettlement::supplier,
             .name = QStringLiteral("Cmb(1)"),
             .kind = HeaderField::Kind::Combo,
             .label = QStringLiteral("供应商名称"),
             .col = 2,
             .fill = [] { return ListStore::suppliers(); }},
            {.column = kQueryFrom,
             .name = QStringLiteral("TxtRq(0)"),
             .kind = HeaderField::Kind::Date,
             .label = QStringLiteral("开始日期"),
             .col = 4},
            {.column = kQueryTo,
             .name = QStringLiteral("TxtRq(1)"),
             .kind = HeaderField::Kind::Date,
             .label = QStringLiteral("结束日期"),
             .col = 6}};
}

using Stored = SupplierDue::StoredSettlement;
namespace C = Col::SupplierSettlement;

// A field of the panel at its row (the panel shows one a row).
HeaderField shown(const char* name, const char* label, int row) {
    // The kind follows from the box's name: CmbJS(3) becomes a combo, TxtBank a text box. A new
    // field's name therefore has to begin with Cmb to become a combo.
    const QString n = QString::fromUtf8(name);
    return {.name = n,
            .kind = n.startsWith(QLatin1String("Cmb")) ? HeaderField::Kind::Combo : HeaderField::Kind::Text,
            .label = QString::fromUtf8(label),
            .row = row};
}

// The list of settlements, numbered, and the panel's fields showing the chosen one.
const RecordColumns<Stored> kSettlements = RecordColumns<Stored>{
    {.caption = QStringLiteral("^序号"), .width = 600, .kind = ValueKind::Number},
    {.column = C::no,
     .caption = QStringLiteral("^编号"),
     .width = 1500,
     .member = member(&Stored::no),
     .field = shown("TxtBh", "结算编号:", 0),
     .entry = 0},
    {.column = C::site,
     .caption = QStringLiteral("^工地名称"),
     .width = 1800,
     .member = member(&Stored::site),
     .field = shown("CmbJS(3)", "工地名称：", 3),
     .entry = 3},
    {.column = C::supplier,
     .caption = QStringLiteral("^姓名"),
     .width = 1800,
     .member = member(&Stored::supplier),
     .field = shown("CmbJS(1)", "供应商名称：", 1),
     .entry = 1},
    {.column = C::unpaid,
     .caption = QStringLiteral("^入库未付款金额"),
     .width = 1500,
     .member = member(&Stored::unpaid),
     .field = shown("TxtJS(0)", "结算时入库未付货款总金额", 4),
     .entry = 4},
    {.column = C::paid,
     .caption = QStringLiteral("^已付款金额"),
     .width = 1500,
     .member = member(&Stored::paid),
     .field = shown("TxtJS(1)", "结算时已付款金额(包括预付)", 5),
     .entry = 5},
    {.column = C::amount,
     .caption = QStringLiteral("^结算金额"),
     .width = 1500,
     .member = member(&Stored::amount),
     .field = shown("TxtJS(3)", "结算金额(应付款)", 6),
     .entry = 6},
    {.column = C::method,
     .caption = QStringLiteral("^付款方式"),
     .width = 1000,
     .member = member(&Stored::method),
     .field = shown("CmbJS(2)", "付款方式", 7),
     .entry = 7},
    {.column = C::bank,
     .caption = QStringLiteral("^银行"),
     .width = 1500,
     .member = member(&Stored::bank),
     .field = shown("TxtBank", "银行", 8),
     .entry = 8},
    {.column = C::account,
     .caption = QStringLiteral("^银行帐号"),
     .width = 1800,
     .member = member(&Stored::account),
     .field = shown("TxtBankNo", "银行帐号", 9),
     .entry = 9},
    {.column = C::note,
     .caption = QStringLiteral("^备注"),
     .width = 1500,
     .member = member(&Stored::note),
     .field = shown("TxtJS(4)", "", 10),
     .entry = 10},
    {.column = C::date,
     .caption = QStringLiteral("^结算日期"),
     .width = 1200,
     .member = member(&Stored::date),
     .field = shown("TxtJS(5)", "结算日期：", 2),
     .entry = 2}}.declaredBy(fieldsOf(SupplierDue::settlementFields()));

} // namespace

SettlementQueryForm::SettlementQueryForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("结算查询"));
    setWindowTitle(QStringLiteral("供应商结算查询"));
    auto* bar = toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                        {[this] { query(); }, [this] { reject(); }});
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    m_conditions.build(box, g, queryConditions());
    m_grid = grid(this, QStringLiteral("MSF"), kSettlements.format(), kSettlements.widths());
    m_grid->declareColKinds(kSettlements.kinds());
    // A change of column within a row also arrives here, which merely writes the same row into the
    // panel again.
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) { showRow(r); });

    m_panel = new QGroupBox(QStringLiteral("供应商结算明细"), this);
    m_panel->setObjectName(QStringLiteral("PicMX"));
    auto* p = new QGridLayout(m_panel);
    // Panel order is not list order: 结算日期 is the last list column but sits at row 2, the third
    // line of the panel.
    m_shown.build(m_panel, p, kSettlements.fields());
    for (const FieldSet* set : {&m_conditions, &m_shown})
        for (const HeaderField& f : set->fields())
            InputFilters::focusColour(set->widgetOf(f));
    // Fields take one row each from 0, so their count is the first row beneath them: eleven fields
    // in rows 0 to 10 put the buttons in row 11.
    const int i = int(m_shown.fields().size());
    auto* close = new QPushButton(QStringLiteral("×"), m_panel);
    close->setObjectName(QStringLiteral("VsNetBut1"));
    auto* printButton = new QPushButton(QStringLiteral("打印"), m_panel);
    printButton->setObjectName(QStringLiteral("VsNetBut2"));
    p->addWidget(close, i, 0);
    p->addWidget(printButton, i, 1);
    // Hides the panel alone; the list stays, and showing another row brings the panel back.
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
    // The panel would otherwise go on showing a settlement that the new list may not hold.
    m_panel->hide();
    bool ok = false;
    auto condition = [this](const QString& column) {
        return MasterRegister::text(m_conditions.ofColumn(column));
    };
    // ok is needed because no rows could mean either a failed read or a search without matches.
    QList<QStringList> numbered = kSettlements.rows(SupplierDue::settlements(
        condition(Col::SupplierSettlement::site), condition(Col::SupplierSettlement::supplier),
        condition(kQueryFrom), condition(kQueryTo), &ok));
    // The first column is declared without a member and is numbered here: the row at index 0 gets
    // 1.
    for (int i = 0; i < numbered.size(); ++i)
        numbered[i][0] = QString::number(i + 1);
    {
        // Filling can move the current cell, and the signal from that would open the panel on a
        // row nobody chose. The block ends with the braces, before any message is shown.
        const QSignalBlocker quiet(m_grid);
        fill(m_grid, kSettlements.format(), kSettlements.widths(), numbered);
    }
    // The grid has been filled by now even on failure, so rows of an earlier search do not stand
    // beside the error. The conditions are kept in that case, for another try.
    if (!ok) {
        Prompt::message(QStringLiteral("显示明细表出错，请稍后在试！"));
        return false;
    }
    // Reached after a search without matches too: it counts as a success, empties the conditions
    // and returns true.
    m_conditions.clear();
    return true;
}

void SettlementQueryForm::showRow(int row) {
    // Row 0 holds the headings and a negative row means no current cell, so neither reaches the
    // panel.
    if (row < 1 || row >= m_grid->rows()) return;
    // listColumn says which grid column a field mirrors, so the panel needs no second read of the
    // data.
    for (const HeaderField& f : m_shown.fields())
        MasterRegister::setText(m_shown.widgetOf(f), m_grid->textMatrix(row, f.listColumn).trimmed());
    m_panel->show();
}

void SettlementQueryForm::print() {
    // The number box is empty until a row has been shown, and it is all that print takes from the
    // panel.
    const QString no = MasterRegister::text(m_shown.ofColumn(Col::SupplierSettlement::no)).trimmed();
    if (no.isEmpty()) {
        Prompt::message(QStringLiteral("请选择要打印的记录!"));
        return;
    }
    // The sheet shows the settlement as it was stored, whatever the panel's boxes say now.
    QString err;
    const std::optional<PrintTable> sheet = SupplierDue::writeSheet(no, &err);
    // Without a sheet nothing is opened, and the reason left in err goes into the message.
    if (!sheet) {
        Prompt::failure(QStringLiteral("打印数据出错！"), err);
        return;
    }
    OpenReport(QStringLiteral("Gysjs"), *sheet, {}, ReportOptions().parent(this));
}
