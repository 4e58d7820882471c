// The master-data forms (site register, material catalogue, name lists, receipt flow) in the
// states a user works them in, over rows of the kind a working site keeps.
#include "MasterData.h"

#include "common/FlexGrid.h"
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "core/masterdata/CatalogueStore.h"
#include "core/masterdata/NameListStore.h"
#include "core/masterdata/SiteStore.h"
#include "masterdata/FlowSettingForm.h"
#include "masterdata/MaterialCatalogueForm.h"
#include "masterdata/NameRegisterForm.h"
#include "masterdata/SiteRegisterForm.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Stores sample sites, contractors, pick-up persons, stages, warehouses, stock and departments,
// then works the master-data forms as a user would and has a picture saved at each state. The
// sites go in first because the contractors, pick-up persons and stages are added under site 1.
// The small helpers find grids, buttons and toolbar actions by object name and click or trigger
// them; buttons and actions that cannot be used are reported through the problem hook. Each form
// lives in its own block and is gone before the next opens.
void writeMasterSamples(const Screens::Hooks& hooks) {
    // Reports a refused row and nothing more; the seeding goes on, so one failure does not cost
    // the pictures that follow.
    auto check = [&hooks](const StoreOutcome& r, const char* what) {
        if (!r.ok) hooks.problem(QStringLiteral("seeding %1: %2").arg(QString::fromUtf8(what), r.message));
    };
    const struct {
        const char *name, *structure, *address, *start, *end;
        double area, budget;
    } sites[] = {
        {"城南花园二期工程", "框架剪力墙", "城南新区纬三路18号", "2014-03-01", "2015-06-30", 18650.5,
         42600000},
        {"滨江路综合楼", "框架结构", "滨江路与解放路交叉口", "2014-05-12", "2015-10-31", 9200, 21850000},
        {"实验小学教学楼", "砖混结构", "文昌路66号", "2014-06-20", "2015-01-15", 4380, 6300000},
    };
    for (const auto& d : sites) {
        SiteStore::Site s;
        // Asked for inside the loop, after the site before it has been stored, so that the next
        // number takes that site into account. The loops below ask for their numbers in the same
        // way.
        s.no = SiteStore::nextSiteNo();
        s.name = QString::fromUtf8(d.name);
        s.structure = QString::fromUtf8(d.structure);
        s.address = QString::fromUtf8(d.address);
        // The dates are plain ASCII, so Latin-1 is enough; the Chinese texts are UTF-8 and would
        // be garbled by it.
        s.startDate = QString::fromLatin1(d.start);
        s.endDate = QString::fromLatin1(d.end);
        s.area = Num::Decimal::of(d.area);
        s.budget = Num::Decimal::of(d.budget);
        // The four shares 0.55, 0.25, 0.08 and 0.12 add up to 1, so the parts make up the whole
        // budget. The school's 6300000 splits into 3465000, 1575000, 504000 and 756000. Change one
        // share and another has to give way.
        s.materialBudget = Num::Decimal::of(d.budget * 0.55);
        s.labourBudget = Num::Decimal::of(d.budget * 0.25);
        s.machineBudget = Num::Decimal::of(d.budget * 0.08);
        s.otherBudget = Num::Decimal::of(d.budget * 0.12);
        check(SiteStore::addSite(s), "site");
    }
    for (const char* c : {"江苏宏建建筑劳务有限公司", "南通三建第五项目部", "城南水电安装队"})
        check(SiteStore::addContractor(1, SiteStore::nextContractorNo(1), QString::fromUtf8(c)),
              "contractor");
    // The pick-up persons go under site 1 and contractor 1, so the contractors must be stored
    // before them.
    for (const char* p : {"王建国", "李明", "赵志强"})
        check(SiteStore::addPickup(1, 1, SiteStore::nextPickupNo(1, 1), QString::fromUtf8(p)),
              "pick-up person");
    for (const char* j : {"基础工程", "主体结构", "砌体工程", "装饰装修", "水电安装"})
        check(SiteStore::addStage(1, SiteStore::nextStageNo(1), QString::fromUtf8(j)), "stage");
    // The stock update below spreads its items over warehouse numbers 1 to 3 with 1 + no % 3: item
    // 1 gets 2, item 2 gets 3, item 3 gets 1. Keep three warehouses here, or change that formula
    // as well.
    for (const char* w : {"一号库房", "二号库房", "城南工地仓库"})
        check(CatalogueStore::addWarehouse(CatalogueStore::nextWarehouseNo(), QString::fromUtf8(w)),
              "warehouse");
    // Opening stock and price on the first items, as a site that has been working keeps them.
    for (int no = 1; no <= 12; ++no)
        if (!Sql::exec(QStringLiteral(
                           "UPDATE 材料规格表 SET 数量 = ?, 库房编号 = ?, 单位平均价格 = ? WHERE 编号 = ?"),
                       {no * 37.5, 1 + no % 3, 12.5 * no, no}))
            hooks.problem(QStringLiteral("seeding item %1").arg(no));
    for (const char* d : {"项目部", "木工班", "钢筋班", "泥工班", "水电班", "架子工班"})
        check(NameListStore::add(NameListStore::departments(),
                                 NameListStore::nextNo(NameListStore::departments()), QString::fromUtf8(d),
                                 QStringLiteral("部门")),
              "department");
}

FlexGrid* grid(QWidget* form, const QString& name) {
    // Gives null when the form has no grid of that name; chooseRow then does nothing.
    return form->findChild<FlexGrid*>(name);
}

// A click on a grid's row, as the form hears it.
void chooseRow(QWidget* form, const QString& gridName, int row) {
    if (FlexGrid* g = grid(form, gridName)) {
        // Setting the current cell does not send cellClicked, which Qt sends for a real mouse
        // click, so the signal is sent by hand as well.
        g->setCurrentCell(row, 1);
        emit g->cellClicked(row, 1);
    }
}

void pressButton(QWidget* form, const QString& name, const Screens::Hooks& hooks) {
    // click() on a disabled button would do nothing, so that case is reported together with a
    // missing button rather than leading to a picture of the wrong state.
    if (auto* b = form->findChild<QPushButton*>(name); b && b->isEnabled())
        b->click();
    else
        hooks.problem(QStringLiteral("%1: no button %2 to press").arg(form->objectName(), name));
}

void triggerAction(QWidget* form, const QString& bar, const QString& caption, const Screens::Hooks& hooks) {
    auto* toolbar = form->findChild<QToolBar*>(bar);
    // Only actions owned directly by this toolbar count. Both names are object names, and the same
    // caption, such as 添加, is looked up on several toolbars of one form.
    QAction* a = toolbar ? toolbar->findChild<QAction*>(caption, Qt::FindDirectChildrenOnly) : nullptr;
    if (a && a->isEnabled())
        a->trigger();
    else
        hooks.problem(QStringLiteral("%1: no action %2 %3").arg(form->objectName(), bar, caption));
}

void sayFocus(QWidget* form, const Screens::Hooks& hooks) {
    // The focus widget belongs to the whole application and may sit in another window, or be null;
    // only one inside this form is named.
    QWidget* f = QApplication::focusWidget();
    hooks.say(QStringLiteral("  focus: ") +
              (f && f->window() == form ? f->objectName() : QStringLiteral("(none)")));
}

void show(QWidget* form, const QString& file, const Screens::Hooks& hooks) {
    form->show();
    hooks.save(form, file);
}

} // namespace

namespace Screens {

void shootMasterData(QWidget* parent, const Hooks& hooks) {
    writeMasterSamples(hooks);

    {
        SiteRegisterForm form(parent);
        show(&form, QStringLiteral("50-site"), hooks);
        chooseRow(&form, QStringLiteral("Fgd1(0)"), 1);
        hooks.save(&form, QStringLiteral("50-site-chosen"));
        // The second grid's row is chosen while the first grid keeps its choice from above, so the
        // order of the two calls matters.
        chooseRow(&form, QStringLiteral("Fgd1(1)"), 1);
        hooks.save(&form, QStringLiteral("50-site-contractor"));
        // Logged before and after the button is pressed, so the log shows where the press moves
        // the cursor.
        sayFocus(&form, hooks);
        pressButton(&form, QStringLiteral("Command1(0)"), hooks);
        hooks.save(&form, QStringLiteral("50-site-添加"));
        sayFocus(&form, hooks);
    }
    {
        MaterialCatalogueForm form(parent);
        auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        // The index t ties a tab to its grid and its toolbar, so both arrays must keep the order
        // of the tabs in SSTab1.
        const QString grids[3] = {QStringLiteral("MSFKF"), QStringLiteral("MSFPM"), QStringLiteral("MSFSL")};
        const QString bars[3] = {QStringLiteral("TobarKF"), QStringLiteral("TobarPM"),
                                 QStringLiteral("TobarSL")};
        form.show();
        for (int t = 0; t < 3; ++t) {
            // The tab is brought to the front first, so that the row and the button are used on a
            // visible page, as a user would.
            tabs->setCurrentIndex(t);
            chooseRow(&form, grids[t], 2);
            hooks.save(&form, QStringLiteral("51-catalogue-tab%1").arg(t));
            triggerAction(&form, bars[t], QStringLiteral("添加"), hooks);
            hooks.save(&form, QStringLiteral("51-catalogue-tab%1-添加").arg(t));
            sayFocus(&form, hooks);
        }
    }
    {
        DepartmentForm form(parent);
        show(&form, QStringLiteral("52-departments"), hooks);
        pressButton(&form, QStringLiteral("Cmd(0)"), hooks);
        hooks.save(&form, QStringLiteral("52-departments-添加"));
        sayFocus(&form, hooks);
    }
    // One form class serves several lists; the kind given to it also goes into the file name,
    // which keeps the two pictures apart.
    for (const QString& kind : {QStringLiteral("入帐"), QStringLiteral("其它支出")}) {
        CategoryForm form(kind, parent);
        show(&form, QStringLiteral("53-categories-") + kind, hooks);
    }
    {
        FlowSettingForm form(parent);
        show(&form, QStringLiteral("54-flow"), hooks);
    }
}

} // namespace Screens
