#include "masterdata/SiteRegisterForm.h"

#include "app/AppContext.h"
#include "auth/OperationPasswordPrompt.h"
#include "common/Clock.h"
#include "common/DatePicker.h"
#include "common/DateUtil.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "db/SiteDeletion.h"
#include "masterdata/MasterData.h"
#include "masterdata/SiteStore.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace MasterData;

namespace {

const QString kSiteFormat = QStringLiteral("^工地编号|<工地名称|^结构|建筑面积|项目地址|开始日期|竣工日期|"
                                           "预算金额|材料费预算|人工费预算|机械费预算|其它费预算");
const QString kContractorFormat = QStringLiteral("^编号|<施工单位名称 ");
const QString kPickupFormat = QStringLiteral("^编号|^姓名");
const QString kStageFormat = QStringLiteral("^进度编号|^进度名称");

// The 删除 of each list.
constexpr int kDeleteButton[4] = {9, 10, 11, 15};

// The site inputs in the order of the site list's columns.
constexpr int kSiteCells[12] = {0, 1, 7, 8, 9, -1, -2, 10, 13, 14, 15, 16};

void resetPairList(FlexGrid* g, const QString& format) {
    g->clear();
    g->setRows(1);
    g->setFormatString(format);
    g->setColWidthsForFont({600, 2600});
}

void fillPairs(FlexGrid* g, const QList<QStringList>& rows) {
    for (const QStringList& r : rows)
        g->addRow(r);
}

int number(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

// The row of the list whose first cell is the number; -1 when none.
int rowOf(FlexGrid* g, int no) {
    for (int r = 1; r < g->rows(); ++r)
        if (!g->textMatrix(r, 0).isEmpty() && number(g->textMatrix(r, 0)) == no) return r;
    return -1;
}

} // namespace

SiteRegisterForm::SiteRegisterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("建筑工地参数设置"));
    setWindowTitle(QStringLiteral("建筑工地参数设置"));

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("退出")}) {
        QAction* a = toolbar->addAction(caption);
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, &QDialog::reject);
    }

    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));

    for (int i = 0; i < 4; ++i) {
        m_list[i] = new FlexGrid(picture);
        m_list[i]->setObjectName(QStringLiteral("Fgd1(%1)").arg(i));
        connect(m_list[i], &FlexGrid::cellClicked, this, [this, i](int r, int) { chooseRow(List(i), r); });
        m_list[i]->installEventFilter(this);
    }
    for (int i = 0; i < 17; ++i) {
        m_text[i] = new QLineEdit(picture);
        m_text[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    }
    for (int i = 0; i < 2; ++i) {
        m_date[i] = new QLineEdit(picture);
        m_date[i]->setObjectName(QStringLiteral("TxtRq(%1)").arg(i));
        m_dtp[i] = new QToolButton(picture);
        m_dtp[i]->setObjectName(QStringLiteral("DTP(%1)").arg(i));
        m_dtp[i]->setText(QStringLiteral("▼"));
        connect(m_dtp[i], &QToolButton::clicked, this,
                [this, i] { DatePickerDialog::pickInto(m_date[i], this); });
    }
    const struct {
        int index;
        const char* caption;
    } buttons[] = {{0, "添加"}, {1, "保存"}, {9, "删除"},  {3, "添加"},  {4, "保存"},  {10, "删除"},
                   {6, "添加"}, {7, "保存"}, {11, "删除"}, {12, "添加"}, {13, "保存"}, {15, "删除"}};
    for (const auto& b : buttons) {
        m_cmd[b.index] = new QPushButton(QString::fromUtf8(b.caption), picture);
        m_cmd[b.index]->setObjectName(QStringLiteral("Command1(%1)").arg(b.index));
        m_cmd[b.index]->setAutoDefault(false);
        connect(m_cmd[b.index], &QPushButton::clicked, this, [this, i = b.index] { command(i); });
    }

    // Lengths as the register gives them (never more than the column holds).
    for (int i : {1, 7, 8, 9, 10, 5})
        m_text[i]->setMaxLength(25);
    m_text[3]->setMaxLength(20);
    m_text[4]->setMaxLength(20);
    m_text[12]->setMaxLength(10);
    for (int i : {13, 14, 15, 16, 0, 2})
        m_text[i]->setMaxLength(10);
    m_text[6]->setMaxLength(20);
    m_text[11]->setMaxLength(20);
    for (int i : {0, 1, 2, 6, 11})
        m_text[i]->setEnabled(false);
    m_text[5]->setVisible(false);

    auto label = [picture](const QString& t) { return new QLabel(t, picture); };
    auto title = [picture](const QString& t) { return titleLabel(t, picture); };
    auto buttonRow = [this](int add, int save, int del) {
        auto* row = new QHBoxLayout;
        row->addWidget(m_cmd[add]);
        row->addWidget(m_cmd[save]);
        row->addWidget(m_cmd[del]);
        row->addStretch();
        return row;
    };
    auto dateBox = [this](int i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_date[i], 1);
        row->addWidget(m_dtp[i]);
        return row;
    };

    // Sites: the list across the top, inputs in two columns below it.
    auto* sites = new QVBoxLayout;
    sites->addWidget(title(QStringLiteral("工地(项目)设置")));
    sites->addWidget(m_list[Sites], 1);
    auto* siteFields = new QGridLayout;
    const struct {
        int row;
        const char* caption;
        int box;
    } left[] = {{0, "编号", 0}, {1, "工地名称", 1}, {2, "结构", 7}, {3, "工作量", 8}};
    for (const auto& f : left) {
        siteFields->addWidget(label(QString::fromUtf8(f.caption)), f.row, 0);
        siteFields->addWidget(m_text[f.box], f.row, 1);
    }
    // The address takes the width of both columns: it is the longest text of a site.
    siteFields->addWidget(label(QStringLiteral("项目地址")), 4, 0);
    siteFields->addWidget(m_text[9], 4, 1, 1, 3);
    siteFields->addWidget(label(QStringLiteral("开始日期")), 5, 0);
    siteFields->addLayout(dateBox(0), 5, 1);
    siteFields->addWidget(label(QStringLiteral("计划竣工日期")), 6, 0);
    siteFields->addLayout(dateBox(1), 6, 1);
    siteFields->addWidget(label(QStringLiteral("总预算金额")), 7, 0);
    auto* total = new QHBoxLayout;
    total->addWidget(m_text[10], 1);
    total->addWidget(label(QStringLiteral("元")));
    siteFields->addLayout(total, 7, 1);
    const struct {
        const char* caption;
        int box;
    } right[] = {{"工地材料总预算", 13},
                 {"工地人工费总预算", 14},
                 {"工地机械费总预算", 15},
                 {"工地其它直接和间接费总预算", 16}};
    for (int i = 0; i < 4; ++i) {
        siteFields->addWidget(label(QString::fromUtf8(right[i].caption)), i, 2);
        siteFields->addWidget(m_text[right[i].box], i, 3);
    }
    siteFields->setColumnStretch(1, 1);
    siteFields->setColumnStretch(3, 1);
    sites->addLayout(siteFields);
    sites->addLayout(buttonRow(0, 1, 9));
    // Room for a ten-digit budget or a date, whatever the font.
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16;
    for (QLineEdit* box : m_text)
        box->setMinimumWidth(boxWidth);
    for (QLineEdit* box : m_date)
        box->setMinimumWidth(boxWidth);

    auto* contractors = new QVBoxLayout;
    contractors->addWidget(title(QStringLiteral("施工单位(分包商)设置")));
    contractors->addWidget(m_list[Contractors], 1);
    auto* cf = new QGridLayout;
    cf->addWidget(label(QStringLiteral("编号")), 0, 0);
    cf->addWidget(m_text[2], 0, 1);
    cf->addWidget(label(QStringLiteral("施工单位")), 1, 0);
    cf->addWidget(m_text[3], 1, 1);
    contractors->addLayout(cf);
    auto* partyNote = label(QStringLiteral("注：这里的分包商与分包合同中的乙方相对应。"));
    partyNote->setWordWrap(true);
    contractors->addWidget(partyNote);
    contractors->addLayout(buttonRow(3, 4, 10));

    auto* pickups = new QVBoxLayout;
    pickups->addWidget(title(QStringLiteral("领料人设置")));
    pickups->addWidget(m_list[Pickups], 1);
    auto* pf = new QGridLayout;
    pf->addWidget(label(QStringLiteral("编号")), 0, 0);
    pf->addWidget(m_text[6], 0, 1);
    pf->addWidget(label(QStringLiteral("姓名")), 1, 0);
    pf->addWidget(m_text[4], 1, 1);
    pickups->addLayout(pf);
    pickups->addStretch();
    pickups->addLayout(buttonRow(6, 7, 11));

    auto* stages = new QVBoxLayout;
    stages->addWidget(title(QStringLiteral("工程进度设置")));
    auto* stageBody = new QHBoxLayout;
    stageBody->addWidget(m_list[Stages]);
    auto* sf = new QGridLayout;
    sf->addWidget(label(QStringLiteral("进度编号")), 0, 0);
    sf->addWidget(m_text[11], 0, 1);
    sf->addWidget(label(QStringLiteral("进度名称")), 1, 0);
    sf->addWidget(m_text[12], 1, 1);
    auto* note = label(
        QStringLiteral("注意：在材料出库和原材料使用直观图中将使用到，便于统计和查询每个进度材料的使用量。"));
    note->setWordWrap(true);
    sf->addWidget(note, 2, 0, 1, 2);
    sf->setRowStretch(3, 1);
    sf->addLayout(buttonRow(12, 13, 15), 4, 0, 1, 2);
    stageBody->addLayout(sf, 1);
    stages->addLayout(stageBody, 1);

    auto* grid = new QGridLayout(picture);
    grid->addLayout(sites, 0, 0, 2, 1);
    grid->addLayout(contractors, 0, 1);
    grid->addLayout(pickups, 0, 2);
    grid->addLayout(stages, 1, 1, 1, 2);
    auto* notes = new QVBoxLayout;
    notes->setSpacing(0);
    notes->addWidget(
        label(QStringLiteral("操作说明：1.工地设置，操作功能在工地设置区域内安纽（如增加，保存，删除）")));
    notes->addWidget(label(QStringLiteral(
        "2..施工单位设置，首先在工地设置中选择要操作的工地名称，然后在施工单位设置栏中进行操作")));
    notes->addWidget(label(QStringLiteral("3.领料人设置和工程进度设置，操作同1和2")));
    grid->addLayout(notes, 2, 0, 1, 3);
    // The sites take what the three narrow lists leave.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 0, 6, 6);
    main->setSpacing(0);
    main->addWidget(toolbar);
    main->addWidget(picture, 1);

    // Tab (and Enter) runs area by area as the form reads: each list, its inputs, its buttons;
    // a date box comes before its picker.
    QWidget* order[] = {m_list[Sites], m_text[1],  m_text[7],           m_text[8],  m_text[9],
                        m_date[0],     m_dtp[0],   m_date[1],           m_dtp[1],   m_text[10],
                        m_text[13],    m_text[14], m_text[15],          m_text[16], m_cmd[0],
                        m_cmd[1],      m_cmd[9],   m_list[Contractors], m_text[3],  m_cmd[3],
                        m_cmd[4],      m_cmd[10],  m_list[Pickups],     m_text[4],  m_cmd[6],
                        m_cmd[7],      m_cmd[11],  m_list[Stages],      m_text[12], m_cmd[12],
                        m_cmd[13],     m_cmd[15]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (int i : {8, 10, 13, 14, 15, 16, 5})
        InputFilters::NumKeyOnly(m_text[i], InputFilters::Sign::Refused, InputFilters::Message::Plain);
    m_text[1]->installEventFilter(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);

    // The three dependent lists show their titles from the start.
    resetPairList(m_list[Contractors], kContractorFormat);
    resetPairList(m_list[Pickups], kPickupFormat);
    resetPairList(m_list[Stages], kStageFormat);
    for (int l : {Contractors, Pickups, Stages})
        m_list[l]->fitWidthToColumns();
    FormSize::fitOnScreen(this, QSize(1180, 680));

    m_cmd[9]->setEnabled(false);
    m_cmd[10]->setEnabled(false);
    LoadGdList();
}

SiteRegisterForm::~SiteRegisterForm() {
    app().czmmOk = false;
}

void SiteRegisterForm::done(int r) {
    app().czmmOk = false;
    QDialog::done(r);
}

bool SiteRegisterForm::eventFilter(QObject* watched, QEvent* e) {
    // The list follows the name being typed: the sites that begin with what the box held
    // before the key.
    if (watched == m_text[1] && e->type() == QEvent::KeyPress && m_text[1]->isEnabled())
        filterSites(m_text[1]->text());
    // Enter on a list's record chooses it as a click does, so the lists work from the keyboard;
    // elsewhere Enter moves on.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        for (int l = 0; l < 4; ++l) {
            FlexGrid* g = m_list[l];
            if (watched != g || (key != Qt::Key_Return && key != Qt::Key_Enter)) continue;
            if (g->row() < 1 || g->textMatrix(g->row(), 0).isEmpty()) break;
            chooseRow(List(l), g->row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

QString SiteRegisterForm::text(int i) const {
    return m_text[i]->text();
}

void SiteRegisterForm::setButtons(std::initializer_list<int> on, std::initializer_list<int> off) {
    for (int i : on)
        m_cmd[i]->setEnabled(true);
    for (int i : off)
        m_cmd[i]->setEnabled(false);
}

void SiteRegisterForm::clearSiteInputs() {
    for (int i : {0, 1, 5, 7, 8, 9, 10, 13, 14, 15, 16})
        m_text[i]->clear();
    m_date[0]->clear();
    m_date[1]->clear();
}

void SiteRegisterForm::fillSiteList(const QList<QStringList>& rows) {
    FlexGrid* g = m_list[Sites];
    g->clear();
    g->setCols(12);
    g->setRows(1);
    g->setFormatString(kSiteFormat);
    g->setColWidthsForFont({750, 2000, 1200, 1500, 1500, 1500, 1500, 1500});
    for (const QStringList& r : rows)
        g->addRow(r);
}

void SiteRegisterForm::LoadGdList() {
    bool ok = false;
    QString err;
    const QList<QStringList> rows = SiteStore::sites(&ok, &err);
    fillSiteList(rows);
    FlexGrid* g = m_list[Sites];
    if (rows.isEmpty()) g->setRows(2);
    m_list[Contractors]->setEnabled(!rows.isEmpty());
    clearSiteInputs();
    // The chosen site's row stays current, so that refreshing after a save shows it again.
    const int current = rowOf(g, m_curGdBh);
    g->setCurrentCell(current > 0 ? current : 1, 0);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

void SiteRegisterForm::filterSites(const QString& prefix) {
    bool ok = false;
    QString err;
    fillSiteList(SiteStore::sitesNamed(prefix, &ok, &err));
}

void SiteRegisterForm::clearDependents() {
    resetPairList(m_list[Contractors], kContractorFormat);
    resetPairList(m_list[Pickups], kPickupFormat);
    resetPairList(m_list[Stages], kStageFormat);
    for (int i : {2, 3, 4, 6, 11, 12})
        m_text[i]->clear();
    m_mode[Contractors] = m_mode[Pickups] = m_mode[Stages] = 0;
}

void SiteRegisterForm::loadContractors() {
    resetPairList(m_list[Contractors], kContractorFormat);
    fillPairs(m_list[Contractors], SiteStore::contractors(m_curGdBh));
    m_list[Contractors]->setEnabled(true);
}

void SiteRegisterForm::loadPickups() {
    resetPairList(m_list[Pickups], kPickupFormat);
    fillPairs(m_list[Pickups], SiteStore::pickupPersons(m_curGdBh, m_curCbsBh));
    m_list[Pickups]->setEnabled(true);
}

void SiteRegisterForm::loadStages() {
    resetPairList(m_list[Stages], kStageFormat);
    fillPairs(m_list[Stages], SiteStore::stages(m_curGdBh));
    m_list[Stages]->setEnabled(true);
}

void SiteRegisterForm::ShowGd(int row) {
    FlexGrid* g = m_list[Sites];
    m_curGdBh = 0;
    clearDependents();
    for (int c = 0; c < 12; ++c) {
        const QString cell = g->textMatrix(row, c);
        if (kSiteCells[c] >= 0)
            m_text[kSiteCells[c]]->setText(cell);
        else
            m_date[-kSiteCells[c] - 1]->setText(cell);
    }
    m_curGdBh = number(text(0));
    loadContractors();
    loadStages();
    setButtons({0, 1, 9}, {});
}

void SiteRegisterForm::ShowCbs(int row) {
    FlexGrid* g = m_list[Contractors];
    m_curCbsBh = 0;
    m_text[2]->setText(g->textMatrix(row, 0));
    m_text[3]->setText(g->textMatrix(row, 1));
    m_curCbsBh = number(text(2));
    m_text[6]->clear();
    m_text[4]->clear();
    m_mode[Pickups] = 0;
    loadPickups();
}

void SiteRegisterForm::ShowThr(int row) {
    m_text[6]->setText(m_list[Pickups]->textMatrix(row, 0));
    m_text[4]->setText(m_list[Pickups]->textMatrix(row, 1));
}

void SiteRegisterForm::ShowJd(int row) {
    m_text[11]->setText(m_list[Stages]->textMatrix(row, 0));
    m_text[12]->setText(m_list[Stages]->textMatrix(row, 1));
}

void SiteRegisterForm::reshowSite() {
    const int row = rowOf(m_list[Sites], m_curGdBh);
    if (row > 0) {
        m_list[Sites]->setCurrentCell(row, 0);
        ShowGd(row);
        return;
    }
    const int site = m_curGdBh;
    clearDependents();
    m_curGdBh = site;
    loadContractors();
    loadStages();
}

void SiteRegisterForm::reshowContractor() {
    const int row = rowOf(m_list[Contractors], m_curCbsBh);
    if (row > 0) ShowCbs(row);
}

void SiteRegisterForm::chooseRow(List l, int row) {
    FlexGrid* g = m_list[l];
    if (row < 1 || row >= g->rows()) return;
    // A list of only its header offers nothing to choose; the empty site list chooses no site.
    if (l != Sites && g->textMatrix(row, 0).isEmpty()) return;
    m_mode[l] = 2;
    switch (l) {
    case Sites:
        m_text[1]->setEnabled(false);
        ShowGd(row);
        break;
    case Contractors:
        ShowCbs(row);
        setButtons({3, 4, 10}, {});
        m_text[3]->setFocus();
        break;
    case Pickups:
        ShowThr(row);
        setButtons({6, 7, 11}, {});
        m_text[4]->setFocus();
        break;
    case Stages:
        ShowJd(row);
        setButtons({12, 13, 15}, {});
        m_text[12]->setFocus();
        break;
    }
}

void SiteRegisterForm::command(int index) {
    m_text[1]->setEnabled(false);
    switch (index) {
    case 0:
        siteAdd();
        break;
    case 1:
        siteSave();
        break;
    case 9:
        siteDelete();
        break;
    case 3:
        listAdd(Contractors);
        break;
    case 4:
        listSave(Contractors);
        break;
    case 10:
        listDelete(Contractors);
        break;
    case 6:
        listAdd(Pickups);
        break;
    case 7:
        listSave(Pickups);
        break;
    case 11:
        listDelete(Pickups);
        break;
    case 12:
        listAdd(Stages);
        break;
    case 13:
        listSave(Stages);
        break;
    case 15:
        listDelete(Stages);
        break;
    default:
        break;
    }
}

void SiteRegisterForm::siteAdd() {
    m_mode[Sites] = 1;
    clearSiteInputs();
    m_text[1]->setEnabled(true);
    m_date[0]->setText(DateUtil::shortDate(Clock::today()));
    setButtons({1}, {0, 9});
    m_text[0]->setText(QString::number(SiteStore::nextSiteNo()));
    m_text[1]->setFocus();
}

void SiteRegisterForm::siteSave() {
    if (text(1).isEmpty()) {
        Prompt::message(QStringLiteral("工地名称不能为空！"));
        m_text[1]->setEnabled(true);
        m_text[1]->setFocus();
        return;
    }
    if (m_date[0]->text().isEmpty()) {
        Prompt::message(QStringLiteral("开始日期不能为空！"));
        m_date[0]->setFocus();
        return;
    }
    if (m_date[1]->text().isEmpty()) {
        Prompt::message(QStringLiteral("计划竣工日期不能为空！"));
        m_date[1]->setFocus();
        return;
    }
    for (QLineEdit* d : m_date)
        if (!d->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(d)) return;
    if (m_mode[Sites] == 0) return;

    SiteStore::Site s;
    s.no = number(text(0));
    s.name = text(1);
    s.floors = number(text(5));
    s.structure = text(7);
    s.area = Num::val(text(8));
    s.address = text(9);
    s.startDate = m_date[0]->text().trimmed();
    s.endDate = m_date[1]->text().trimmed();
    s.budget = Num::val(text(10));
    s.materialBudget = Num::val(text(13));
    s.labourBudget = Num::val(text(14));
    s.machineBudget = Num::val(text(15));
    s.otherBudget = Num::val(text(16));
    const StoreOutcome r = m_mode[Sites] == 1 ? SiteStore::addSite(s) : SiteStore::updateSite(s);
    if (!tell(r, kSaveFailed)) {
        // A new site whose name was refused gets its name box back.
        if (m_mode[Sites] == 1) {
            m_text[1]->setEnabled(true);
            m_text[1]->setFocus();
        }
        return;
    }
    LoadGdList();
    if (Prompt::question(kContinue, kAppTitle))
        siteAdd();
    else
        setButtons({0, 1}, {9});
}

void SiteRegisterForm::siteDelete() {
    const QString name = text(1).trimmed();
    const int no = number(text(0));
    // Only a site shown in the inputs, as it is stored, can be deleted.
    if (name.isEmpty() || text(0).trimmed().isEmpty() || !SiteStore::siteExists(no)) return;
    if (!AskOperationPassword(Operation::DeleteSite)) return;
    if (!Prompt::question(
            QStringLiteral("您将删除该工地在本软件上的所有信息，删除后将不可恢复，请慎用，您确定要删除吗？")))
        return;
    DeleteGd(name, no);
    if (!SiteStore::siteExists(m_curGdBh)) m_curGdBh = 0;
    LoadGdList();
    if (m_curGdBh == 0) {
        clearDependents();
        m_curCbsBh = 0;
    }
    m_mode[Sites] = 0;
    setButtons({}, {9});
}

SiteRegisterForm::ListOps SiteRegisterForm::ops(List l) {
    ListOps o;
    auto base = [&o](int numberBox, int nameBox, const QString& empty, const QString& title, int addButton) {
        o.numberBox = numberBox;
        o.nameBox = nameBox;
        o.empty = empty;
        o.title = title;
        o.addButton = addButton;
    };
    switch (l) {
    case Contractors:
        base(2, 3, QStringLiteral("施工单位名称不能为空！"), kAppTitle, 3);
        o.next = [this] { return SiteStore::nextContractorNo(m_curGdBh); };
        o.add = [this](int no, const QString& n) { return SiteStore::addContractor(m_curGdBh, no, n); };
        o.rename = [this](int no, const QString& n) { return SiteStore::renameContractor(m_curGdBh, no, n); };
        o.remove = [this](int no) { return SiteStore::deleteContractor(m_curGdBh, no); };
        o.refresh = [this] { reshowSite(); };
        break;
    case Pickups:
        base(6, 4, QStringLiteral("领料人姓名不能为空！"), QString(), 6);
        o.keepName = true;
        o.next = [this] { return SiteStore::nextPickupNo(m_curGdBh, m_curCbsBh); };
        o.add = [this](int no, const QString& n) {
            return SiteStore::addPickup(m_curGdBh, m_curCbsBh, no, n);
        };
        o.rename = [this](int no, const QString& n) {
            return SiteStore::renamePickup(m_curGdBh, m_curCbsBh, no, n);
        };
        o.remove = [this](int no) { return SiteStore::deletePickup(m_curGdBh, m_curCbsBh, no); };
        o.refresh = [this] { reshowContractor(); };
        break;
    case Stages:
    case Sites:
        base(11, 12, QStringLiteral("进度名称不能为空！"), kAppTitle, 12);
        o.next = [this] { return SiteStore::nextStageNo(m_curGdBh); };
        o.add = [this](int no, const QString& n) { return SiteStore::addStage(m_curGdBh, no, n); };
        o.rename = [this](int no, const QString& n) { return SiteStore::renameStage(m_curGdBh, no, n); };
        o.remove = [this](int no) { return SiteStore::deleteStage(m_curGdBh, no); };
        o.refresh = [this] { reshowSite(); };
        break;
    }
    return o;
}

void SiteRegisterForm::listAdd(List l) {
    const ListOps o = ops(l);
    m_mode[l] = 1;
    m_text[o.numberBox]->clear();
    if (!o.keepName) m_text[o.nameBox]->clear();
    m_text[o.numberBox]->setText(QString::number(o.next()));
    m_text[o.nameBox]->setFocus();
}

void SiteRegisterForm::listSave(List l) {
    const ListOps o = ops(l);
    const QString name = text(o.nameBox);
    if (name.isEmpty()) {
        Prompt::message(o.empty);
        m_text[o.nameBox]->setFocus();
        return;
    }
    // A person goes to the contractor shown, never to one of the same number under another site.
    if (l == Pickups && m_curGdBh > 0 && (text(2).trimmed().isEmpty() || number(text(2)) != m_curCbsBh)) {
        Prompt::message(SiteStore::kNoContractor);
        return;
    }
    // A person the contractor already has is refused in both modes.
    if (l == Pickups && SiteStore::pickupNamed(m_curGdBh, m_curCbsBh, name)) {
        Prompt::message(SiteStore::kPickupTaken);
        return;
    }
    if (m_mode[l] == 0) return;
    const int no = number(text(o.numberBox));
    if (!tell(m_mode[l] == 1 ? o.add(no, name) : o.rename(no, name), kSaveFailed)) return;
    o.refresh();
    if (Prompt::question(kContinue, o.title))
        listAdd(l);
    else
        setButtons({o.addButton, o.addButton + 1}, {kDeleteButton[l]});
}

void SiteRegisterForm::listDelete(List l) {
    const ListOps o = ops(l);
    if (m_curGdBh <= 0 || (l == Pickups && m_curCbsBh <= 0) || text(o.numberBox).trimmed().isEmpty()) return;
    if (!tell(o.remove(number(text(o.numberBox))), kDeleteFailed)) return;
    o.refresh();
}
