/*
 * Records the return of lent materials against a list of loans. setUp and findLoans fill the list,
 * pickLine copies a line into the fields, and returnLoan checks the fields, saves the return,
 * offers the slip and takes the line off the list. pickLine copies by column number, so
 * kReturnList and the numbers in declaredFields have to agree. Three members carry state between
 * these steps: m_filling holds off picking during a fill, m_savedSlip keeps the last saved slip
 * for printing once the fields are empty, and m_work watches for unsaved edits.
 */
#include "lending/ReturnForm.h"

#include "common/Calculator.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/db/Columns.h"
#include "core/dialogs/SearchStore.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/RentalSearch.h"
#include "documents/UnsavedWork.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The open loans' columns, each held as its loan's (数量: what is still out of it); 序号 counts
// the list's rows.
const QList<ListColumn> kReturnList = {{QStringLiteral("^序号"), 1000, {}, ValueKind::Number},
                                       {QStringLiteral("^编号"), 1300, Col::ToolLoan::no},
                                       {QStringLiteral("^日期"), 1400, Col::ToolLoan::date},
                                       {QStringLiteral("^品名"), 1000, Col::ToolLoan::name},
                                       {QStringLiteral("^规格"), 1000, Col::ToolLoan::grade},
                                       {QStringLiteral(">数量"), 1400, Col::ToolLoan::quantity},
                                       {QStringLiteral("^借用人"), 1400, Col::ToolLoan::handler},
                                       {QStringLiteral("^制单人"), 1300, Col::ToolLoan::maker},
                                       {QStringLiteral("^归还标志"), 1300, Col::ToolLoan::returnedFlag},
                                       {QStringLiteral("^备注"), 1300, Col::ToolLoan::remark},
                                       {QStringLiteral("^工地名称"), 1500, Col::ToolLoan::site},
                                       {QStringLiteral("^借(领)用部门"), 2000, Col::ToolLoan::contractor},
                                       {QStringLiteral("^归还人"), 1500, Col::ToolLoan::returnedBy},
                                       {QStringLiteral("^归还日期"), 2000, Col::ToolLoan::returnedOn},
                                       {QStringLiteral("^单位"), 1500, Col::ToolLoan::unit}};
const QString kFilled = QStringLiteral("填写项目不能为空！");
const QString kReturnLoans = QStringLiteral("借用表");

} // namespace

// The fields in the order 归还 checks them, where they stand, and the list column each takes
// from a picked line (1 编号 … 14 单位). The loan's own are shown, never typed.
QList<HeaderField> ReturnForm::declaredFields() {
    using K = HeaderField::Kind;
    // Each field starts out required with the common message. The exceptions are changed
    // afterwards: 归还日期 gets its own message and 备注 has its message cleared.
    const auto field = [](const char* column, const QString& name, K kind, const char* label, int row,
                          int col, int listColumn) {
        return HeaderField{.column = QString::fromUtf8(column),
                           .name = name,
                           .kind = kind,
                           .label = QString::fromUtf8(label),
                           .row = row,
                           .col = col,
                           .required = kFilled,
                           .listColumn = listColumn};
    };
    const auto text = [&field](const char* column, int i, const char* label, int row, int col,
                               int listColumn) {
        return field(column, QStringLiteral("Txt(%1)").arg(i), K::Text, label, row, col, listColumn);
    };
    const auto combo = [&field](const char* column, int i, const char* label, int row, int col,
                                int listColumn) {
        return field(column, QStringLiteral("Cmb(%1)").arg(i), K::Combo, label, row, col, listColumn);
    };
    // The lock leaves the required message in place, so a loan's own field can be both closed to
    // typing and demanded. pickLine is what fills it.
    const auto loans = [](HeaderField f) {
        f.locked = true;
        return f;
    };
    const auto fitted = [](HeaderField f) {
        f.table = kReturnLoans;
        return f;
    };
    HeaderField lent = text("日期", 1, "借用日期：", 0, 2, 2);
    lent.kind = K::Date;
    lent.button = QStringLiteral("Command1(0)");
    // A picked line brings in the quantity still out. For a part return the number is lowered and
    // 归还标志 stays at 未还, as the note under the list tells the user.
    HeaderField quantity = text("数量", 2, "数量", 1, 6, 5);
    quantity.numeric = true;
    // This warns when no material is shown but keeps nobody from typing; the required check in
    // returnLoan is what stops the save.
    quantity.entered = [this] {
        if (shown(QStringLiteral("品名")).isEmpty() || shown(QStringLiteral("规格")).isEmpty())
            Prompt::message(QStringLiteral("出库物资的品名和规格不能为空！"));
    };
    HeaderField flag = fitted(combo("归还标志", 2, "归还标志", 3, 0, 8));
    flag.items = {QStringLiteral("未还"), QStringLiteral("已还")};
    HeaderField returner = fitted(combo("归还人", 6, "归还人", 3, 2, 12));
    returner.entered = [this] { refillReturners(); };
    HeaderField back = text("归还日期", 3, "归还日期", 3, 4, 13);
    back.kind = K::Date;
    back.button = QStringLiteral("Command1(1)");
    back.required = QStringLiteral("归还日期不能为空！");
    HeaderField remark = fitted(text("备注", 5, "备注：", 4, 0, 9));
    remark.span = 7;
    remark.required.clear();
    return {loans(text("编号", 0, "机器编号：", 0, 0, 1)),
            lent,
            quantity,
            fitted(text("制单人", 4, "制单人", 2, 6, 7)),
            loans(combo("品名", 0, "品名", 1, 0, 3)),
            loans(combo("规格", 1, "规格", 1, 2, 4)),
            flag,
            loans(combo("工地名称", 3, "工地名称", 2, 0, 10)),
            loans(combo("承包商名称", 4, "归还部门", 2, 2, 11)),
            loans(combo("经手人", 5, "借用人", 2, 4, 6)),
            returner,
            loans(combo("单位", 7, "单位", 1, 4, 14)),
            back,
            remark};
}

ReturnForm::ReturnForm(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("归还登记"));
    setWindowTitle(QStringLiteral("归还登记"));
    // Names and callbacks run in parallel: the fourth name, 归还, gets the fourth callback,
    // returnLoan. Change both lists together.
    QToolBar* bar = FormParts::toolbar(
        this, QStringLiteral("Toolbar1"),
        {QStringLiteral("查找"), QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("归还"),
         QStringLiteral("打印"), QStringLiteral("重置"), QStringLiteral("计算器"), QStringLiteral("退出")},
        &m_buttons,
        {[this] { findLoans(); },
         {},
         {},
         [this] { returnLoan(); },
         [this] { printSlip(); },
         [this] { setUp(); },
         [] { Calculator::run(); },
         [this] { reject(); }});

    m_panel = new QWidget(this);
    auto* grid = new QGridLayout(m_panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_fields.build(m_panel, grid, declaredFields());

    auto* exportRow = new QHBoxLayout;
    exportRow->addStretch(1);
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("Cmd(5)"));
    exportButton->setAutoDefault(false);
    exportRow->addWidget(exportButton);

    m_list = new FlexGrid(this);
    m_list->setObjectName(QStringLiteral("MSH"));
    m_list->setSelection(FlexGrid::Selection::Row);
    m_list->setSortOnHeaderClick(true);
    m_status = Excel::statusButton(m_list);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        Excel::exportWithStatus(Excel::gridRows(*m_list), Excel::gridLayout(*m_list), m_status, this);
    });
    // Clicking another line can raise both signals. The second call to pickLine then copies the
    // same row over again, so the fields end up the same.
    connect(m_list, &FlexGrid::cellClicked, this, [this](int row, int) { pickLine(row); });
    connect(m_list, &FlexGrid::currentCellChanged, this, [this](int row, int) { pickLine(row); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addWidget(FormParts::title(QStringLiteral("归还登记"), this));
    main->addWidget(m_panel);
    main->addLayout(exportRow);
    main->addWidget(new QLabel(QStringLiteral("未还列表(归还时在此列表中选择要归还的物品)"), this));
    main->addWidget(m_list, 1);
    main->addWidget(new QLabel(
        QStringLiteral("注：如果一次没有还清，则‘归还标志’仍然选择为‘未还’;借用管理只限于零星材料"), this));
    FormSize::fitOnScreen(this, QSize(1000, 640));
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    // Has to be made before the closing setUp call, which uses m_work to mark the form clean.
    m_work = new UnsavedWork(this);
    m_work->watch(m_panel);
    // There is something to save while 归还 is enabled. pickLine and findLoans switch it on, setUp
    // and a finished return switch it off, so those calls also decide what the watcher may offer
    // to save.
    m_work->canSave = [this] { return button(Return)->isEnabled(); };
    // The result of returnLoan is passed on, so a check that fails or a save that is refused is
    // reported as not saved.
    m_work->save = [this] { return returnLoan(); };
    setUp();
}

QString ReturnForm::shown(const QString& column) const {
    return FieldAccess::text(m_fields.ofColumn(column));
}

void ReturnForm::arrangeTabOrder() {
    InputFilters::tabInReadingOrder(m_panel->layout(), {m_list});
}

void ReturnForm::resetList() {
    FormParts::resetList(m_list, kReturnList, QStringLiteral("借用表"), QStringLiteral("编号"), 1,
                         fieldsOf(LendingStore::loanFields()));
}

void ReturnForm::setUp() {
    // A reset keeps 归还人, whereas returnLoan keeps 单位 when it empties the fields, so the two loops
    // cannot be merged as they stand.
    for (const HeaderField& f : m_fields.fields())
        if (f.column != QStringLiteral("归还人")) FieldAccess::setText(m_fields.widgetOf(f), QString());
    FormParts::switchButtons(m_buttons, {u"查找", u"添加"}, {u"删除", u"归还", u"打印"});
    // Drops the slip of an earlier return, so that 打印 cannot bring it up after a reset.
    m_savedSlip.reset();
    loadOpenLoans();
    // Comes after the fields are emptied, so that the emptying does not count as an edit.
    m_work->markClean();
}

void ReturnForm::loadOpenLoans() {
    std::vector<QStringList> rows;
    QString why;
    if (!LendingStore::openLoans(&rows, &why))
        Prompt::failure(QStringLiteral("显示明细表出错，请稍后在试！"), why);
    // Runs after a failure too, so the list is reset and does not go on showing the lines it held
    // before.
    fill(rows);
}

// A list filled is shown, not picked from.
void ReturnForm::fill(const std::vector<QStringList>& rows) {
    // Filling can move the current cell, and currentCellChanged would then have pickLine overwrite
    // the fields halfway through. The flag makes pickLine return at once. A return added before
    // the flag is lowered below would leave the list deaf to clicks.
    m_filling = true;
    resetList();
    FieldAccess::fillGrid(m_list, rows, true);
    if (!rows.empty()) SetGridColor(m_list);
    m_filling = false;
}

// The header and rows out of range are ignored. Picking row 2 puts its column 1 into 编号, its
// column 5 into 数量 and its column 12 into 归还人, replacing a returner kept by setUp.
void ReturnForm::pickLine(int row) {
    if (m_filling || row < 1 || row >= m_list->rows()) return;
    for (const HeaderField& f : m_fields.fields())
        FieldAccess::setText(m_fields.widgetOf(f), m_list->textMatrix(row, f.listColumn));
    FormParts::switchButtons(m_buttons, {u"归还", u"打印"});
    // Copying a line in is not an edit; what the user changes from here on is.
    m_work->markClean();
}

void ReturnForm::findLoans() {
    // The buttons are switched before the search runs, so they change whether or not it finds
    // anything. The fields keep what they hold until a line is picked.
    FormParts::switchButtons(m_buttons, {u"删除", u"归还", u"打印"}, {u"添加"});
    RentalSearch::search(RentalSearchKind::ToolReturn, this,
                         [this](const RentalSearchResult& r) { fill(r.rows); });
}

// The values are matched to the members of Return by position. All of them are strings, so two
// swapped here would still compile and be stored under each other's names.
LendingStore::Return ReturnForm::entry() const {
    return {shown(QStringLiteral("编号")),   shown(QStringLiteral("日期")),     shown(QStringLiteral("数量")),
            shown(QStringLiteral("制单人")), shown(QStringLiteral("归还标志")), shown(QStringLiteral("备注")),
            shown(QStringLiteral("归还人")), shown(QStringLiteral("归还日期"))};
}

// Goes from the last row upwards, because taking out a row moves the later ones up: if rows 2 and
// 3 both match, 3 goes first and 2 keeps its number. Column 1 is 编号, compared without surrounding
// spaces.
void ReturnForm::removeLine(const QString& no) {
    for (int r = m_list->rows() - 1; r >= 1; --r)
        if (m_list->textMatrix(r, 1).trimmed() == no.trimmed()) {
            // Two rows mean the header and this last line, so the list is cut back to its header
            // instead of having an item removed.
            if (m_list->rows() == 2)
                m_list->setRows(1);
            else
                m_list->removeItem(r);
        }
}

// True means the return is stored. The steps after the save can no longer turn it into a failure.
bool ReturnForm::returnLoan() {
    if (!m_fields.checkRequired()) return false;
    const LendingStore::Return r = entry();
    const DocOutcome saved = LendingStore::saveReturn(r);
    if (!FormParts::showOutcome(saved, QStringLiteral("保存信息出现错误！"))) return false;
    m_savedSlip = saved.print;
    // Asked while the fields still hold the return, since printSlip builds the slip from them. Its
    // result is not looked at: the return is already saved, printed or not.
    if (Prompt::question(QStringLiteral("是否打归还单"))) printSlip();
    // The line goes whatever 归还标志 says, so after a part return it is gone from the list shown as
    // well.
    removeLine(r.no);
    // 打印 stays on although the fields are emptied next: with 编号 blank, printSlip falls back on
    // m_savedSlip.
    FormParts::switchButtons(m_buttons, {u"查找", u"添加", u"打印"}, {u"删除", u"归还"});
    for (const HeaderField& f : m_fields.fields())
        if (f.column != QStringLiteral("单位")) FieldAccess::setText(m_fields.widgetOf(f), QString());
    m_work->markClean();
    return true;
}

bool ReturnForm::printSlip() {
    // The slip is the return the fields show, or else the one this form saved last.
    std::optional<PrintTable> slip = m_savedSlip;
    // A number in the fields takes precedence over the saved slip. If its slip cannot be written,
    // printing ends there and does not fall back on the saved one, which may belong to another
    // loan.
    if (!shown(QStringLiteral("编号")).trimmed().isEmpty()) {
        QString why;
        slip = LendingStore::writeReturnSlip(entry(), &why);
        if (!slip) {
            Prompt::failure(QStringLiteral("打印数据出错！"), why);
            return false;
        }
    } else if (!slip) {
        Prompt::message(QStringLiteral("没有查询的数据系统无法打印！"));
        return false;
    }
    ReportOptions options;
    options.parent(this);
    options.askPaper();
    return OpenReport(QStringLiteral("gh"), *slip, {}, options);
}

// The returner list: the pick-up persons of the site's department and its trade's staff.
void ReturnForm::refillReturners() {
    // Both values come from the picked line, as the two fields are locked. With either one empty a
    // message is shown and the returner box keeps its present list.
    const QString site = shown(QStringLiteral("工地名称"));
    const QString department = shown(QStringLiteral("承包商名称"));
    if (site.isEmpty() || department.isEmpty())
        Prompt::message(QStringLiteral("请选择工地名称和归还部门"));
    else
        FieldAccess::refill(m_fields.comboOf(Col::ToolLoan::returnedBy),
                            SearchStore::pickupPersonsAndStaff(site.trimmed(), department.trimmed()));
}
