#include "staff/AttendanceForm.h"

#include "common/ComboBoxes.h"
#include "common/DateUtil.h"
#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormSize.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/PersonPicker.h"
#include "documents/FormParts.h"
#include "documents/ListStore.h"
#include "documents/UnsavedWork.h"
#include "masterdata/MasterDataUi.h"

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
using Kind = HeaderField::Kind;

namespace {

const QString kEntryFormat = QStringLiteral("^部门名称|^姓名|^出勤|^事假|^病假|^加班");
const std::vector<int> kEntryWidths = {2000, 2200, 1200, 1200, 1200, 1200};
const QString kBadDate = QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");
const QString kNoDate = QStringLiteral("考勤日期不能为空！,请选择考勤日期！");
const QString kSite = QStringLiteral("工地名称");
const QString kDepartment = QStringLiteral("部门");
const QString kName = QStringLiteral("姓名");
const QString kDate = QStringLiteral("日期");

// A box of one of the form's panels: its column, objectName, label and place; a list box's list
// is read anew from `fill` each time the user enters it.
HeaderField attendanceBox(const QString& column, const QString& name, const char* label, int row, int col,
                          std::function<ListStore::List()> fill = {}, const QStringList& items = {}) {
    return HeaderField{.column = column,
                       .name = name,
                       .kind = Kind::Combo,
                       .label = QString::fromUtf8(label),
                       .row = row,
                       .col = col,
                       .items = items,
                       .fill = std::move(fill)};
}

// The names are those of the department the panel's department box shows, of everyone when it is empty.
HeaderField nameBox(const QString& name, int row, int col, std::function<QString()> department) {
    HeaderField f = attendanceBox(kName, name, "姓名", row, col);
    f.fill = [department] { return ListStore::distinctStaffOfTradeOrAll(department()); };
    return f;
}
HeaderField dayBox(const QString& column, const QString& name, const char* label, int row, int col,
                   const QString& button) {
    HeaderField f = attendanceBox(column, name, label, row, col);
    f.kind = Kind::Date;
    f.button = button;
    f.buttonText = QStringLiteral("...");
    f.buttonTakesFocus = true;
    return f;
}

QString columnText(const FieldSet& set, const QString& column) {
    return FieldAccess::text(set.ofColumn(column));
}

bool attendanceRefuse(const QString& message, QWidget* focus) {
    focus->setFocus();
    Prompt::message(message);
    return false;
}

QPushButton* attendanceButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The panel's fields in their places on a group box of its own.
QGroupBox* fieldPanel(const QString& title, const QString& name, QWidget* parent, FieldSet& set,
                      const QList<HeaderField>& fields) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    set.build(box, new QGridLayout(box), fields);
    set.clear();
    return box;
}

} // namespace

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
        const int tab = root->indexOfChild(item);
        if (tab >= 0 && m_tabs->isTabVisible(tab)) m_tabs->setCurrentIndex(tab);
    });
    auto* treeBox = new QGroupBox(QStringLiteral("功能选择区"), this);
    (new QVBoxLayout(treeBox))->addWidget(m_tree);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(entryTab(), QStringLiteral("员工考勤登记"));
    m_tabs->addTab(summaryTab(), QStringLiteral("月考勤汇总"));
    m_tabs->addTab(deletionTab(), QStringLiteral("考勤删除"));

    auto* body = new QHBoxLayout;
    body->addWidget(treeBox);
    body->addWidget(m_tabs, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addLayout(body, 1);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);
    refresh();
    FormSize::fitOnScreen(this, QSize(900, 600));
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

    MasterRegisterList::Setup s;
    s.panel = frame;
    HeaderField site =
        attendanceBox(kSite, QStringLiteral("CmbKq(0)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber);
    site.required = QStringLiteral("工地名称不能为空！");
    site.clearedForNext = true;
    HeaderField department =
        attendanceBox(kDepartment, QStringLiteral("CmbKq(1)"), "部门", 0, 2, ListStore::tradesByNumber);
    department.clearedForNext = true;
    HeaderField day = dayBox(kDate, QStringLiteral("TxtKq"), "考勤日期：", 1, 0, QStringLiteral("DTPKqdj"));
    day.required = kNoDate;
    day.role = HeaderField::Role::Date;
    s.fields = {site, department,
                nameBox(QStringLiteral("CmbKq(2)"), 1, 2, [this] { return m_day->text(kDepartment); }), day};
    s.trimRequired = true;
    s.badDate = kBadDate;
    s.refusalAsWarning = true;
    s.prepare = [this] {
        if (!m_editors->commit()) return false;
        m_editors->hideAll();
        return true;
    };
    s.check = [this] { return checkDay(); };
    s.store = [this](MasterRegisterList::Mode m) {
        return AttendanceStore::saveDay(m_dayDate, m_daySite, gridLines(), m == MasterRegisterList::Change);
    };
    s.adding = [this] {
        showMode();
        if (m_next) {
            m_day->setText(kSite, m_next->first);
            m_day->setText(kDepartment, m_next->second);
            m_next.reset();
        }
        m_day->field(kSite)->setFocus();
    };
    // A saved day leaves the entry idle and empty; going on keeps its site and department.
    s.refresh = [this] {
        m_next = {m_day->text(kSite), m_day->text(kDepartment)};
        emptyGridCells();
        for (const QString& column : {kSite, kDepartment, kDate})
            m_day->setText(column, QString());
        m_day->setMode(MasterRegisterList::None);
        showMode();
    };
    s.finished = [this] { m_next.reset(); };
    for (const auto& [role, at] : {std::pair{AddRole, 0}, {SaveRole, 1}, {ModifyRole, 2}})
        s.buttons[role] = buttons.at(at);
    m_day = new MasterRegisterList(m_grid, std::move(s), this);

    QPushButton* ok = attendanceButton(QStringLiteral("Cmd(0)"), QStringLiteral("确定"), frame);
    QPushButton* clear = attendanceButton(QStringLiteral("Cmd(1)"), QStringLiteral("重置"), frame);
    connect(ok, &QPushButton::clicked, this, &AttendanceForm::confirm);
    connect(clear, &QPushButton::clicked, this, [this] { m_day->fields().clear(); });
    auto* fields = new QGridLayout(frame);
    m_day->fields().place(fields);
    fields->addWidget(ok, 0, 4);
    fields->addWidget(clear, 1, 4);

    m_head = new QLabel(m_panel);
    m_head->setObjectName(QStringLiteral("LabHead"));
    m_head->setAlignment(Qt::AlignCenter);
    QPushButton* more = attendanceButton(QStringLiteral("Cmd(2)"), QStringLiteral("增加"), m_panel);
    QPushButton* drop = attendanceButton(QStringLiteral("Cmd(3)"), QStringLiteral("删除行"), m_panel);
    connect(more, &QPushButton::clicked, this, &AttendanceForm::addPersons);
    connect(drop, &QPushButton::clicked, this, &AttendanceForm::removeLine);
    m_editors = new FlexGridEditors(m_grid);
    QLineEdit* cell = m_editors->addLineEdit(2, QStringLiteral("TxtIn"));
    for (int c = 3; c <= 5; ++c)
        m_editors->addEditor(c, cell);
    InputFilters::NumKeyOnly(cell, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
    m_editors->canOpen = [this](int row, int) { return row >= 1 && row < m_grid->rows(); };
    m_editors->validate = [](int, int, QString& text) {
        text = Num::text15(Num::val(text));
        return true;
    };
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
    m_grid->setRows(2);
    return tab;
}

void AttendanceForm::resetEntryGrid() {
    m_editors->hideAll();
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFormatString(kEntryFormat);
    m_grid->setColWidthsForFont(kEntryWidths);
}

void AttendanceForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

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

void AttendanceForm::emptyGridCells() {
    m_editors->hideAll();
    for (int r = 1; r < m_grid->rows() && !m_grid->textMatrix(r, 0).trimmed().isEmpty(); ++r)
        for (int c = 0; c < m_grid->cols(); ++c)
            m_grid->setTextMatrix(r, c, QString());
}

void AttendanceForm::startAdd() {
    m_day->startAdd();
}

void AttendanceForm::startEdit() {
    m_day->startModify();
    showMode();
}

void AttendanceForm::refresh() {
    emptyGridCells();
    m_day->setMode(MasterRegisterList::None);
    showMode();
}

bool AttendanceForm::confirm() {
    resetEntryGrid();
    QWidget* siteField = m_day->field(kSite);
    QWidget* dateField = m_day->field(kDate);
    const QString site = m_day->text(kSite).trimmed();
    if (site.isEmpty())
        return attendanceRefuse(QStringLiteral("工地名称不能为空，请选择工地名称！"), siteField);
    if (m_day->text(kDate).trimmed().isEmpty()) return attendanceRefuse(kNoDate, dateField);
    if (!DateUtil::isDate(m_day->text(kDate))) return attendanceRefuse(kBadDate, dateField);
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
    if (m_grid->rows() == 2 && m_grid->textMatrix(1, 1).trimmed().isEmpty()) m_grid->setRows(1);
    QSet<QString> listed;
    for (int r = 1; r < m_grid->rows(); ++r)
        listed.insert(m_grid->textMatrix(r, 0).trimmed() + QChar(0x1f) + m_grid->textMatrix(r, 1).trimmed());
    // A person stands once in a day's list: one ticked again is not added twice.
    for (const PickedPerson& p : PersonPicker::pick(this)) {
        const QString key = p.trade.trimmed() + QChar(0x1f) + p.name.trimmed();
        if (listed.contains(key)) continue;
        listed.insert(key);
        m_grid->addRow({p.trade, p.name, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0")});
    }
}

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

bool AttendanceForm::SaveDb() {
    return checkDay() && m_day->write();
}

bool AttendanceForm::checkDay() {
    const QList<AttendanceStore::Line> lines = gridLines();
    if (lines.isEmpty()) {
        Prompt::message(QStringLiteral("列表中没有考勤记录,请检查！"));
        return false;
    }
    m_daySite = m_day->text(kSite).trimmed();
    m_day->setText(kDate, FormParts::dbDate(m_day->line(kDate)));
    m_dayDate = m_day->text(kDate);
    if (m_day->mode() == MasterRegisterList::Change) return true;
    QString err;
    const QString recorded = AttendanceStore::firstRecorded(m_dayDate, m_daySite, lines, &err);
    if (recorded.isEmpty()) return true;
    Prompt::message(AttendanceStore::recordedMessage(m_dayDate, m_daySite, recorded),
                    MasterDataUi::kAppTitle);
    return false;
}

void AttendanceForm::importSheet() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
    if (path.isEmpty()) return;
    StoreOutcome r = StoreOutcome::success();
    {
        ImportProgressDialog progress(this);
        r = AttendanceStore::importWorkbook(path, nullptr, progress.step());
    }
    if (FormParts::showOutcome(
            r, QStringLiteral("数据导入失败，没有导入任何数据！"),
            {.refusal = FormParts::Refusal::Failure, .failureTitle = MasterDataUi::kAppTitle}))
        Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
}

// ---- 月考勤汇总 ---------------------------------------------------------------------------------

QWidget* AttendanceForm::summaryTab() {
    auto* tab = new QWidget(this);
    HeaderField site =
        attendanceBox(kSite, QStringLiteral("CmbHz(0)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber);
    site.required = QStringLiteral("工地名称不能为空！");
    HeaderField year = attendanceBox(QStringLiteral("年"), QStringLiteral("CmbHz(2)"), "汇总时间：", 1, 0, {},
                                     ComboBoxes::yearItems(2007, 2015));
    year.required = QStringLiteral("汇总的年份不能为空！");
    HeaderField month = attendanceBox(QStringLiteral("月"), QStringLiteral("CmbHz(3)"), "年", 1, 2, {},
                                      ComboBoxes::monthItems());
    month.required = QStringLiteral("汇总的月份不能为空！");
    QGroupBox* frame = fieldPanel(
        QStringLiteral("考勤查询汇总条件(说明：查询汇总出来的每天考勤包括正常出勤加上加班)"),
        QStringLiteral("Frm2"), tab, m_sum,
        {site,
         attendanceBox(kDepartment, QStringLiteral("CmbHz(1)"), "部门", 0, 2, ListStore::tradesByNumber),
         year, month});
    auto* fields = static_cast<QGridLayout*>(frame->layout());
    fields->addWidget(new QLabel(QStringLiteral("月"), frame), 1, 4);
    const char* captions[3] = {"确定", "重置", "打印"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b =
            attendanceButton(QStringLiteral("CmdHz(%1)").arg(i), QString::fromUtf8(captions[i]), frame);
        fields->addWidget(b, i, 5);
        if (i == 0) connect(b, &QPushButton::clicked, this, &AttendanceForm::summarise);
        if (i == 1) connect(b, &QPushButton::clicked, this, [this] { m_sum.clear(); });
        if (i == 2) connect(b, &QPushButton::clicked, this, &AttendanceForm::printSummary);
    }
    m_labHz = new QLabel(QStringLiteral("工地名称"), tab);
    m_labHz->setObjectName(QStringLiteral("LabHz"));
    m_labHz->setAlignment(Qt::AlignCenter);
    QFont f = m_labHz->font();
    f.setPointSize(f.pointSize() + 4);
    m_labHz->setFont(f);
    m_sheet = new FlexGrid(tab);
    m_sheet->setObjectName(QStringLiteral("MSFHz"));
    m_sheet->setBackColorFixed(QColor(192, 192, 192));
    m_sheet->setRows(50);
    m_sheet->setCols(30);
    m_sheet->setFixedRows(1);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addWidget(m_labHz);
    layout->addWidget(m_sheet, 1);
    return tab;
}

bool AttendanceForm::summarise() {
    for (int r = 1; r < m_sheet->rows() && !m_sheet->textMatrix(r, 0).isEmpty(); ++r)
        for (int c = 0; c < m_sheet->cols(); ++c)
            m_sheet->setTextMatrix(r, c, QString());
    if (const HeaderField* f = m_sum.missing()) return attendanceRefuse(f->required, m_sum.widgetOf(*f));
    const QString site = columnText(m_sum, kSite).trimmed();
    const QString year = columnText(m_sum, QStringLiteral("年")).trimmed();
    const QString month = columnText(m_sum, QStringLiteral("月")).trimmed();
    m_labHz->setText(site + year + QStringLiteral("年") + month + QStringLiteral("月份考勤"));
    QString err;
    const auto sheet = AttendanceStore::monthSheet(site, columnText(m_sum, kDepartment), int(Num::val(year)),
                                                   int(Num::val(month)), &err);
    if (!sheet) {
        Prompt::failure(QStringLiteral("汇总考勤出现错误！"), err);
        return false;
    }
    QString format = QStringLiteral(" ^部门|^姓名");
    std::vector<int> widths = {1200, 1200};
    for (int d = 1; d <= sheet->days; ++d) {
        format += QStringLiteral("|^%1").arg(d);
        widths.push_back(300);
    }
    format += QStringLiteral("|^合计");
    m_sheet->setCols(sheet->days + 3);
    m_sheet->setFormatString(format);
    m_sheet->setColWidthsForFont(widths);
    if (sheet->lines.isEmpty()) {
        Prompt::message(QStringLiteral("没有符合条件的考勤记录，请核实或重新选择查询条件！"));
        return false;
    }
    // The sheet grows to hold every person.
    m_sheet->setRows(std::max<int>(50, int(sheet->lines.size()) + 1));
    for (int r = 0; r < sheet->lines.size(); ++r)
        for (int c = 0; c < sheet->lines[r].size(); ++c)
            m_sheet->setTextMatrix(r + 1, c, sheet->lines[r][c]);
    return true;
}

bool AttendanceForm::printSummary() {
    return OpenReport(QStringLiteral("kqhz"),
                      ReportFormulas().add(QStringLiteral("TitleName"), m_labHz->text()),
                      ReportOptions().parent(this));
}

// ---- 考勤删除 -----------------------------------------------------------------------------------

QWidget* AttendanceForm::deletionTab() {
    auto* tab = new QWidget(this);
    QGroupBox* del = fieldPanel(
        QStringLiteral("删除条件"), QStringLiteral("Frm"), tab, m_del,
        {attendanceBox(kSite, QStringLiteral("CmbDel(0)"), "工地名称", 0, 0,
                       ListStore::distinctSitesByNumber),
         attendanceBox(kDepartment, QStringLiteral("CmbDel(1)"), "部门", 1, 0, ListStore::tradesByNumber),
         attendanceBox(QStringLiteral("年"), QStringLiteral("CmbDel(2)"), "删除年份", 0, 2, {},
                       ComboBoxes::yearItems(2008, 2020)),
         attendanceBox(QStringLiteral("月"), QStringLiteral("CmbDel(3)"), "删除月份", 1, 2, {},
                       ComboBoxes::monthItems())});
    auto* delGrid = static_cast<QGridLayout*>(del->layout());
    QPushButton* cmdDel = attendanceButton(QStringLiteral("CmdDel"), QStringLiteral("删除"), del);
    connect(cmdDel, &QPushButton::clicked, this, &AttendanceForm::deleteRows);
    delGrid->addWidget(cmdDel, 0, 4, 2, 1);
    delGrid->addWidget(new QLabel(QStringLiteral("说明：考勤删除后将不可恢复，请谨慎操作"), del), 2, 0, 1, 5);

    QList<HeaderField> totals = {
        attendanceBox(kSite, QStringLiteral("CmbDel(4)"), "工地名称", 0, 0, ListStore::distinctSitesByNumber),
        attendanceBox(kDepartment, QStringLiteral("CmbDel(5)"), "部门", 0, 2, ListStore::tradesByNumber),
        nameBox(QStringLiteral("CmbDel(6)"), 0, 4, [this] { return columnText(m_query, kDepartment); }),
        dayBox(QStringLiteral("开始日期"), QStringLiteral("Txt(0)"), "开始日期", 1, 0,
               QStringLiteral("DTPfind(0)")),
        dayBox(QStringLiteral("结束日期"), QStringLiteral("Txt(1)"), "结束日期", 1, 2,
               QStringLiteral("DTPfind(1)"))};
    const char* sums[5][2] = {{"出勤", "出勤合计"},
                              {"加班", "加班合计"},
                              {"事假", "事假合计"},
                              {"病假", "病假合计"},
                              {"统计", "统计"}};
    for (int i = 0; i < 5; ++i) {
        totals << attendanceBox(QString::fromUtf8(sums[i][0]), QStringLiteral("Txt(%1)").arg(i + 2),
                                sums[i][1], 3 + i / 3, (i % 3) * 2);
        totals.last().kind = Kind::Text;
    }
    QGroupBox* query =
        fieldPanel(QStringLiteral("考勤综合条件"), QStringLiteral("Frame1"), tab, m_query, totals);
    for (int i = 0; i < 5; ++i)
        m_query.line(QStringLiteral("Txt(%1)").arg(i + 2))->setReadOnly(true);
    auto* qGrid = static_cast<QGridLayout*>(query->layout());
    qGrid->addWidget(new QLabel(QStringLiteral("查询结果"), query), 2, 0, 1, 6);
    QPushButton* run = attendanceButton(QStringLiteral("Command1"), QStringLiteral("查询"), query);
    connect(run, &QPushButton::clicked, this, &AttendanceForm::queryTotals);
    qGrid->addWidget(run, 1, 5);
    qGrid->addWidget(new QLabel(QStringLiteral("统计结果只统计出勤和加班:统计=出勤+加班"), query), 5, 0, 1,
                     6);
    // 删除 comes after every condition box in Tab's order, before the period.
    setTabOrder(m_query.ofColumn(kName), cmdDel);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(del);
    layout->addWidget(query);
    layout->addStretch();
    return tab;
}

bool AttendanceForm::deleteRows() {
    if (!Prompt::question(QStringLiteral("删除操作将不可恢复，您确信要删除您选择的符合条件的考勤记录吗?")))
        return false;
    const StoreOutcome r = AttendanceStore::removeWhere(
        columnText(m_del, kSite), columnText(m_del, kDepartment), columnText(m_del, QStringLiteral("年")),
        columnText(m_del, QStringLiteral("月")));
    if (!FormParts::showOutcome(r, MasterDataUi::kDeleteFailed)) return false;
    Prompt::information(QStringLiteral("删除成功"), MasterDataUi::kAppTitle);
    m_del.clear();
    return true;
}

bool AttendanceForm::queryTotals() {
    if (const HeaderField* f = m_query.notADay()) return attendanceRefuse(kBadDate, m_query.widgetOf(*f));
    QString err;
    const auto t = AttendanceStore::totals(columnText(m_query, kSite), columnText(m_query, kDepartment),
                                           columnText(m_query, kName),
                                           FormParts::dbDate(m_query.line(QStringLiteral("Txt(0)"))),
                                           FormParts::dbDate(m_query.line(QStringLiteral("Txt(1)"))), &err);
    if (!t) {
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return false;
    }
    const std::pair<const char*, Num::Decimal> shown[5] = {{"出勤", t->present},
                                                           {"加班", t->overtime},
                                                           {"事假", t->leave},
                                                           {"病假", t->sick},
                                                           {"统计", t->present + t->overtime}};
    for (const auto& [column, value] : shown)
        MasterRegister::setText(m_query.ofColumn(QString::fromUtf8(column)), value.text());
    return true;
}
