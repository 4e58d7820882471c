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
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"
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
using namespace MasterRegister;
using Mode = MasterRegisterList::Mode;

namespace {

int number(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

// The buttons of each list: the number in the name Command1(n) for 添加, 保存, 删除.
constexpr int kButtonNo[4][3] = {{0, 1, 9}, {3, 4, 10}, {6, 7, 11}, {12, 13, 15}};
const Role kRoles[3] = {AddRole, SaveRole, DeleteRole};
const char* const kCaptions[3] = {"添加", "保存", "删除"};

const Switch kAllOn{{AddRole, SaveRole, DeleteRole}, {}};
const Switch kSavedOff{{AddRole, SaveRole}, {DeleteRole}};

} // namespace

SiteRegisterForm::SiteRegisterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("建筑工地参数设置"));
    setWindowTitle(QStringLiteral("建筑工地参数设置"));

    // The inputs: name index, length (never more than the column holds), on, number keys only.
    const struct {
        QLineEdit** box;
        int index, length;
        bool enabled, numeric;
    } boxes[] = {{&m_siteNo, 0, 10, false, false},       {&m_siteName, 1, 25, false, false},
                 {&m_contractorNo, 2, 10, false, false}, {&m_contractorName, 3, 20, true, false},
                 {&m_pickupName, 4, 20, true, false},    {&m_floors, 5, 25, true, true},
                 {&m_pickupNo, 6, 20, false, false},     {&m_structure, 7, 25, true, false},
                 {&m_area, 8, 25, true, true},           {&m_address, 9, 25, true, false},
                 {&m_budget, 10, 25, true, true},        {&m_stageNo, 11, 20, false, false},
                 {&m_stageName, 12, 10, true, false},    {&m_materialBudget, 13, 10, true, true},
                 {&m_labourBudget, 14, 10, true, true},  {&m_machineBudget, 15, 10, true, true},
                 {&m_otherBudget, 16, 10, true, true}};
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("退出")}) {
        QAction* a = toolbar->addAction(caption);
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, &QDialog::reject);
    }
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    std::array<FlexGrid*, 4> grids;
    for (int i = 0; i < 4; ++i) {
        grids[i] = new FlexGrid(picture);
        grids[i]->setObjectName(QStringLiteral("Fgd1(%1)").arg(i));
    }
    // Room for a ten-digit budget or a date, whatever the font.
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16;
    for (const auto& b : boxes) {
        auto* e = new QLineEdit(picture);
        e->setObjectName(QStringLiteral("Text1(%1)").arg(b.index));
        e->setMaxLength(b.length);
        e->setEnabled(b.enabled);
        e->setMinimumWidth(boxWidth);
        *b.box = e;
    }
    m_floors->setVisible(false);
    for (int i = 0; i < 2; ++i) {
        m_date[i] = new QLineEdit(picture);
        m_date[i]->setObjectName(QStringLiteral("TxtRq(%1)").arg(i));
        m_date[i]->setMinimumWidth(boxWidth);
        m_dtp[i] = new QToolButton(picture);
        m_dtp[i]->setObjectName(QStringLiteral("DTP(%1)").arg(i));
        m_dtp[i]->setText(QStringLiteral("▼"));
        connect(m_dtp[i], &QToolButton::clicked, this,
                [this, i] { DatePickerDialog::pickInto(m_date[i], this); });
    }
    for (int l = 0; l < 4; ++l)
        for (int r = 0; r < 3; ++r) {
            auto* b = new QPushButton(QString::fromUtf8(kCaptions[r]), picture);
            b->setObjectName(QStringLiteral("Command1(%1)").arg(kButtonNo[l][r]));
            b->setAutoDefault(false);
            m_buttons[l][r] = b;
        }

    declareLists(grids);
    for (int l = 0; l < 4; ++l) {
        m_lists[l]->chooseOnClick();
        m_lists[l]->grid()->installEventFilter(this);
        MasterRegisterList* list = m_lists[l];
        // Every button takes the site name out of typing first.
        connect(m_buttons[l][0], &QPushButton::clicked, this, [this, list] {
            m_siteName->setEnabled(false);
            list->startAdd();
        });
        connect(m_buttons[l][1], &QPushButton::clicked, this, [this, l, list] {
            m_siteName->setEnabled(false);
            // A new site refused for any of its fields is still being entered: its name stays
            // open, or the click meant for it would leave the typing in the refused field.
            if (!list->save() && l == Sites && list->mode() == MasterRegisterList::Add)
                m_siteName->setEnabled(true);
        });
        connect(m_buttons[l][2], &QPushButton::clicked, this, [this, l] {
            m_siteName->setEnabled(false);
            if (l == Sites)
                siteDelete();
            else
                listDelete(List(l));
        });
    }
    layOut();

    for (QLineEdit* box :
         {m_area, m_budget, m_materialBudget, m_labourBudget, m_machineBudget, m_otherBudget, m_floors})
        InputFilters::NumKeyOnly(box, InputFilters::Sign::Refused, InputFilters::Message::Plain);
    m_siteName->installEventFilter(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);

    // The three dependent lists show their titles from the start.
    for (int l : {Contractors, Pickups, Stages}) {
        m_lists[l]->reset();
        m_lists[l]->grid()->fitWidthToColumns();
    }
    FormSize::fitOnScreen(this, QSize(1180, 680));

    m_buttons[Sites][2]->setEnabled(false);
    m_buttons[Contractors][2]->setEnabled(false);
    LoadGdList();
}

void SiteRegisterForm::declareLists(const std::array<FlexGrid*, 4>& grid) {
    auto withButtons = [this](int l, MasterRegisterList::Setup& s) {
        for (int r = 0; r < 3; ++r)
            s.buttons[kRoles[r]] = m_buttons[l][r];
    };

    MasterRegisterList::Setup site;
    site.format = QStringLiteral("^工地编号|<工地名称|^结构|建筑面积|项目地址|开始日期|竣工日期|"
                                 "预算金额|材料费预算|人工费预算|机械费预算|其它费预算");
    site.widths = {750, 2000, 1200, 1500, 1500, 1500, 1500, 1500};
    site.cols = 12;
    site.cells = {{0, m_siteNo},         {1, m_siteName},     {2, m_structure},      {3, m_area},
                  {4, m_address},        {5, m_date[0]},      {6, m_date[1]},        {7, m_budget},
                  {8, m_materialBudget}, {9, m_labourBudget}, {10, m_machineBudget}, {11, m_otherBudget}};
    site.numberBox = m_siteNo;
    site.focusOnAdd = m_siteName;
    site.clearOnAdd = {m_siteName,      m_floors,      m_structure,      m_area,
                       m_address,       m_budget,      m_materialBudget, m_labourBudget,
                       m_machineBudget, m_otherBudget, m_date[0],        m_date[1]};
    site.required = {{m_siteName, QStringLiteral("工地名称不能为空！"), true},
                     {m_date[0], QStringLiteral("开始日期不能为空！")},
                     {m_date[1], QStringLiteral("计划竣工日期不能为空！")}};
    site.check = [this] {
        for (QLineEdit* d : m_date)
            if (!d->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(d)) return false;
        return true;
    };
    site.next = [] { return SiteStore::nextSiteNo(); };
    site.store = [this](Mode m) {
        SiteStore::Site s;
        s.no = number(m_siteNo->text());
        s.name = m_siteName->text();
        s.floors = number(m_floors->text());
        s.structure = m_structure->text();
        s.area = Num::val(m_area->text());
        s.address = m_address->text();
        s.startDate = m_date[0]->text().trimmed();
        s.endDate = m_date[1]->text().trimmed();
        s.budget = Num::val(m_budget->text());
        s.materialBudget = Num::val(m_materialBudget->text());
        s.labourBudget = Num::val(m_labourBudget->text());
        s.machineBudget = Num::val(m_machineBudget->text());
        s.otherBudget = Num::val(m_otherBudget->text());
        return m == MasterRegisterList::Add ? SiteStore::addSite(s) : SiteStore::updateSite(s);
    };
    // A new site whose name was refused gets its name box back.
    site.refused = [this] {
        if (m_lists[Sites]->mode() != MasterRegisterList::Add) return;
        m_siteName->setEnabled(true);
        m_siteName->setFocus();
    };
    site.refresh = [this] { LoadGdList(); };
    site.chosen = [this](int) {
        m_siteName->setEnabled(false);
        siteShown();
    };
    site.adding = [this] {
        m_siteName->setEnabled(true);
        m_date[0]->setText(DateUtil::shortDate(Clock::today()));
    };
    site.continueTitle = kAppTitle;
    site.onAdd = {{SaveRole}, {AddRole, DeleteRole}};
    site.afterSave = kSavedOff;
    withButtons(Sites, site);
    m_lists[Sites] = new MasterRegisterList(grid[0], std::move(site), this);

    // The three lists under a site: number and name, both from the store by the chosen site.
    auto pair = [&](int l, const QString& format, QLineEdit* no, QLineEdit* name, const QString& empty) {
        MasterRegisterList::Setup s;
        s.format = format;
        s.widths = {600, 2600};
        s.cells = {{0, no}, {1, name}};
        s.skipEmptyRows = true;
        s.numberBox = no;
        s.focusOnAdd = s.focusOnChoose = name;
        s.clearOnAdd = {no, name};
        s.required = {{name, empty}};
        s.continueTitle = kAppTitle;
        s.onChoose = kAllOn;
        s.afterSave = kSavedOff;
        withButtons(l, s);
        return s;
    };
    auto name = [](QLineEdit* box) { return box->text(); };
    auto no = [](QLineEdit* box) { return number(box->text()); };

    MasterRegisterList::Setup c = pair(Contractors, QStringLiteral("^编号|<施工单位名称 "), m_contractorNo,
                                       m_contractorName, QStringLiteral("施工单位名称不能为空！"));
    c.next = [this] { return SiteStore::nextContractorNo(m_curGdBh); };
    c.store = [=, this](Mode m) {
        return m == MasterRegisterList::Add
                   ? SiteStore::addContractor(m_curGdBh, no(m_contractorNo), name(m_contractorName))
                   : SiteStore::renameContractor(m_curGdBh, no(m_contractorNo), name(m_contractorName));
    };
    c.remove = [=, this] { return SiteStore::deleteContractor(m_curGdBh, no(m_contractorNo)); };
    c.refresh = [this] { reshowSite(); };
    c.chosen = [this](int) { contractorShown(); };
    m_lists[Contractors] = new MasterRegisterList(grid[1], std::move(c), this);

    MasterRegisterList::Setup p = pair(Pickups, QStringLiteral("^编号|^姓名"), m_pickupNo, m_pickupName,
                                       QStringLiteral("领料人姓名不能为空！"));
    p.clearOnAdd = {m_pickupNo}; // 添加 leaves the name as typed
    p.continueTitle.clear();
    p.check = [this] {
        // A person goes to the contractor shown, never to one of the same number under another site.
        if (m_curGdBh > 0 &&
            (m_contractorNo->text().trimmed().isEmpty() || number(m_contractorNo->text()) != m_curCbsBh)) {
            Prompt::message(SiteStore::kNoContractor);
            return false;
        }
        // A person the contractor already has is refused in both modes.
        if (SiteStore::pickupNamed(m_curGdBh, m_curCbsBh, m_pickupName->text())) {
            Prompt::message(SiteStore::kPickupTaken);
            return false;
        }
        return true;
    };
    p.next = [this] { return SiteStore::nextPickupNo(m_curGdBh, m_curCbsBh); };
    p.store = [=, this](Mode m) {
        return m == MasterRegisterList::Add
                   ? SiteStore::addPickup(m_curGdBh, m_curCbsBh, no(m_pickupNo), name(m_pickupName))
                   : SiteStore::renamePickup(m_curGdBh, m_curCbsBh, no(m_pickupNo), name(m_pickupName));
    };
    p.remove = [=, this] { return SiteStore::deletePickup(m_curGdBh, m_curCbsBh, no(m_pickupNo)); };
    p.refresh = [this] { reshowContractor(); };
    m_lists[Pickups] = new MasterRegisterList(grid[2], std::move(p), this);

    MasterRegisterList::Setup st = pair(Stages, QStringLiteral("^进度编号|^进度名称"), m_stageNo, m_stageName,
                                        QStringLiteral("进度名称不能为空！"));
    st.next = [this] { return SiteStore::nextStageNo(m_curGdBh); };
    st.store = [=, this](Mode m) {
        return m == MasterRegisterList::Add
                   ? SiteStore::addStage(m_curGdBh, no(m_stageNo), name(m_stageName))
                   : SiteStore::renameStage(m_curGdBh, no(m_stageNo), name(m_stageName));
    };
    st.remove = [=, this] { return SiteStore::deleteStage(m_curGdBh, no(m_stageNo)); };
    st.refresh = [this] { reshowSite(); };
    m_lists[Stages] = new MasterRegisterList(grid[3], std::move(st), this);
}

void SiteRegisterForm::layOut() {
    auto* picture = findChild<QWidget*>(QStringLiteral("Picture1"));
    auto* toolbar = findChild<QToolBar*>(QStringLiteral("Toolbar1"));

    auto label = [picture](const QString& t) { return new QLabel(t, picture); };
    auto title = [picture](const QString& t) { return titleLabel(t, picture); };
    auto buttonRow = [this](List l) {
        auto* row = new QHBoxLayout;
        for (QPushButton* b : m_buttons[l])
            row->addWidget(b);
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
    auto fields = [&](std::initializer_list<std::pair<const char*, QWidget*>> rows) {
        auto* f = new QGridLayout;
        int r = 0;
        for (const auto& [caption, box] : rows) {
            f->addWidget(label(QString::fromUtf8(caption)), r, 0);
            f->addWidget(box, r++, 1);
        }
        return f;
    };

    // Sites: the list across the top, inputs in two columns below it.
    auto* sites = new QVBoxLayout;
    sites->addWidget(title(QStringLiteral("工地(项目)设置")));
    sites->addWidget(m_lists[Sites]->grid(), 1);
    QGridLayout* siteFields =
        fields({{"编号", m_siteNo}, {"工地名称", m_siteName}, {"结构", m_structure}, {"工作量", m_area}});
    // The address takes the width of both columns: it is the longest text of a site.
    siteFields->addWidget(label(QStringLiteral("项目地址")), 4, 0);
    siteFields->addWidget(m_address, 4, 1, 1, 3);
    siteFields->addWidget(label(QStringLiteral("开始日期")), 5, 0);
    siteFields->addLayout(dateBox(0), 5, 1);
    siteFields->addWidget(label(QStringLiteral("计划竣工日期")), 6, 0);
    siteFields->addLayout(dateBox(1), 6, 1);
    siteFields->addWidget(label(QStringLiteral("总预算金额")), 7, 0);
    auto* total = new QHBoxLayout;
    total->addWidget(m_budget, 1);
    total->addWidget(label(QStringLiteral("元")));
    siteFields->addLayout(total, 7, 1);
    const std::pair<const char*, QLineEdit*> right[] = {{"工地材料总预算", m_materialBudget},
                                                        {"工地人工费总预算", m_labourBudget},
                                                        {"工地机械费总预算", m_machineBudget},
                                                        {"工地其它直接和间接费总预算", m_otherBudget}};
    for (int i = 0; i < 4; ++i) {
        siteFields->addWidget(label(QString::fromUtf8(right[i].first)), i, 2);
        siteFields->addWidget(right[i].second, i, 3);
    }
    siteFields->setColumnStretch(1, 1);
    siteFields->setColumnStretch(3, 1);
    sites->addLayout(siteFields);
    sites->addLayout(buttonRow(Sites));

    auto* contractors = new QVBoxLayout;
    contractors->addWidget(title(QStringLiteral("施工单位(分包商)设置")));
    contractors->addWidget(m_lists[Contractors]->grid(), 1);
    contractors->addLayout(fields({{"编号", m_contractorNo}, {"施工单位", m_contractorName}}));
    auto* partyNote = label(QStringLiteral("注：这里的分包商与分包合同中的乙方相对应。"));
    partyNote->setWordWrap(true);
    contractors->addWidget(partyNote);
    contractors->addLayout(buttonRow(Contractors));

    auto* pickups = new QVBoxLayout;
    pickups->addWidget(title(QStringLiteral("领料人设置")));
    pickups->addWidget(m_lists[Pickups]->grid(), 1);
    pickups->addLayout(fields({{"编号", m_pickupNo}, {"姓名", m_pickupName}}));
    pickups->addStretch();
    pickups->addLayout(buttonRow(Pickups));

    auto* stages = new QVBoxLayout;
    stages->addWidget(title(QStringLiteral("工程进度设置")));
    auto* stageBody = new QHBoxLayout;
    stageBody->addWidget(m_lists[Stages]->grid());
    QGridLayout* sf = fields({{"进度编号", m_stageNo}, {"进度名称", m_stageName}});
    auto* note = label(
        QStringLiteral("注意：在材料出库和原材料使用直观图中将使用到，便于统计和查询每个进度材料的使用量。"));
    note->setWordWrap(true);
    sf->addWidget(note, 2, 0, 1, 2);
    sf->setRowStretch(3, 1);
    sf->addLayout(buttonRow(Stages), 4, 0, 1, 2);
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
    std::vector<QWidget*> order = {m_lists[Sites]->grid(),
                                   m_siteName,
                                   m_structure,
                                   m_area,
                                   m_address,
                                   m_date[0],
                                   m_dtp[0],
                                   m_date[1],
                                   m_dtp[1],
                                   m_budget,
                                   m_materialBudget,
                                   m_labourBudget,
                                   m_machineBudget,
                                   m_otherBudget};
    const std::pair<List, QLineEdit*> under[] = {
        {Contractors, m_contractorName}, {Pickups, m_pickupName}, {Stages, m_stageName}};
    order.insert(order.end(), m_buttons[Sites].begin(), m_buttons[Sites].end());
    for (const auto& [l, name] : under) {
        order.push_back(m_lists[l]->grid());
        order.push_back(name);
        order.insert(order.end(), m_buttons[l].begin(), m_buttons[l].end());
    }
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

SiteRegisterForm::~SiteRegisterForm() {
    app().czmmOk = false;
}

int SiteRegisterForm::editMode(List l) const {
    return m_lists[l]->mode();
}

void SiteRegisterForm::done(int r) {
    app().czmmOk = false;
    QDialog::done(r);
}

bool SiteRegisterForm::eventFilter(QObject* watched, QEvent* e) {
    // The list follows the name being typed: the sites that begin with what the box held
    // before the key.
    if (watched == m_siteName && e->type() == QEvent::KeyPress && m_siteName->isEnabled())
        filterSites(m_siteName->text());
    // Enter on a list's record chooses it as a click does, so the lists work from the keyboard;
    // elsewhere Enter moves on.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        for (MasterRegisterList* list : m_lists) {
            FlexGrid* g = list->grid();
            if (watched != g || (key != Qt::Key_Return && key != Qt::Key_Enter)) continue;
            if (g->row() < 1 || g->textMatrix(g->row(), 0).isEmpty()) break;
            list->choose(g->row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void SiteRegisterForm::LoadGdList() {
    bool ok = false;
    QString err;
    const QList<QStringList> rows = SiteStore::sites(&ok, &err);
    m_lists[Sites]->load(rows);
    FlexGrid* g = m_lists[Sites]->grid();
    if (rows.isEmpty()) g->setRows(2);
    m_lists[Contractors]->grid()->setEnabled(!rows.isEmpty());
    for (QWidget* box : m_lists[Sites]->setup().clearOnAdd)
        setText(box, QString());
    m_siteNo->clear();
    // The chosen site's row stays current, so that refreshing after a save shows it again.
    const int current = m_lists[Sites]->rowOf(m_curGdBh);
    g->setCurrentCell(current > 0 ? current : 1, 0);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

void SiteRegisterForm::filterSites(const QString& prefix) {
    bool ok = false;
    QString err;
    m_lists[Sites]->load(SiteStore::sitesNamed(prefix, &ok, &err));
}

void SiteRegisterForm::clearDependents() {
    for (int l : {Contractors, Pickups, Stages}) {
        m_lists[l]->reset();
        m_lists[l]->setMode(MasterRegisterList::None);
        for (QWidget* box : m_lists[l]->setup().clearOnAdd)
            setText(box, QString());
    }
    m_pickupName->clear();
}

void SiteRegisterForm::loadContractors() {
    m_lists[Contractors]->load(SiteStore::contractors(m_curGdBh));
    m_lists[Contractors]->grid()->setEnabled(true);
}

void SiteRegisterForm::loadPickups() {
    m_lists[Pickups]->load(SiteStore::pickupPersons(m_curGdBh, m_curCbsBh));
    m_lists[Pickups]->grid()->setEnabled(true);
}

void SiteRegisterForm::loadStages() {
    m_lists[Stages]->load(SiteStore::stages(m_curGdBh));
    m_lists[Stages]->grid()->setEnabled(true);
}

void SiteRegisterForm::siteShown() {
    clearDependents();
    m_curGdBh = number(m_siteNo->text());
    loadContractors();
    loadStages();
    m_lists[Sites]->apply(kAllOn);
}

void SiteRegisterForm::contractorShown() {
    m_curCbsBh = number(m_contractorNo->text());
    m_pickupNo->clear();
    m_pickupName->clear();
    m_lists[Pickups]->setMode(MasterRegisterList::None);
    loadPickups();
}

void SiteRegisterForm::ShowGd(int row) {
    m_curGdBh = 0;
    m_lists[Sites]->show(row);
    siteShown();
}

void SiteRegisterForm::ShowCbs(int row) {
    m_curCbsBh = 0;
    m_lists[Contractors]->show(row);
    contractorShown();
}

void SiteRegisterForm::ShowThr(int row) {
    m_lists[Pickups]->show(row);
}

void SiteRegisterForm::ShowJd(int row) {
    m_lists[Stages]->show(row);
}

void SiteRegisterForm::reshowSite() {
    const int row = m_lists[Sites]->rowOf(m_curGdBh);
    if (row > 0) {
        m_lists[Sites]->grid()->setCurrentCell(row, 0);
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
    const int row = m_lists[Contractors]->rowOf(m_curCbsBh);
    if (row > 0) ShowCbs(row);
}

void SiteRegisterForm::siteDelete() {
    const QString name = m_siteName->text().trimmed();
    const int no = number(m_siteNo->text());
    // Only a site shown in the inputs, as it is stored, can be deleted.
    if (name.isEmpty() || m_siteNo->text().trimmed().isEmpty() || !SiteStore::siteExists(no)) return;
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
    m_lists[Sites]->setMode(MasterRegisterList::None);
    m_lists[Sites]->apply({{}, {DeleteRole}});
}

void SiteRegisterForm::listDelete(List l) {
    const QLineEdit* no = qobject_cast<QLineEdit*>(m_lists[l]->setup().numberBox);
    if (m_curGdBh <= 0 || (l == Pickups && m_curCbsBh <= 0) || no->text().trimmed().isEmpty()) return;
    m_lists[l]->remove();
}

void SiteRegisterForm::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}
