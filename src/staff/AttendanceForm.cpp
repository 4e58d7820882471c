/*
 * Records a day's attendance for a site, one line per person, and holds the monthly summary and
 * the deletion as further tabs. MasterRegisterList keeps the mode (None, Add or Change) and takes
 * the hooks set up in entryTab(); confirm() fills the grid, from the staff in Add or from stored
 * lines in Change, and checkDay() tests it before it is written. m_daySite and m_dayDate carry the
 * day between these steps: confirm() and checkDay() set them, the store hook and removeLine() use
 * them, so one of the first two must have run before.
 */
#include "staff/AttendanceForm.h"

#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormSize.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/documents/ListStore.h"
#include "core/staff/AttendanceStore.h"
#include "dialogs/PersonPicker.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/UnsavedWork.h"
#include "staff/AttendanceDeletionTab.h"
#include "staff/AttendanceParts.h"
#include "staff/AttendanceSummaryTab.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace MasterRegister;
using namespace AttendanceParts;

namespace {

// Grid columns 0 to 5. confirm(), addPersons() and gridLines() fill and read cells by these
// positions and the cell editor covers 2 to 5, so a new column means changing them all.
const QList<ListColumn> kEntryColumns = {{QStringLiteral("^部门名称"), 2000, QStringLiteral("部门")},
                                         {QStringLiteral("^姓名"), 2200, QStringLiteral("姓名")},
                                         {QStringLiteral("^出勤"), 1200, QStringLiteral("出勤")},
                                         {QStringLiteral("^事假"), 1200, QStringLiteral("事假")},
                                         {QStringLiteral("^病假"), 1200, QStringLiteral("病假")},
                                         {QStringLiteral("^加班"), 1200, QStringLiteral("加班")}};
const QString kNoDate = QStringLiteral("考勤日期不能为空！,请选择考勤日期！");
const QString kDate = QStringLiteral("日期");

} // namespace

// entryTab() has to run before refresh(), which uses the grid, editors, frame and m_day made
// there. The tabs are added in the order of the tree's entries, because a click in the tree
// selects the tab by the entry's index.
AttendanceForm::AttendanceForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("员工考勤管理"));
    setWindowTitle(QStringLiteral("员工考勤管理"));

    QList<QAction*> formButtons;
    QToolBar* bar =
        FormParts::toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                           &formButtons, {[this] { reject(); }, [this] { reject(); }});
    formButtons.first()->setEnabled(false);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("员工考勤管理")});
    for (const QString& t :
         {QStringLiteral("员工考勤登记"), QStringLiteral("月考勤汇总"), QStringLiteral("考勤删除")})
        new QTreeWidgetItem(root, {t});
    m_tree->expandAll();
    connect(m_tree, &QTreeWidget::itemClicked, this, [this, root](QTreeWidgetItem* item) {
        // The root is not its own child, so a click on it gives -1 and changes nothing.
        const int tab = root->indexOfChild(item);
        if (tab >= 0 && m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
    });
    auto* treeBox = new QGroupBox(QStringLiteral("功能选择区"), this);
    (new QVBoxLayout(treeBox))->addWidget(m_tree);

    m_tabs = new QTabWidget(this);
    FormParts::treeListsVisibleTabs(m_tree, m_tabs);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(entryTab(), QStringLiteral("员工考勤登记"));
    m_summary = new AttendanceSummaryTab(this);
    m_tabs->addTab(m_summary, QStringLiteral("月考勤汇总"));
    m_tabs->addTab(new AttendanceDeletionTab(this), QStringLiteral("考勤删除"));

    auto* body = new QHBoxLayout;
    body->addWidget(treeBox);
    body->addWidget(m_tabs, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addLayout(body, 1);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    // The form starts idle, with the day's boxes and the lines disabled until 添加 or 查询 sets a
    // mode.
    refresh();
    // Wide enough for the tree beside every column of the entry grid, 加班 included.
    FormSize::fitOnScreen(this, QSize(1120, 640));
    m_tree->setMaximumWidth(FormSize::scaledPixels(m_tree, 2600));
}

// ---- 员工考勤登记 -------------------------------------------------------------------------------

QWidget* AttendanceForm::entryTab() {
    auto* tab = new QWidget(this);
    QList<QAction*> buttons;
    QToolBar* bar =
        FormParts::toolbar(tab, QStringLiteral("TobarKQ"),
                           {QStringLiteral("添加"), QStringLiteral("保存"), QStringLiteral("查询"),
                            QStringLiteral("刷新"), QStringLiteral("导入")},
                           &buttons,
                           {[this] { startAdd(); }, [this] { save(); }, [this] { startEdit(); },
                            [this] { refresh(); }, [this] { importSheet(); }});

    auto* frame = new QGroupBox(QStringLiteral("考勤参数设定"), tab);
    frame->setObjectName(QStringLiteral("Frm1"));
    m_frame = frame;
    m_panel = new QWidget(tab);
    m_panel->setObjectName(QStringLiteral("Pic1"));
    m_grid = new FlexGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("MSH"));

    // The hooks are only stored here. They use m_day and m_editors, which are created further
    // down, so none of them may be called before both exist.
    MasterRegisterList::Setup s;
    s.panel = frame;
    HeaderField site =
        box(kSite, QStringLiteral("CmbKq(0)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber);
    site.required = QStringLiteral("工地名称不能为空！");
    site.clearedForNext = true;
    HeaderField department =
        box(kDepartment, QStringLiteral("CmbKq(1)"), "部门", 0, 2, ListStore::tradesByNumber);
    department.clearedForNext = true;
    HeaderField day = dayBox(kDate, QStringLiteral("TxtKq"), "考勤日期：", 1, 0, QStringLiteral("DTPKqdj"));
    day.required = kNoDate;
    day.role = HeaderField::Role::Date;
    s.fields = {site, department,
                nameBox(QStringLiteral("CmbKq(2)"), 1, 2, [this] { return m_day->text(kDepartment); }), day};
    s.trimRequired = true;
    s.badDate = kBadDate;
    s.refusalAsWarning = true;
    // A number still being typed sits in the cell editor, not in the grid. It is committed first,
    // or the save would miss it; a refused commit stops the save.
    s.prepare = [this] {
        if (!m_editors->commit()) return false;
        m_editors->hideAll();
        return true;
    };
    s.check = [this] { return checkDay(); };
    // Uses the site and date set by checkDay(), so the check has to come first. The last argument
    // is true when stored lines are being changed.
    s.store = [this](MasterRegisterList::Mode m) {
        return AttendanceStore::saveDay(m_dayDate, m_daySite, gridLines(), m == MasterRegisterList::Change);
    };
    s.adding = [this] {
        showMode();
        // Set only after a saved day: its site and department come back, while the date has to be
        // chosen anew.
        if (m_next) {
            m_day->setText(kSite, m_next->first);
            m_day->setText(kDepartment, m_next->second);
            m_next.reset();
        }
        m_day->field(kSite)->setFocus();
    };
    // A saved day leaves the entry idle and empty; going on keeps its site and department.
    s.refresh = [this] {
        // Taken before the boxes are emptied below; the adding hook puts the two texts back if
        // entry goes on.
        m_next = {m_day->text(kSite), m_day->text(kDepartment)};
        emptyGridCells();
        for (const QString& column : {kSite, kDepartment, kDate})
            m_day->setText(column, QString());
        m_day->setMode(MasterRegisterList::None);
        showMode();
    };
    // The entry has ended, so the kept site and department must not turn up in a later 添加.
    s.finished = [this] { m_next.reset(); };
    // Positions on the toolbar above. 查询 carries ModifyRole, as finding stored lines is the start
    // of changing them; 刷新 and 导入 have no role here.
    for (const auto& [role, at] : {std::pair{AddRole, 0}, {SaveRole, 1}, {ModifyRole, 2}})
        s.buttons[role] = buttons.at(at);
    m_day = new MasterRegisterList(m_grid, std::move(s), this);

    QPushButton* ok = FormParts::panelButton(QStringLiteral("Cmd(0)"), QStringLiteral("确定"), frame);
    QPushButton* clear = FormParts::panelButton(QStringLiteral("Cmd(1)"), QStringLiteral("重置"), frame);
    connect(ok, &QPushButton::clicked, this, &AttendanceForm::confirm);
    connect(clear, &QPushButton::clicked, this, [this] { m_day->fields().clear(); });
    auto* fields = new QGridLayout(frame);
    m_day->fields().place(fields);
    fields->addWidget(ok, 0, 4);
    fields->addWidget(clear, 1, 4);

    m_head = new QLabel(m_panel);
    m_head->setObjectName(QStringLiteral("LabHead"));
    m_head->setAlignment(Qt::AlignCenter);
    QPushButton* more = FormParts::panelButton(QStringLiteral("Cmd(2)"), QStringLiteral("增加"), m_panel);
    QPushButton* drop = FormParts::panelButton(QStringLiteral("Cmd(3)"), QStringLiteral("删除行"), m_panel);
    connect(more, &QPushButton::clicked, this, &AttendanceForm::addPersons);
    connect(drop, &QPushButton::clicked, this, &AttendanceForm::removeLine);
    m_editors = new FlexGridEditors(m_grid);
    // One line edit serves all four number columns, 2 to 5, so its key filter is set once.
    QLineEdit* cell = m_editors->addLineEdit(2, QStringLiteral("TxtIn"));
    for (int c = 3; c <= 5; ++c)
        m_editors->addEditor(c, cell);
    InputFilters::NumKeyOnly(cell, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    m_editors->canOpen = [this](int row, int) { return row >= 1 && row < m_grid->rows(); };
    // The typed text is replaced by that of the number read from it; nothing is refused at this
    // point.
    m_editors->validate = [](int, int, QString& text) {
        text = Num::text15(Num::val(text));
        return true;
    };
    // gridLines() stops at a row without a department, so a figure typed there could not be saved.
    // All four number cells of such a row are emptied again.
    m_editors->written = [this](int row, int) {
        if (m_grid->textMatrix(row, 0).trimmed().isEmpty())
            for (int c = 2; c <= 5; ++c)
                m_grid->setTextMatrix(row, c, QString());
        return true;
    };
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_head, 1);
    lineButtons->addWidget(more);
    lineButtons->addWidget(drop);
    auto* panel = new QVBoxLayout(m_panel);
    panel->addLayout(lineButtons);
    panel->addWidget(m_grid, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(bar);
    layout->addWidget(frame);
    layout->addWidget(m_panel, 1);
    // Tab goes through the day's boxes, its buttons, the date's picker, then the lines.
    QWidget* order[] = {m_day->field(kDate),
                        ok,
                        clear,
                        m_day->fields().button(QStringLiteral("DTPKqdj")),
                        more,
                        drop,
                        m_grid};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_day->unsavedWork()->watch(frame);
    m_day->unsavedWork()->watch(m_panel, true);
    resetEntryGrid();
    // Shows one blank row under the heading; addPersons() takes it away again.
    m_grid->setRows(2);
    return tab;
}

// Back to the heading alone. The editor is hidden first, since the row under it is about to go.
void AttendanceForm::resetEntryGrid() {
    m_editors->hideAll();
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    setListColumns(m_grid, kEntryColumns, fieldsOf(AttendanceStore::fields()));
}

void AttendanceForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

// Brings buttons, boxes and panels into line with the mode. The name box shows in Change only,
// where confirm() searches by it; in Add the lines come from the department's staff. markClean()
// comes last, so the switch itself does not count as unsaved work.
void AttendanceForm::showMode() {
    const MasterRegisterList::Mode m = m_day->mode();
    m_day->apply(m == MasterRegisterList::None  ? Switch{{AddRole, ModifyRole}, {SaveRole}}
                 : m == MasterRegisterList::Add ? Switch{{SaveRole}, {AddRole, ModifyRole}}
                                                : Switch{{SaveRole, ModifyRole}, {AddRole}});
    m_day->fields().labelOf(QStringLiteral("CmbKq(2)"))->setVisible(m == MasterRegisterList::Change);
    m_day->field(kName)->setVisible(m == MasterRegisterList::Change);
    m_frame->setEnabled(m != MasterRegisterList::None);
    m_panel->setEnabled(m != MasterRegisterList::None);
    m_day->unsavedWork()->markClean();
}

// Unlike resetEntryGrid(), this leaves the column setup alone.
void AttendanceForm::emptyGridCells() {
    m_editors->hideAll();
    FormParts::emptyFilledRows(m_grid);
}

void AttendanceForm::startAdd() {
    m_day->startAdd();
}

// The adding hook calls showMode() for startAdd(); a change has no such hook here, so the call
// stands in this method.
void AttendanceForm::startEdit() {
    m_day->startModify();
    showMode();
}

void AttendanceForm::refresh() {
    emptyGridCells();
    m_day->setMode(MasterRegisterList::None);
    showMode();
}

// Lists the lines of the chosen day. The grid is emptied first, so a refusal or a failed search
// leaves no lines of an earlier day that could be saved under the new one.
bool AttendanceForm::confirm() {
    resetEntryGrid();
    QWidget* siteField = m_day->field(kSite);
    QWidget* dateField = m_day->field(kDate);
    const QString site = m_day->text(kSite).trimmed();
    if (site.isEmpty()) return refuse(QStringLiteral("工地名称不能为空，请选择工地名称！"), siteField);
    if (m_day->text(kDate).trimmed().isEmpty()) return refuse(kNoDate, dateField);
    if (!DateUtil::isDate(m_day->text(kDate))) return refuse(kBadDate, dateField);
    // Kept apart from the boxes: removeLine() then deletes from the day that was listed, even if
    // the boxes have changed since, until checkDay() reads them again.
    m_daySite = site;
    m_dayDate = FormParts::dbDate(m_day->line(kDate));
    const bool editing = m_day->mode() == MasterRegisterList::Change;
    QString err;
    QList<AttendanceStore::Line> lines;
    if (editing) {
        const auto found =
            AttendanceStore::stored(m_dayDate, site, m_day->text(kDepartment), m_day->text(kName), &err);
        if (!found) {
            Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
            return false;
        }
        // Finding nothing is not an error of the store, so it gets a plain message. The mode stays
        // Change and other conditions can be tried at once.
        if (found->isEmpty()) {
            Prompt::message(QStringLiteral("对不起，没有符合条件的记录，请重新选择适合的条件查询！"));
            return false;
        }
        lines = *found;
    } else {
        lines = AttendanceStore::staffOf(m_day->text(kDepartment), &err);
    }
    m_head->setText(site + m_dayDate + QStringLiteral("员工考勤表"));
    for (const AttendanceStore::Line& l : lines)
        m_grid->addRow({l.trade, l.name, l.present.text(), l.leave.text(), l.sick.text(), l.overtime.text()});
    // A stored day found is not yet changed; a new day's list is work to save.
    if (editing) m_day->unsavedWork()->markClean();
    return true;
}

void AttendanceForm::addPersons() {
    m_editors->hideAll();
    // The blank row under the heading must go before persons are added: gridLines() stops at the
    // first empty department and would find none of the rows after it.
    if (m_grid->rows() == 2 && m_grid->textMatrix(1, 1).trimmed().isEmpty()) m_grid->setRows(1);
    QSet<QString> listed;
    // The separator 0x1f keeps department and name apart in the key; without it AB with C and A
    // with BC would count as the same person.
    for (int r = 1; r < m_grid->rows(); ++r)
        listed.insert(m_grid->textMatrix(r, 0).trimmed() + QChar(0x1f) + m_grid->textMatrix(r, 1).trimmed());
    // A person stands once in a day's list: one ticked again is not added twice.
    for (const PickedPerson& p : PersonPicker::pick(this)) {
        const QString key = p.trade.trimmed() + QChar(0x1f) + p.name.trimmed();
        if (listed.contains(key)) continue;
        listed.insert(key);
        // A picked person starts with 1 for presence and 0 for leave, sickness and overtime, in
        // column order.
        m_grid->addRow({p.trade, p.name, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0")});
    }
}

// In Change the line leaves the store at once, not with the next save, and stays in the grid if
// the store does not delete it. In Add only the grid row goes.
void AttendanceForm::removeLine() {
    m_editors->hideAll();
    const int r = m_grid->row();
    if (r < 1 || r >= m_grid->rows()) return;
    if (m_day->mode() == MasterRegisterList::Change) {
        const StoreOutcome out = AttendanceStore::removeLine(m_dayDate, m_daySite, m_grid->textMatrix(r, 0),
                                                             m_grid->textMatrix(r, 1));
        if (!FormParts::showOutcome(out, MasterDataUi::kDeleteFailed)) return;
    }
    if (m_grid->rows() == 2)
        m_grid->setRows(1);
    else
        m_grid->removeItem(r);
}

// Reads from row 1 to the first blank department: with rows 1 to 3 filled and row 4 blank, three
// lines come back and whatever stands below row 4 is not read.
QList<AttendanceStore::Line> AttendanceForm::gridLines() const {
    QList<AttendanceStore::Line> lines;
    for (int r = 1; r < m_grid->rows() && !m_grid->textMatrix(r, 0).trimmed().isEmpty(); ++r)
        lines << AttendanceStore::Line{m_grid->textMatrix(r, 0),
                                       m_grid->textMatrix(r, 1),
                                       Num::Decimal::parse(m_grid->textMatrix(r, 2)),
                                       Num::Decimal::parse(m_grid->textMatrix(r, 3)),
                                       Num::Decimal::parse(m_grid->textMatrix(r, 4)),
                                       Num::Decimal::parse(m_grid->textMatrix(r, 5))};
    return lines;
}

bool AttendanceForm::save() {
    return m_day->save();
}

// The check must come first, as it sets the site and date the store hook writes under; when it
// fails, nothing is written.
bool AttendanceForm::SaveDb() {
    return checkDay() && m_day->write();
}

// Takes site and date from the boxes as they are now, not as they were in confirm(), and needs at
// least one line in the grid.
bool AttendanceForm::checkDay() {
    const QList<AttendanceStore::Line> lines = gridLines();
    if (lines.isEmpty()) {
        Prompt::message(QStringLiteral("列表中没有考勤记录,请检查！"));
        return false;
    }
    m_daySite = m_day->text(kSite).trimmed();
    // The box gets the date as dbDate() writes it and m_dayDate is read back from there, so the
    // day shown is the day stored.
    m_day->setText(kDate, FormParts::dbDate(m_day->line(kDate)));
    m_dayDate = m_day->text(kDate);
    // Lines being changed are on record already, so the search for earlier records applies to Add
    // alone.
    if (m_day->mode() == MasterRegisterList::Change) return true;
    QString err;
    // An empty answer lets the save go on. One person found on record is enough to refuse the
    // whole list.
    const QString recorded = AttendanceStore::firstRecorded(m_dayDate, m_daySite, lines, &err);
    if (recorded.isEmpty()) return true;
    Prompt::message(AttendanceStore::recordedMessage(m_dayDate, m_daySite, recorded),
                    MasterDataUi::kAppTitle);
    return false;
}

void AttendanceForm::importSheet() {
    const QString path = FileFinderDialog::choose(
        this, FileFinderDialog::excelImportSetup(QStringLiteral("员工考勤导入数据模板")));
    if (path.isEmpty()) return;
    StoreOutcome r = StoreOutcome::success();
    {
        // The inner block closes the progress dialog before the outcome is told, so the two are
        // not on screen together.
        ImportProgressDialog progress(this);
        r = AttendanceStore::importWorkbook(path, nullptr, progress.step());
    }
    if (FormParts::showOutcome(
            r, QStringLiteral("数据导入失败，没有导入任何数据！"),
            {.refusal = FormParts::Refusal::Failure, .failureTitle = MasterDataUi::kAppTitle}))
        Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
}

bool AttendanceForm::summarise() {
    return m_summary->summarise();
}

bool AttendanceForm::printSummary() {
    return m_summary->print();
}
