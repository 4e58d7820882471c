/*
 * Keeps four linked lists in one dialog: the sites, and the contractors, pickup persons and work
 * stages under a site. Each is a MasterRegisterList described by its columns and by lambdas that
 * call SiteStore. Choosing a site sets m_curGdBh and loads its contractors and stages; choosing a
 * contractor sets m_curCbsBh and loads its persons, and the store calls of the lower lists depend
 * on these two numbers. After a write the level above is shown again, which reloads what hangs
 * under it. Grids and buttons must exist before declareLists, and the lists before layOut.
 */
#include "masterdata/SiteRegisterForm.h"

#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/masterdata/SiteStore.h"
#include "dialogs/OperationPasswordPrompt.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"
#include "documents/UnsavedWork.h"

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

using namespace MasterDataUi;
using namespace MasterRegister;
using Mode = MasterRegisterList::Mode;

namespace {

// Rounds to the nearest whole number instead of cutting off, halves away from zero, so 2.5 gives
// 3.
int registerNumber(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

// The buttons of each list: the number in the name Command1(n) for 添加, 保存, 删除.
constexpr int kButtonNo[4][3] = {{0, 1, 9}, {3, 4, 10}, {6, 7, 11}, {12, 13, 15}};
// kRoles, kCaptions and the inner index of kButtonNo share one order, so m_buttons[l][2] is the 删除
// of list l. For the stages that is kButtonNo[3][2], the button Command1(15).
const Role kRoles[3] = {AddRole, SaveRole, DeleteRole};
const char* const kCaptions[3] = {"添加", "保存", "删除"};

const Switch kAllOn{{AddRole, SaveRole, DeleteRole}, {}};

// The number and the name column of each list.
const ColumnName kNo[4] = {Col::Site::no, Col::Contractor::no, Col::Pickup::no, Col::Stage::no};
const ColumnName kName[4] = {Col::Site::name, Col::Contractor::name, Col::Pickup::name, Col::Stage::name};
// In force after a save: 删除 stays off until a record is chosen, which brings kAllOn back.
const Switch kSavedOff{{AddRole, SaveRole}, {DeleteRole}};

using Site = SiteStore::Site;
using Named = SiteStore::Named;

// A site's input Text1(index): where it sits under its label and its length; emptied for the
// next site.
HeaderField siteText(int index, const char* label, int row, int col, int length) {
    return HeaderField{.name = QStringLiteral("Text1(%1)").arg(index),
                       .label = QString::fromUtf8(label),
                       .row = row,
                       .col = col,
                       .clearedForNext = true,
                       .length = length};
}
// A site's figure: number keys only, its number bounded by its range rather than a length.
HeaderField siteFigure(int index, const char* label, int row, int col) {
    HeaderField f = siteText(index, label, row, col, 0);
    f.numeric = true;
    return f;
}
// The row follows from the index: TxtRq(0) stands in row 5 and TxtRq(1) in row 6, just above the
// total budget in row 7.
HeaderField siteDate(int index, const char* label, const char* required) {
    return HeaderField{.name = QStringLiteral("TxtRq(%1)").arg(index),
                       .kind = HeaderField::Kind::Date,
                       .label = QString::fromUtf8(label),
                       .row = 5 + index,
                       .required = QString::fromUtf8(required),
                       .button = QStringLiteral("DTP(%1)").arg(index),
                       .clearedForNext = true,
                       .buttonText = QStringLiteral("▼"),
                       .buttonTakesFocus = true};
}

// The site list, its inputs and the site they show. The area may be left empty; the last four
// budgets take the list's own widths.
const RecordColumns<Site>& siteColumns() {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference.
    static const RecordColumns<Site> columns = [] {
        namespace C = Col::Site;
        // siteText marks every box as cleared for the next site; the number is taken out of that,
        // and LoadGdList empties it by itself.
        HeaderField no = siteText(0, "编号", 0, 0, 10);
        no.role = HeaderField::Role::Number;
        no.locked = true;
        no.clearedForNext = false;
        // The name starts locked. The adding callback opens it for a new site, and choosing a
        // stored site closes it again.
        HeaderField name = siteText(1, "工地名称", 1, 0, 25);
        name.required = QStringLiteral("工地名称不能为空！");
        name.locked = name.openWhenRefused = true;
        HeaderField address = siteText(9, "项目地址", 4, 0, 25);
        address.span = 3; // the longest text of a site
        // Hidden and without a label, yet still a field, so that the floors of the site shown are
        // read back into the Site that is stored.
        HeaderField floors = siteFigure(5, "", 8, 0);
        floors.hidden = true;
        // An empty box and an area of 0 are kept apart: blanks become nullopt and show as empty
        // again, while " 120 " is trimmed and parsed as 120.
        const Member<Site> area{[](const Site& s) { return s.area ? s.area->text() : QString(); },
                                [](Site& s, const QString& t) {
                                    s.area = t.trimmed().isEmpty()
                                                 ? std::nullopt
                                                 : std::optional(Num::Decimal::parse(t.trimmed()));
                                }};
        // The rows stand in the order of the columns. The entry numbers follow another order, each
        // of 0 to 12 used once: the start date is sixth here but has entry 11.
        return RecordColumns<Site>{
            {.column = C::no,
             .caption = QStringLiteral("^工地编号"),
             .width = 750,
             .member = member(&Site::no),
             .field = no,
             .entry = 0},
            {.column = C::name,
             .caption = QStringLiteral("<工地名称"),
             .width = 2000,
             .member = member(&Site::name),
             .field = name,
             .entry = 1},
            {.column = C::structure,
             .caption = QStringLiteral("^结构"),
             .width = 1200,
             .member = member(&Site::structure),
             .field = siteText(7, "结构", 2, 0, 25),
             .entry = 3},
            {.column = C::area,
             .caption = QStringLiteral("建筑面积"),
             .width = 1500,
             .member = area,
             .field = siteFigure(8, "工作量", 3, 0),
             .entry = 4},
            {.column = C::address,
             .caption = QStringLiteral("项目地址"),
             .width = 1500,
             .member = member(&Site::address),
             .field = address,
             .entry = 5},
            {.column = C::startDate,
             .caption = QStringLiteral("开始日期"),
             .width = 1500,
             .member = member(&Site::startDate),
             .field = siteDate(0, "开始日期", "开始日期不能为空！"),
             .entry = 11},
            {.column = C::endDate,
             .caption = QStringLiteral("竣工日期"),
             .width = 1500,
             .member = member(&Site::endDate),
             .field = siteDate(1, "计划竣工日期", "计划竣工日期不能为空！"),
             .entry = 12},
            {.column = C::budget,
             .caption = QStringLiteral("预算金额"),
             .width = 1500,
             .member = member(&Site::budget),
             .field = siteFigure(10, "总预算金额", 7, 0),
             .entry = 6},
            {.column = C::materialBudget,
             .caption = QStringLiteral("材料费预算"),
             .member = member(&Site::materialBudget),
             .field = siteFigure(13, "工地材料总预算", 0, 2),
             .entry = 7},
            {.column = C::labourBudget,
             .caption = QStringLiteral("人工费预算"),
             .member = member(&Site::labourBudget),
             .field = siteFigure(14, "工地人工费总预算", 1, 2),
             .entry = 8},
            {.column = C::machineBudget,
             .caption = QStringLiteral("机械费预算"),
             .member = member(&Site::machineBudget),
             .field = siteFigure(15, "工地机械费总预算", 2, 2),
             .entry = 9},
            {.column = C::otherBudget,
             .caption = QStringLiteral("其它费预算"),
             .member = member(&Site::otherBudget),
             .field = siteFigure(16, "工地其它直接和间接费总预算", 3, 2),
             .entry = 10},
            {.column = C::floors, .member = member(&Site::floors), .field = floors, .entry = 2}}
            .declaredBy(fieldsOf(SiteStore::fields()));
    }();
    return columns;
}

// The three lists under a site: the number Text1(noIndex) and the name Text1(nameIndex).
RecordColumns<Named> namedColumns(int l, const char* noCaption, const char* nameCaption, int noIndex,
                                  int noLength, const char* nameLabel, int nameIndex, int nameLength,
                                  const char* required) {
    HeaderField no = siteText(noIndex, l == 3 ? "进度编号" : "编号", 0, 0, noLength);
    // The number is not typed but comes from the list's next callback, hence the lock.
    no.role = HeaderField::Role::Number;
    no.locked = true;
    HeaderField name = siteText(nameIndex, nameLabel, 1, 0, nameLength);
    name.required = QString::fromUtf8(required);
    return {{.column = kNo[l],
             .caption = QString::fromUtf8(noCaption),
             .width = 600,
             .member = member(&Named::no),
             .field = no},
            {.column = kName[l],
             .caption = QString::fromUtf8(nameCaption),
             .width = 2600,
             .member = member(&Named::name),
             .field = name}};
}

// The lists under a site by their List, the first entry unused.
const RecordColumns<Named>& namedColumns(int l) {
    // The calls inside go to the overload with nine parameters above, so this is no recursion. The
    // place in the array is the List value. The Text1 numbers 2, 3, 4, 6, 11 and 12 are the ones
    // the site's own boxes leave free; a number used twice would make a search by object name
    // ambiguous.
    static const RecordColumns<Named> columns[4] = {
        {},
        namedColumns(1, "^编号", "<施工单位名称 ", 2, 10, "施工单位", 3, 20, "施工单位名称不能为空！"),
        namedColumns(2, "^编号", "^姓名", 6, 20, "姓名", 4, 20, "领料人姓名不能为空！"),
        namedColumns(3, "^进度编号", "^进度名称", 11, 20, "进度名称", 12, 10, "进度名称不能为空！")};
    return columns[l];
}

} // namespace

SiteRegisterForm::SiteRegisterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("建筑工地参数设置"));
    setWindowTitle(QStringLiteral("建筑工地参数设置"));

    const auto close = [this] { reject(); };
    FormParts::toolbar(this, QStringLiteral("Toolbar1"), {QStringLiteral("查询"), QStringLiteral("退出")},
                       nullptr, {close, close}, false);
    // layOut finds this widget and the toolbar by their object names, so a changed name has to be
    // changed there too.
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    std::array<FlexGrid*, 4> grids;
    for (int i = 0; i < 4; ++i) {
        grids[i] = new FlexGrid(picture);
        grids[i]->setObjectName(QStringLiteral("Fgd1(%1)").arg(i));
    }
    for (int l = 0; l < 4; ++l)
        for (int r = 0; r < 3; ++r) {
            auto* b = new QPushButton(QString::fromUtf8(kCaptions[r]), picture);
            b->setObjectName(QStringLiteral("Command1(%1)").arg(kButtonNo[l][r]));
            b->setAutoDefault(false);
            m_buttons[l][r] = b;
        }

    declareLists(grids);
    grids[0]->setKeyColumns({siteColumns().listColumn(Col::Site::name)});
    // Room for a ten-digit budget or a date, whatever the font.
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16;
    for (MasterRegisterList* list : m_lists)
        for (const HeaderField& f : list->fields().fields())
            list->fields().widgetOf(f)->setMinimumWidth(boxWidth);
    for (int l = 0; l < 4; ++l) {
        m_lists[l]->chooseOnClick();
        // Lets eventFilter catch Enter on each of the four grids.
        m_lists[l]->grid()->installEventFilter(this);
        MasterRegisterList* list = m_lists[l];
        // Every button takes the site name out of typing first.
        connect(m_buttons[l][0], &QPushButton::clicked, this, [this, list] {
            siteName()->setEnabled(false);
            list->startAdd();
        });
        connect(m_buttons[l][1], &QPushButton::clicked, this, [this, l, list] {
            siteName()->setEnabled(false);
            // A new site refused for any of its fields is still being entered: its name stays
            // open, or the click meant for it would leave the typing in the refused field.
            if (list->save() || l != Sites) return;
            // A refusal changes nothing stored: the list shows every site again, not the
            // ones the typed name filtered it to.
            showAllSites();
            // A refused change of a stored site leaves the name closed; only a site still being
            // added gets it back.
            if (list->mode() == MasterRegisterList::Add) siteName()->setEnabled(true);
        });
        // A site goes through siteDelete with its password and question, while the other lists go
        // through listDelete, which needs a chosen parent.
        connect(m_buttons[l][2], &QPushButton::clicked, this, [this, l] {
            siteName()->setEnabled(false);
            if (l == Sites)
                siteDelete();
            else
                listDelete(List(l));
        });
    }
    layOut();

    // An event filter runs before the widget handles the key, which is why eventFilter sees the
    // name as it was before the key.
    siteName()->installEventFilter(this);
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsForm(this);
    InputFilters::focusColourAll(this);

    // The three dependent lists show their titles from the start.
    for (int l : {Contractors, Pickups, Stages}) {
        m_lists[l]->reset();
        m_lists[l]->grid()->fitWidthToColumns();
    }
    FormSize::fitOnScreen(this, QSize(1180, 680));

    // Nothing is chosen yet, so there is nothing to delete. The 删除 of the persons and of the
    // stages is not switched off here; listDelete returns at once while no site is chosen.
    m_buttons[Sites][2]->setEnabled(false);
    m_buttons[Contractors][2]->setEnabled(false);
    // Comes last because it fills the lists and boxes made above; with no site stored it also
    // disables the contractor grid.
    LoadGdList();
}

QLineEdit* SiteRegisterForm::box(List l, const QString& column) const {
    return m_lists[l]->line(column);
}

QLineEdit* SiteRegisterForm::siteName() const {
    return box(Sites, Col::Site::name);
}

void SiteRegisterForm::declareLists(const std::array<FlexGrid*, 4>& grid) {
    auto withButtons = [this](int l, MasterRegisterList::Setup& s) {
        for (int r = 0; r < 3; ++r)
            s.buttons[kRoles[r]] = m_buttons[l][r];
    };
    MasterRegisterList::Setup site;
    siteColumns().declare(site);
    site.focusOnAddColumn = Col::Site::name;
    site.check = [this] {
        // An empty date passes here, since the required text of its field covers that case. A
        // filled one must pass DateTextCheck, and the first that fails ends the check, the start
        // date before the end date.
        for (const ColumnName& column : {Col::Site::startDate, Col::Site::endDate})
            if (QLineEdit* d = box(Sites, column);
                !d->text().trimmed().isEmpty() && !InputFilters::DateTextCheck(d))
                return false;
        return true;
    };
    site.next = [] { return SiteStore::nextSiteNo(); };
    site.store = [this](Mode m) {
        // The whole site is read from the boxes, hidden floors included. The dates lose the blanks
        // around them before they are stored, and any mode but Add updates the site under the
        // number shown.
        Site s = siteColumns().read(*m_lists[Sites]);
        s.startDate = s.startDate.trimmed();
        s.endDate = s.endDate.trimmed();
        return m == MasterRegisterList::Add ? SiteStore::addSite(s) : SiteStore::updateSite(s);
    };
    // A new site whose name was refused gets its name box back.
    site.refused = [this] {
        if (m_lists[Sites]->mode() != MasterRegisterList::Add) return;
        // The click on 保存 disabled the box before the store was asked, and a disabled widget
        // cannot take the focus, so enabling has to come first.
        siteName()->setEnabled(true);
        siteName()->setFocus();
    };
    site.refresh = [this] { LoadGdList(); };
    site.chosen = [this](int) {
        siteName()->setEnabled(false);
        // Reads the site number from the box, so it relies on the list having filled the inputs
        // with the chosen row before this callback.
        siteShown();
    };
    site.adding = [this] {
        siteName()->setEnabled(true);
        // A new site starts with today as its start date; the end date is left to be entered.
        box(Sites, Col::Site::startDate)->setText(DateUtil::shortDate(Clock::today()));
    };
    site.continueTitle = kAppTitle;
    site.onAdd = {{SaveRole}, {AddRole, DeleteRole}};
    site.afterSave = kSavedOff;
    // No remove callback is given for the sites, because siteDelete does that work itself.
    withButtons(Sites, site);
    m_lists[Sites] = new MasterRegisterList(grid[0], std::move(site), this);

    // The three lists under a site, each from the store by the chosen site.
    auto pair = [&](List l) {
        MasterRegisterList::Setup s;
        namedColumns(l).declare(s);
        // The name is the only box typed in these lists, so both adding and choosing put the
        // cursor there.
        s.focusOnAddColumn = s.focusOnChooseColumn = kName[l];
        s.skipEmptyRows = true;
        s.continueTitle = kAppTitle;
        s.onChoose = kAllOn;
        s.afterSave = kSavedOff;
        withButtons(l, s);
        return s;
    };
    // Both read the boxes at the moment they are called. The callbacks below copy them, since they
    // outlive this function.
    auto nameOf = [this](List l) { return m_lists[l]->text(kName[l]); };
    auto noOf = [this](List l) { return registerNumber(m_lists[l]->text(kNo[l])); };

    MasterRegisterList::Setup c = pair(Contractors);
    // Contractor numbers are counted within a site, so a number alone does not identify a
    // contractor and the site goes along with every call.
    c.next = [this] { return SiteStore::nextContractorNo(m_curGdBh); };
    c.store = [=, this](Mode m) {
        return m == MasterRegisterList::Add
                   ? SiteStore::addContractor(m_curGdBh, noOf(Contractors), nameOf(Contractors))
                   : SiteStore::renameContractor(m_curGdBh, noOf(Contractors), nameOf(Contractors));
    };
    c.remove = [=, this] { return SiteStore::deleteContractor(m_curGdBh, noOf(Contractors)); };
    // Showing the site again reloads its contractors and stages and empties the persons, so a
    // contractor has to be chosen anew.
    c.refresh = [this] { reshowSite(); };
    c.chosen = [this](int) { contractorShown(); };
    m_lists[Contractors] = new MasterRegisterList(grid[1], std::move(c), this);

    MasterRegisterList::Setup p = pair(Pickups);
    // Index 1 is the name, as namedColumns puts the number first.
    p.fields[1].clearedForNext = false; // 添加 leaves the name as typed
    p.continueTitle.clear();
    p.check = [this, nameOf] {
        // A person goes to the contractor shown, never to one of the same number under another site.
        const QString contractor = m_lists[Contractors]->text(kNo[Contractors]);
        // Choosing another site empties the contractor box but leaves m_curCbsBh, say at 2, from
        // the site before. The empty box then refuses the person, who would otherwise be sent to
        // contractor 2 of the new site. With no site chosen this test is passed over.
        if (m_curGdBh > 0 && (contractor.trimmed().isEmpty() || registerNumber(contractor) != m_curCbsBh)) {
            Prompt::message(SiteStore::kNoContractor);
            return false;
        }
        // A person the contractor already has is refused in both modes.
        if (SiteStore::pickupNamed(m_curGdBh, m_curCbsBh, nameOf(Pickups))) {
            // The lookup goes by name only, so saving a chosen person with the name unaltered ends
            // here as well.
            Prompt::message(SiteStore::kPickupTaken);
            return false;
        }
        return true;
    };
    p.next = [this] { return SiteStore::nextPickupNo(m_curGdBh, m_curCbsBh); };
    p.store = [=, this](Mode m) {
        return m == MasterRegisterList::Add
                   ? SiteStore::addPickup(m_curGdBh, m_curCbsBh, noOf(Pickups), nameOf(Pickups))
                   : SiteStore::renamePickup(m_curGdBh, m_curCbsBh, noOf(Pickups), nameOf(Pickups));
    };
    p.remove = [=, this] { return SiteStore::deletePickup(m_curGdBh, m_curCbsBh, noOf(Pickups)); };
    // Only the contractor is shown again, so the chosen site and its stages stay as they are.
    p.refresh = [this] { reshowContractor(); };
    m_lists[Pickups] = new MasterRegisterList(grid[2], std::move(p), this);

    MasterRegisterList::Setup st = pair(Stages);
    // Stages are numbered by site alone; the contractor plays no part in them.
    st.next = [this] { return SiteStore::nextStageNo(m_curGdBh); };
    st.store = [=, this](Mode m) {
        return m == MasterRegisterList::Add ? SiteStore::addStage(m_curGdBh, noOf(Stages), nameOf(Stages))
                                            : SiteStore::renameStage(m_curGdBh, noOf(Stages), nameOf(Stages));
    };
    st.remove = [=, this] { return SiteStore::deleteStage(m_curGdBh, noOf(Stages)); };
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
    auto fields = [this](List l) {
        auto* f = new QGridLayout;
        m_lists[l]->fields().place(f);
        return f;
    };

    // Sites: the list across the top, inputs in two columns below it.
    auto* sites = new QVBoxLayout;
    sites->addWidget(title(QStringLiteral("工地(项目)设置")));
    sites->addWidget(m_lists[Sites]->grid(), 1);
    QGridLayout* siteFields = fields(Sites);
    // Row 7 holds the total budget, so the unit stands on its line. The right-hand inputs also
    // start at column 2 but end at row 3, which leaves this cell free.
    siteFields->addWidget(label(QStringLiteral("元")), 7, 2);
    sites->addLayout(siteFields);
    sites->addLayout(buttonRow(Sites));

    auto* contractors = new QVBoxLayout;
    contractors->addWidget(title(QStringLiteral("施工单位(分包商)设置")));
    contractors->addWidget(m_lists[Contractors]->grid(), 1);
    contractors->addLayout(fields(Contractors));
    auto* partyNote = label(QStringLiteral("注：这里的分包商与分包合同中的乙方相对应。"));
    partyNote->setWordWrap(true);
    contractors->addWidget(partyNote);
    contractors->addLayout(buttonRow(Contractors));

    auto* pickups = new QVBoxLayout;
    pickups->addWidget(title(QStringLiteral("领料人设置")));
    pickups->addWidget(m_lists[Pickups]->grid(), 1);
    pickups->addLayout(fields(Pickups));
    pickups->addStretch();
    pickups->addLayout(buttonRow(Pickups));

    auto* stages = new QVBoxLayout;
    stages->addWidget(title(QStringLiteral("工程进度设置")));
    auto* stageBody = new QHBoxLayout;
    stageBody->addWidget(m_lists[Stages]->grid());
    QGridLayout* sf = fields(Stages);
    auto* note = label(
        QStringLiteral("注意：在材料出库和原材料使用直观图中将使用到，便于统计和查询每个进度材料的使用量。"));
    note->setWordWrap(true);
    // The number and the name take rows 0 and 1; the note follows in row 2, the empty row 3 takes
    // the spare height, and the buttons end up at the bottom in row 4.
    sf->addWidget(note, 2, 0, 1, 2);
    sf->setRowStretch(3, 1);
    sf->addLayout(buttonRow(Stages), 4, 0, 1, 2);
    stageBody->addLayout(sf, 1);
    stages->addLayout(stageBody, 1);

    // The sites fill the left column over both rows. Contractors and persons share the upper
    // right, and the stages run below them across both columns.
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

    // Tab (and Enter) runs area by area as the form reads: each list, its inputs down the first
    // column and then the second (a date box before its picker), its buttons.
    std::vector<QWidget*> order = {m_lists[Sites]->grid()};
    // Text1(0) and Text1(5) are left out, as the number is locked and the floors are hidden.
    for (const char* name : {"Text1(1)", "Text1(7)", "Text1(8)", "Text1(9)", "TxtRq(0)", "DTP(0)", "TxtRq(1)",
                             "DTP(1)", "Text1(10)", "Text1(13)", "Text1(14)", "Text1(15)", "Text1(16)"})
        order.push_back(findChild<QWidget*>(QString::fromUtf8(name)));
    order.insert(order.end(), m_buttons[Sites].begin(), m_buttons[Sites].end());
    for (List l : {Contractors, Pickups, Stages}) {
        order.push_back(m_lists[l]->grid());
        order.push_back(box(l, kName[l]));
        order.insert(order.end(), m_buttons[l].begin(), m_buttons[l].end());
    }
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

SiteRegisterForm::~SiteRegisterForm() {
    // Also cleared in done; this covers a form destroyed without being closed that way.
    app().czmmOk = false;
}

int SiteRegisterForm::editMode(List l) const {
    return m_lists[l]->mode();
}

// Accepting and rejecting a dialog both end in done, so the flag is cleared however the form is
// closed.
void SiteRegisterForm::done(int r) {
    app().czmmOk = false;
    QDialog::done(r);
}

// Filtering does not swallow the key: when "b" is pressed after "a", the list shows the sites
// beginning with "a" and the box then takes the "b".
bool SiteRegisterForm::eventFilter(QObject* watched, QEvent* e) {
    // The list follows the name being typed: the sites that begin with what the box held
    // before the key.
    if (watched == siteName() && e->type() == QEvent::KeyPress && siteName()->isEnabled())
        filterSites(siteName()->text());
    // Enter on a list's record chooses it as a click does, so the lists work from the keyboard;
    // elsewhere Enter moves on.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        for (MasterRegisterList* list : m_lists) {
            FlexGrid* g = list->grid();
            if (watched != g || (key != Qt::Key_Return && key != Qt::Key_Enter)) continue;
            // Row 0 is the title and a row with an empty first cell holds no record, so there
            // Enter is passed on instead of choosing.
            if (g->row() < 1 || g->textMatrix(g->row(), 0).isEmpty()) break;
            list->choose(g->row());
            // Taken as handled, so the same Enter does not also move the focus on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void SiteRegisterForm::LoadGdList() {
    bool ok = false;
    QString err;
    const QList<Site> rows = SiteStore::sites(&ok, &err);
    m_lists[Sites]->load(siteColumns().rows(rows));
    FlexGrid* g = m_lists[Sites]->grid();
    // Keeps the title and one empty row, so that row 1 exists for the current cell set below.
    if (rows.isEmpty()) g->setRows(2);
    m_lists[Contractors]->grid()->setEnabled(!rows.isEmpty());
    m_lists[Sites]->clearEntry();
    box(Sites, kNo[Sites])->clear();
    // The chosen site's row stays current, so that refreshing after a save shows it again.
    const int current = m_lists[Sites]->rowOf(m_curGdBh);
    // When m_curGdBh is not in the list, as at the start or after its site was deleted, the first
    // row becomes current instead.
    g->setCurrentCell(current > 0 ? current : 1, 0);
    if (!ok) Prompt::failure(QStringLiteral("读取数据出现错误！"), err);
}

void SiteRegisterForm::filterSites(const QString& prefix) {
    bool ok = false;
    QString err;
    // Only the rows are exchanged. LoadGdList would empty the boxes, and with them the name being
    // typed.
    m_lists[Sites]->showRows(siteColumns().rows(SiteStore::sitesNamed(prefix, &ok, &err)));
}

void SiteRegisterForm::showAllSites() {
    bool ok = false;
    QString err;
    const QList<Site> rows = SiteStore::sites(&ok, &err);
    // If the reading fails, the rows on show stay, rather than giving way to an empty list.
    if (ok) m_lists[Sites]->showRows(siteColumns().rows(rows));
}

// Empties the lists, modes and boxes under a site but leaves m_curGdBh and m_curCbsBh alone;
// setting those is up to the caller.
void SiteRegisterForm::clearDependents() {
    for (int l : {Contractors, Pickups, Stages}) {
        m_lists[l]->reset();
        m_lists[l]->setMode(MasterRegisterList::None);
        m_lists[l]->clearEntry();
    }
    // The person's name is not marked as cleared for the next entry, so clearEntry leaves it and
    // it is emptied here.
    box(Pickups, kName[Pickups])->clear();
}

// Reads by m_curGdBh, which must be set first, and enables the grid again after LoadGdList
// disabled it for want of sites.
void SiteRegisterForm::loadContractors() {
    m_lists[Contractors]->load(namedColumns(Contractors).rows(SiteStore::contractors(m_curGdBh)));
    m_lists[Contractors]->grid()->setEnabled(true);
}

// Needs both the site and the contractor number to be current.
void SiteRegisterForm::loadPickups() {
    m_lists[Pickups]->load(namedColumns(Pickups).rows(SiteStore::pickupPersons(m_curGdBh, m_curCbsBh)));
    m_lists[Pickups]->grid()->setEnabled(true);
}

void SiteRegisterForm::loadStages() {
    m_lists[Stages]->load(namedColumns(Stages).rows(SiteStore::stages(m_curGdBh)));
    m_lists[Stages]->grid()->setEnabled(true);
}

void SiteRegisterForm::siteShown() {
    // The order matters: what belonged to the former site goes first, then the new number is
    // taken, and only then are the lists that query by it loaded. The persons stay empty until a
    // contractor is chosen.
    clearDependents();
    m_curGdBh = registerNumber(m_lists[Sites]->text(kNo[Sites]));
    loadContractors();
    loadStages();
    m_lists[Sites]->apply(kAllOn);
}

void SiteRegisterForm::contractorShown() {
    m_curCbsBh = registerNumber(m_lists[Contractors]->text(kNo[Contractors]));
    box(Pickups, kNo[Pickups])->clear();
    box(Pickups, kName[Pickups])->clear();
    // Ends an entry begun under the former contractor; otherwise 保存 could store that person under
    // the one now shown.
    m_lists[Pickups]->setMode(MasterRegisterList::None);
    loadPickups();
}

// For showing a site from code. It ends in siteShown just as the chosen callback does after a
// click, so both ways load the same lists.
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

// Nothing hangs under a person, so filling the inputs is enough; the same goes for a stage.
void SiteRegisterForm::ShowThr(int row) {
    m_lists[Pickups]->show(row);
}

void SiteRegisterForm::ShowJd(int row) {
    m_lists[Stages]->show(row);
}

// Row 0 is the title, so only a row above 0 counts as found. A site missing from the rows, for
// instance filtered out by a typed name, keeps its number, and its contractors and stages are
// reloaded by that number without touching the site's inputs.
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

// A contractor no longer in the list leaves the persons as they are.
void SiteRegisterForm::reshowContractor() {
    const int row = m_lists[Contractors]->rowOf(m_curCbsBh);
    if (row > 0) ShowCbs(row);
}

void SiteRegisterForm::siteDelete() {
    const QString name = siteName()->text().trimmed();
    const QString noText = m_lists[Sites]->text(kNo[Sites]);
    const int no = registerNumber(noText);
    // Only a site shown in the inputs, as it is stored, can be deleted.
    if (name.isEmpty() || noText.trimmed().isEmpty() || !SiteStore::siteExists(no)) return;
    // The password comes before the question, and refusing either ends here with nothing changed.
    if (!AskOperationPassword(Operation::DeleteSite)) return;
    if (!Prompt::question(
            QStringLiteral("您将删除该工地在本软件上的所有信息，删除后将不可恢复，请慎用，您确定要删除吗？")))
        return;
    DeleteGd(name, no);
    // The store is asked whether the site is really gone. If 7 was deleted the number becomes 0
    // and the lists below are emptied; if 7 is still there it stays chosen. This has to precede
    // LoadGdList, which picks the current row by this number.
    if (!SiteStore::siteExists(m_curGdBh)) m_curGdBh = 0;
    LoadGdList();
    if (m_curGdBh == 0) {
        clearDependents();
        // A contractor number must not outlive its site, or listDelete would take it for a chosen
        // contractor.
        m_curCbsBh = 0;
    }
    m_lists[Sites]->setMode(MasterRegisterList::None);
    // Off until a site is chosen again, when siteShown switches all three buttons on.
    m_lists[Sites]->apply({{}, {DeleteRole}});
}

void SiteRegisterForm::listDelete(List l) {
    // Persons are stored under site and contractor, so they need both numbers; contractors and
    // stages need the site only. An empty number box means that no record is shown, and then
    // nothing happens.
    if (m_curGdBh <= 0 || (l == Pickups && m_curCbsBh <= 0) || m_lists[l]->text(kNo[l]).trimmed().isEmpty())
        return;
    m_lists[l]->remove();
}

void SiteRegisterForm::reject() {
    // Once closing is allowed, QDialog::reject goes on to done, which clears czmmOk.
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}
