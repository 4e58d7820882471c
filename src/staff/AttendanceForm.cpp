#include "staff/AttendanceForm.h"

#include "common/Clock.h"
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
#include "dialogs/DialogWidgets.h"
#include "dialogs/PersonPicker.h"
#include "documents/FormParts.h"
#include "documents/UnsavedWork.h"
#include "masterdata/MasterDataUi.h"
#include "staff/StaffParts.h"

#include <QComboBox>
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

namespace {

const QString kEntryFormat = QStringLiteral("^部门名称|^姓名|^出勤|^事假|^病假|^加班");
const std::vector<int> kEntryWidths = {2000, 2200, 1200, 1200, 1200, 1200};
const QString kSites = QStringLiteral("SELECT DISTINCT 工地名称 FROM 工地名称 ORDER BY 工地编号");
const QString kDepartments = QStringLiteral("SELECT 名称 FROM 工种 ORDER BY 编号");
const QString kBadDate = QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");
const QString kNoDate = QStringLiteral("考勤日期不能为空！,请选择考勤日期！");

// The names of the staff, of one department when it is given.
void namesOnFocus(QComboBox* names, QComboBox* department) {
    StaffParts::fillOnFocus(
        names, QStringLiteral("SELECT DISTINCT 姓名 FROM 员工表 WHERE ? = '' OR 工种 = ? ORDER BY 编号"),
        [department] {
            const QString t = department->currentText().trimmed();
            return QVariantList{t, t};
        });
}

bool refuse(const QString& message, QWidget* focus) {
    focus->setFocus();
    Prompt::message(message);
    return false;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

AttendanceForm::AttendanceForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("员工考勤管理"));
    setWindowTitle(QStringLiteral("员工考勤管理"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("退出")}) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(caption);
        a->setEnabled(caption == QStringLiteral("退出"));
        connect(a, &QAction::triggered, this, &QDialog::reject);
    }
    FormParts::raiseButtons(bar);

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
    auto* bar = new QToolBar(tab);
    bar->setObjectName(QStringLiteral("TobarKQ"));
    const std::pair<const char*, void (AttendanceForm::*)()> steps[] = {
        {"添加", &AttendanceForm::startAdd},
        {"保存", nullptr},
        {"查询", &AttendanceForm::startEdit},
        {"刷新", &AttendanceForm::refresh},
        {"导入", &AttendanceForm::importSheet}};
    for (const auto& [caption, step] : steps) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(caption));
        if (step) connect(a, &QAction::triggered, this, step);
        m_kq << a;
    }
    connect(m_kq[1], &QAction::triggered, this, &AttendanceForm::save);
    FormParts::raiseButtons(bar);

    auto* frame = new QGroupBox(QStringLiteral("考勤参数设定"), tab);
    frame->setObjectName(QStringLiteral("Frm1"));
    m_frame = frame;
    for (int i = 0; i < 3; ++i)
        m_cmbKq[i] = StaffParts::comboBox(QStringLiteral("CmbKq(%1)").arg(i), frame);
    StaffParts::fillOnFocus(m_cmbKq[0], kSites);
    StaffParts::fillOnFocus(m_cmbKq[1], kDepartments);
    namesOnFocus(m_cmbKq[2], m_cmbKq[1]);
    m_txtKq = new QLineEdit(frame);
    m_txtKq->setObjectName(QStringLiteral("TxtKq"));
    m_nameLabel = new QLabel(QStringLiteral("姓名"), frame);
    QPushButton* ok = button(QStringLiteral("Cmd(0)"), QStringLiteral("确定"), frame);
    QPushButton* clear = button(QStringLiteral("Cmd(1)"), QStringLiteral("重置"), frame);
    connect(ok, &QPushButton::clicked, this, &AttendanceForm::confirm);
    connect(clear, &QPushButton::clicked, this, [this] {
        for (QComboBox* c : m_cmbKq)
            c->setEditText(QString());
        m_txtKq->clear();
    });
    auto* fields = new QGridLayout(frame);
    fields->addWidget(new QLabel(QStringLiteral("工地名称"), frame), 0, 0);
    fields->addWidget(m_cmbKq[0], 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("部门"), frame), 0, 2);
    fields->addWidget(m_cmbKq[1], 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("考勤日期："), frame), 1, 0);
    fields->addWidget(
        FormParts::withButton(
            m_txtKq, DialogWidgets::datePickButton(QStringLiteral("DTPKqdj"), m_txtKq, frame), frame),
        1, 1);
    fields->addWidget(m_nameLabel, 1, 2);
    fields->addWidget(m_cmbKq[2], 1, 3);
    fields->addWidget(ok, 0, 4);
    fields->addWidget(clear, 1, 4);

    m_panel = new QWidget(tab);
    m_panel->setObjectName(QStringLiteral("Pic1"));
    m_head = new QLabel(m_panel);
    m_head->setObjectName(QStringLiteral("LabHead"));
    m_head->setAlignment(Qt::AlignCenter);
    QPushButton* more = button(QStringLiteral("Cmd(2)"), QStringLiteral("增加"), m_panel);
    QPushButton* drop = button(QStringLiteral("Cmd(3)"), QStringLiteral("删除行"), m_panel);
    connect(more, &QPushButton::clicked, this, &AttendanceForm::addPersons);
    connect(drop, &QPushButton::clicked, this, &AttendanceForm::removeLine);
    m_grid = new FlexGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("MSH"));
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
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_head, 1);
    buttons->addWidget(more);
    buttons->addWidget(drop);
    auto* panel = new QVBoxLayout(m_panel);
    panel->addLayout(buttons);
    panel->addWidget(m_grid, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(bar);
    layout->addWidget(frame);
    layout->addWidget(m_panel, 1);
    m_work = new UnsavedWork(this);
    m_work->watch(frame);
    m_work->watch(m_panel, true);
    m_work->canSave = [this] { return m_kq[1]->isEnabled(); };
    m_work->save = [this] { return save(); };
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

void AttendanceForm::setEntryState(Mode m) {
    m_mode = m;
    m_work->markClean();
    FormParts::setStates(m_kq, {m == Idle, m != Idle, m != Adding, 1});
    m_nameLabel->setVisible(m == Editing);
    m_cmbKq[2]->setVisible(m == Editing);
    m_frame->setEnabled(m != Idle);
    m_panel->setEnabled(m != Idle);
}

void AttendanceForm::emptyGridCells() {
    m_editors->hideAll();
    for (int r = 1; r < m_grid->rows() && !m_grid->textMatrix(r, 0).trimmed().isEmpty(); ++r)
        for (int c = 0; c < m_grid->cols(); ++c)
            m_grid->setTextMatrix(r, c, QString());
}

void AttendanceForm::startAdd() {
    setEntryState(Adding);
    m_cmbKq[0]->setEditText(QString());
    m_cmbKq[1]->setEditText(QString());
    m_txtKq->setText(DateUtil::shortDate(Clock::today()));
    m_cmbKq[0]->setFocus();
}

void AttendanceForm::startEdit() {
    setEntryState(Editing);
}

void AttendanceForm::refresh() {
    emptyGridCells();
    setEntryState(Idle);
}

bool AttendanceForm::confirm() {
    resetEntryGrid();
    const QString site = m_cmbKq[0]->currentText().trimmed();
    if (site.isEmpty()) return refuse(QStringLiteral("工地名称不能为空，请选择工地名称！"), m_cmbKq[0]);
    if (m_txtKq->text().trimmed().isEmpty()) return refuse(kNoDate, m_txtKq);
    if (!DateUtil::isDate(m_txtKq->text())) return refuse(kBadDate, m_txtKq);
    m_daySite = site;
    m_dayDate = StaffParts::dbDate(m_txtKq);
    QString err;
    QList<AttendanceStore::Line> lines;
    if (m_mode == Editing) {
        const auto found = AttendanceStore::stored(m_dayDate, site, m_cmbKq[1]->currentText(),
                                                   m_cmbKq[2]->currentText(), &err);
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
        lines = AttendanceStore::staffOf(m_cmbKq[1]->currentText(), &err);
    }
    m_head->setText(site + m_dayDate + QStringLiteral("员工考勤表"));
    for (const AttendanceStore::Line& l : lines)
        m_grid->addRow({l.trade, l.name, Num::text15(l.present), Num::text15(l.leave), Num::text15(l.sick),
                        Num::text15(l.overtime)});
    // A stored day found is not yet changed; a new day's list is work to save.
    if (m_mode == Editing) m_work->markClean();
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
    if (m_mode == Editing) {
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
        lines << AttendanceStore::Line{
            m_grid->textMatrix(r, 0),           m_grid->textMatrix(r, 1),
            Num::val(m_grid->textMatrix(r, 2)), Num::val(m_grid->textMatrix(r, 3)),
            Num::val(m_grid->textMatrix(r, 4)), Num::val(m_grid->textMatrix(r, 5))};
    return lines;
}

bool AttendanceForm::save() {
    if (!m_editors->commit()) return false;
    m_editors->hideAll();
    if (m_cmbKq[0]->currentText().isEmpty()) return refuse(QStringLiteral("工地名称不能为空！"), m_cmbKq[0]);
    if (m_txtKq->text().trimmed().isEmpty()) return refuse(kNoDate, m_txtKq);
    if (!DateUtil::isDate(m_txtKq->text())) return refuse(kBadDate, m_txtKq);
    if (!SaveDb()) return false;
    const QString site = m_cmbKq[0]->currentText(), department = m_cmbKq[1]->currentText();
    emptyGridCells();
    for (int i = 0; i < 2; ++i)
        m_cmbKq[i]->setEditText(QString());
    m_txtKq->clear();
    setEntryState(Idle);
    if (Prompt::question(QStringLiteral("保存成功，是否继续添加下一条记录?"))) {
        // The next record is most often the same site and department on another day.
        startAdd();
        m_cmbKq[0]->setEditText(site);
        m_cmbKq[1]->setEditText(department);
    }
    return true;
}

bool AttendanceForm::SaveDb() {
    const QList<AttendanceStore::Line> lines = gridLines();
    if (lines.isEmpty()) {
        Prompt::message(QStringLiteral("列表中没有考勤记录,请检查！"));
        return false;
    }
    m_daySite = m_cmbKq[0]->currentText().trimmed();
    m_txtKq->setText(StaffParts::dbDate(m_txtKq));
    m_dayDate = m_txtKq->text();
    QString err;
    if (m_mode != Editing) {
        const QString recorded = AttendanceStore::firstRecorded(m_dayDate, m_daySite, lines, &err);
        if (!recorded.isEmpty()) {
            Prompt::message(AttendanceStore::recordedMessage(m_dayDate, m_daySite, recorded),
                            MasterDataUi::kAppTitle);
            return false;
        }
    }
    return FormParts::showOutcome(AttendanceStore::saveDay(m_dayDate, m_daySite, lines, m_mode == Editing),
                                  MasterDataUi::kSaveFailed);
}

void AttendanceForm::importSheet() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
    if (path.isEmpty()) return;
    StoreOutcome r = StoreOutcome::success();
    {
        ImportProgressDialog progress(this);
        r = AttendanceStore::importWorkbook(path, nullptr, progress.step());
    }
    if (r.ok)
        Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
    else
        Prompt::failure(QStringLiteral("数据导入失败，没有导入任何数据！"), r.message,
                        MasterDataUi::kAppTitle);
}

// ---- 月考勤汇总 ---------------------------------------------------------------------------------

QWidget* AttendanceForm::summaryTab() {
    auto* tab = new QWidget(this);
    auto* frame = new QGroupBox(
        QStringLiteral("考勤查询汇总条件(说明：查询汇总出来的每天考勤包括正常出勤加上加班)"), tab);
    frame->setObjectName(QStringLiteral("Frm2"));
    const QStringList items[4] = {{}, {}, ComboBoxes::yearItems(2007, 2015), ComboBoxes::monthItems()};
    const char* labels[4] = {"工地名称", "部门", "汇总时间：", "年"};
    auto* fields = new QGridLayout(frame);
    for (int i = 0; i < 4; ++i) {
        m_cmbHz[i] = StaffParts::comboBox(QStringLiteral("CmbHz(%1)").arg(i), frame, items[i]);
        fields->addWidget(new QLabel(QString::fromUtf8(labels[i]), frame), i / 2, (i % 2) * 2);
        fields->addWidget(m_cmbHz[i], i / 2, (i % 2) * 2 + 1);
    }
    fields->addWidget(new QLabel(QStringLiteral("月"), frame), 1, 4);
    StaffParts::fillOnFocus(m_cmbHz[0], kSites);
    StaffParts::fillOnFocus(m_cmbHz[1], kDepartments);
    const char* captions[3] = {"确定", "重置", "打印"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = button(QStringLiteral("CmdHz(%1)").arg(i), QString::fromUtf8(captions[i]), frame);
        fields->addWidget(b, i, 5);
        if (i == 0) connect(b, &QPushButton::clicked, this, &AttendanceForm::summarise);
        if (i == 1)
            connect(b, &QPushButton::clicked, this, [this] {
                for (QComboBox* c : m_cmbHz)
                    c->setEditText(QString());
            });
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
    if (m_cmbHz[0]->currentText().isEmpty()) return refuse(QStringLiteral("工地名称不能为空！"), m_cmbHz[0]);
    if (m_cmbHz[2]->currentText().isEmpty())
        return refuse(QStringLiteral("汇总的年份不能为空！"), m_cmbHz[2]);
    if (m_cmbHz[3]->currentText().isEmpty())
        return refuse(QStringLiteral("汇总的月份不能为空！"), m_cmbHz[3]);
    const QString site = m_cmbHz[0]->currentText().trimmed();
    const QString year = m_cmbHz[2]->currentText().trimmed();
    const QString month = m_cmbHz[3]->currentText().trimmed();
    m_labHz->setText(site + year + QStringLiteral("年") + month + QStringLiteral("月份考勤"));
    QString err;
    const auto sheet = AttendanceStore::monthSheet(site, m_cmbHz[1]->currentText(), int(Num::val(year)),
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
    auto* del = new QGroupBox(QStringLiteral("删除条件"), tab);
    del->setObjectName(QStringLiteral("Frm"));
    auto* delGrid = new QGridLayout(del);
    const QStringList items[4] = {{}, {}, ComboBoxes::yearItems(2008, 2020), ComboBoxes::monthItems()};
    const char* labels[7] = {"工地名称", "部门", "删除年份", "删除月份", "工地名称", "部门", "姓名"};
    for (int i = 0; i < 7; ++i)
        m_cmbDel[i] =
            StaffParts::comboBox(QStringLiteral("CmbDel(%1)").arg(i), tab, i < 4 ? items[i] : QStringList());
    for (int i : {0, 4})
        StaffParts::fillOnFocus(m_cmbDel[i], kSites);
    for (int i : {1, 5})
        StaffParts::fillOnFocus(m_cmbDel[i], kDepartments);
    namesOnFocus(m_cmbDel[6], m_cmbDel[5]);
    for (int i = 0; i < 4; ++i) {
        delGrid->addWidget(new QLabel(QString::fromUtf8(labels[i]), del), i % 2, (i / 2) * 2);
        delGrid->addWidget(m_cmbDel[i], i % 2, (i / 2) * 2 + 1);
    }
    QPushButton* cmdDel = button(QStringLiteral("CmdDel"), QStringLiteral("删除"), del);
    connect(cmdDel, &QPushButton::clicked, this, &AttendanceForm::deleteRows);
    delGrid->addWidget(cmdDel, 0, 4, 2, 1);
    delGrid->addWidget(new QLabel(QStringLiteral("说明：考勤删除后将不可恢复，请谨慎操作"), del), 2, 0, 1, 5);

    auto* query = new QGroupBox(QStringLiteral("考勤综合条件"), tab);
    query->setObjectName(QStringLiteral("Frame1"));
    auto* qGrid = new QGridLayout(query);
    for (int i = 4; i < 7; ++i) {
        qGrid->addWidget(new QLabel(QString::fromUtf8(labels[i]), query), 0, (i - 4) * 2);
        qGrid->addWidget(m_cmbDel[i], 0, (i - 4) * 2 + 1);
    }
    const char* txtLabels[7] = {"开始日期", "结束日期", "出勤合计", "加班合计",
                                "事假合计", "病假合计", "统计"};
    for (int i = 0; i < 7; ++i) {
        m_txt[i] = new QLineEdit(query);
        m_txt[i]->setObjectName(QStringLiteral("Txt(%1)").arg(i));
        QWidget* w = m_txt[i];
        if (i < 2) {
            w = FormParts::withButton(
                m_txt[i],
                DialogWidgets::datePickButton(QStringLiteral("DTPfind(%1)").arg(i), m_txt[i], query), query);
        } else {
            m_txt[i]->setReadOnly(true);
        }
        if (i == 2) qGrid->addWidget(new QLabel(QStringLiteral("查询结果"), query), 2, 0, 1, 6);
        const int row = i < 2 ? 1 : 3 + (i - 2) / 3;
        const int col = i < 2 ? i * 2 : ((i - 2) % 3) * 2;
        qGrid->addWidget(new QLabel(QString::fromUtf8(txtLabels[i]), query), row, col);
        qGrid->addWidget(w, row, col + 1);
    }
    QPushButton* run = button(QStringLiteral("Command1"), QStringLiteral("查询"), query);
    connect(run, &QPushButton::clicked, this, &AttendanceForm::queryTotals);
    qGrid->addWidget(run, 1, 5);
    qGrid->addWidget(new QLabel(QStringLiteral("统计结果只统计出勤和加班:统计=出勤+加班"), query), 5, 0, 1,
                     6);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(del);
    layout->addWidget(query);
    layout->addStretch();
    return tab;
}

bool AttendanceForm::deleteRows() {
    if (!Prompt::question(QStringLiteral("删除操作将不可恢复，您确信要删除您选择的符合条件的考勤记录吗?")))
        return false;
    const StoreOutcome r =
        AttendanceStore::removeWhere(m_cmbDel[0]->currentText(), m_cmbDel[1]->currentText(),
                                     m_cmbDel[2]->currentText(), m_cmbDel[3]->currentText());
    if (!FormParts::showOutcome(r, MasterDataUi::kDeleteFailed)) return false;
    Prompt::information(QStringLiteral("删除成功"), MasterDataUi::kAppTitle);
    for (int i = 0; i < 4; ++i)
        m_cmbDel[i]->setEditText(QString());
    return true;
}

bool AttendanceForm::queryTotals() {
    for (int i = 0; i < 2; ++i)
        if (!m_txt[i]->text().trimmed().isEmpty() && !DateUtil::isDate(m_txt[i]->text()))
            return refuse(kBadDate, m_txt[i]);
    QString err;
    const auto t = AttendanceStore::totals(m_cmbDel[4]->currentText(), m_cmbDel[5]->currentText(),
                                           m_cmbDel[6]->currentText(), StaffParts::dbDate(m_txt[0]),
                                           StaffParts::dbDate(m_txt[1]), &err);
    if (!t) {
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return false;
    }
    const double values[5] = {t->present, t->overtime, t->leave, t->sick, t->present + t->overtime};
    for (int i = 0; i < 5; ++i)
        m_txt[i + 2]->setText(Num::text15(values[i]));
    return true;
}
