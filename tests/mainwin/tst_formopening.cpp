/*
 * Exercises how the main window opens forms under a user's rights: which forms open, which tabs
 * and tree nodes they show, and which values and captions they receive. Each test builds a TestEnv
 * first, then registers fake forms where it needs them, creates the MainWindow and signs in with
 * chosen right numbers. A form is opened through a menu action, a tool button, a drop entry or by
 * name, while a scripted step in env.dialogs takes the place of the user and answers the dialog.
 * The steps copy what they see into local lists, and the checks read those lists,
 * env.dialogs.shownNames and env.prompts afterwards.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppContext.h"
#include "dialogs/RegisteredForms.h"
#include "documents/FormRegistry.h"
#include "mainwin/FormOpener.h"
#include "mainwin/MainWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <vector>

namespace {

// A stand-in for a form of another area: an optional tab control, and what the form saw of
// the variant it was created with.
FormRegistry::VariantFactory fakeForm(const QString& tabControl = {}, int tabs = 0) {
    // Both arguments are captured by value because the registry calls the factory long after
    // fakeForm has returned.
    return [tabControl, tabs](QWidget* parent, const FormVariant& variant) -> QDialog* {
        auto* d = new QDialog(parent);
        // Gives the dialog a caption of its own, so a test that expects another title proves that
        // the opener replaced this one.
        d->setWindowTitle(QStringLiteral("own caption"));
        // The variant is copied into properties while the dialog is being built. A value handed
        // over only after creation would therefore not show up here, which is what
        // callerValuesAndCaptions relies on.
        d->setProperty("itemKindAtLoad", variant.itemKind);
        d->setProperty("reportKindAtLoad", variant.contractReportKind);
        if (!tabControl.isEmpty()) {
            auto* t = new QTabWidget(d);
            t->setObjectName(tabControl);
            for (int i = 0; i < tabs; ++i)
                t->addTab(new QWidget, QString::number(i));
        }
        return d;
    };
}

// The payment report's controls as the menu sets them.
QDialog* paymentReport(QWidget* parent) {
    auto* d = new QDialog(parent);
    auto* staff = new QRadioButton(QStringLiteral("员工"), d);
    staff->setObjectName(QStringLiteral("Option1"));
    auto* supplier = new QRadioButton(QStringLiteral("供应商"), d);
    supplier->setObjectName(QStringLiteral("Option2"));
    // The report starts in supplier mode, so the staff menu item has to switch it; the two buttons
    // share a parent and are therefore exclusive.
    supplier->setChecked(true);
    auto* combo = new QComboBox(d);
    combo->setObjectName(QStringLiteral("Combo1"));
    auto* label = new QLabel(d);
    label->setObjectName(QStringLiteral("Label1(0)"));
    // QRadioButton emits clicked for a click by the user or by click(), not for setChecked(). The
    // counter thus tells a real click from a silent change of state. An unset property reads as 0,
    // so counting needs no initial value.
    QObject::connect(staff, &QRadioButton::clicked, d,
                     [d] { d->setProperty("staffClicks", d->property("staffClicks").toInt() + 1); });
    QObject::connect(supplier, &QRadioButton::clicked, d,
                     [d] { d->setProperty("supplierClicks", d->property("supplierClicks").toInt() + 1); });
    return d;
}

// What a shown form looked like.
struct Seen {
    QString name;
    QString title;
    QList<int> visibleTabs;
    // Stays -1 for a form without a tab control, which no real tab index can equal.
    int currentTab = -1;
    QString itemKind;
    int reportKind = 0;
};

// The step keeps a reference to the vector, so the vector must still exist when the dialog is
// shown. Each run appends one entry, so the entries stand in the order in which the forms were
// shown.
DialogScript::Step record(std::vector<Seen>& seen) {
    return [&seen](QDialog* d) {
        Seen s;
        s.name = d->objectName();
        s.title = d->windowTitle();
        // Searches by type, not by name, because the fake forms call their tab control either
        // SSTab or SSTab1.
        if (auto* t = d->findChild<QTabWidget*>()) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) s.visibleTabs << i;
            s.currentTab = t->currentIndex();
        }
        s.itemKind = d->property("itemKindAtLoad").toString();
        s.reportKind = d->property("reportKindAtLoad").toInt();
        seen.push_back(s);
        return int(QDialog::Accepted);
    };
}

// Registers the fake forms for as long as the object lives. Tests declare it before the
// MainWindow, so the window finds them registered. A tab count must exceed the highest index a
// test expects: the contract form needs 8 tabs because HTJS selects tab 7.
struct Forms {
    FormRegistry::Scoped supplier{QStringLiteral("供应商管理"), fakeForm(QStringLiteral("SSTab"), 5)};
    FormRegistry::Scoped contract{QStringLiteral("分包合同管理"), fakeForm(QStringLiteral("SSTab1"), 8)};
    FormRegistry::Scoped catalogue{QStringLiteral("原材料参数设置"), fakeForm(QStringLiteral("SSTab1"), 3)};
    FormRegistry::Scoped attendance{QStringLiteral("员工考勤管理"), fakeForm(QStringLiteral("SSTab1"), 3)};
    FormRegistry::Scoped items{QStringLiteral("支出项目登记"), fakeForm()};
    FormRegistry::Scoped expenses{QStringLiteral("其它支出明细报表"), fakeForm()};
    FormRegistry::Scoped contracts{QStringLiteral("合同报表"), fakeForm()};
    FormRegistry::Scoped payments{QStringLiteral("付款记录报表"), paymentReport};
    FormRegistry::Scoped passwords{QStringLiteral("重要功能操作密码设置"), fakeForm()};
    FormRegistry::Scoped receipt{QStringLiteral("建材入库登记"), fakeForm()};
};

// The same rights string goes to the environment and to the window, so that the signed-in user and
// the menus agree. It may be called again on the same window to change the rights, as
// toolbarSelectsTheLastAllowedTab does.
void signInWith(TestEnv& env, MainWindow& w, const QList<int>& rights) {
    const QString r = rightsWith(rights);
    env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), r);
    w.completeSignIn(r);
}

} // namespace

class TstFormOpening : public QObject {
    Q_OBJECT

private slots:
    // The menu's tab range alone decides which tabs show, and the item's tab is selected.
    void menuItemsShowTheirTabs_data() {
        // The rights column holds right numbers counted from 1, while tabs and current hold tab
        // indexes counted from 0.
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<int>>("tabs");
        QTest::addColumn<int>("current");
        QTest::newRow("payment only: payment tab alone")
            << QList<int>{56} << "mnu_gysfk" << QList<int>{3} << 3;
        // Right 56 is held as well, yet tab 3 stays hidden: it belongs to the range of mnu_gysfk,
        // not to that of GYSDJ. The next row opens the same form with the same rights and gets tab
        // 3 alone.
        QTest::newRow("registration without 30") << QList<int>{27, 56} << "GYSDJ" << QList<int>{0} << 0;
        QTest::newRow("payment with registration") << QList<int>{27, 56} << "mnu_gysfk" << QList<int>{3} << 3;
        QTest::newRow("registration and price") << QList<int>{27, 29} << "GYSJG" << QList<int>{0, 2} << 2;
        QTest::newRow("contract settlement shows every allowed tab")
            << QList<int>{15, 17, 22, 57} << "HTJS" << QList<int>{0, 2, 7} << 7;
        QTest::newRow("contract payment shows only its tab")
            << QList<int>{15, 16, 17, 18, 19, 20, 21, 22, 57} << "mnu_fbsfk" << QList<int>{6} << 6;
        QTest::newRow("attendance summary")
            << QList<int>{95, 96, 97} << "mnu_YGKqYHz" << QList<int>{0, 1, 2} << 1;
        // A single right shows all three tabs here, unlike the forms above, where the rights held
        // narrow the tabs down.
        QTest::newRow("catalogue keeps all its tabs") << QList<int>{26} << "clsz" << QList<int>{0, 1, 2} << 0;
    }
    void menuItemsShowTheirTabs() {
        QFETCH(QList<int>, rights);
        QFETCH(QString, item);
        QFETCH(QList<int>, tabs);
        QFETCH(int, current);
        TestEnv env;
        Forms forms;
        MainWindow w;
        signInWith(env, w, rights);
        std::vector<Seen> seen;
        env.dialogs.then(record(seen));
        QVERIFY(w.menuAction(item)->isVisible());
        w.menuAction(item)->trigger();
        // Comes before the indexing below, since QCOMPARE leaves the test on failure and seen[0]
        // would not exist if no form had opened.
        QCOMPARE(int(seen.size()), 1);
        QCOMPARE(seen[0].visibleTabs, tabs);
        QCOMPARE(seen[0].currentTab, current);
    }

    // A form's function tree lists only what opens from it: the functions of the tabs shown.
    void treeListsTheShownTabs_data() {
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("nodes");
        QTest::newRow("supplier payments alone")
            << QList<int>{56} << "mnu_gysfk" << QStringList{"供应商付款登记"};
        QTest::newRow("supplier registration and prices")
            << QList<int>{27, 29} << "GYSJG" << QStringList{"供应商信息登记", "供应商原材料价格设置"};
        QTest::newRow("contract payments alone")
            << QList<int>{15, 16, 17, 18, 19, 20, 21, 22, 57} << "mnu_fbsfk" << QStringList{"合同付款登记"};
        QTest::newRow("catalogue keeps all")
            << QList<int>{26} << "clsz" << QStringList{"库房设置", "材料品名设置", "材料信息维护"};
    }
    void treeListsTheShownTabs() {
        QFETCH(QList<int>, rights);
        QFETCH(QString, item);
        QFETCH(QStringList, nodes);
        // No fake forms are registered here, because they have no tree; the forms come from the
        // registry as it stands.
        TestEnv env;
        MainWindow w;
        signInWith(env, w, rights);
        QStringList shown;
        env.dialogs.then([&](QDialog* d) {
            auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("Tree"));
            // The functions are the children of the first top-level item. If the form has no tree
            // the loop does not run, and the comparison below fails on an empty list instead of
            // the step crashing.
            for (int i = 0; tree && i < tree->topLevelItem(0)->childCount(); ++i)
                if (!tree->topLevelItem(0)->child(i)->isHidden())
                    shown << tree->topLevelItem(0)->child(i)->text(0);
            return int(QDialog::Rejected);
        });
        w.menuAction(item)->trigger();
        QCOMPARE(shown, nodes);
    }

    void toolbarSelectsTheLastAllowedTab() {
        TestEnv env;
        Forms forms;
        MainWindow w;
        signInWith(env, w, {27, 29, 56});
        std::vector<Seen> seen;
        // Two steps are queued and used in turn: the first answers tool button 13, the second tool
        // button 6.
        env.dialogs.then(record(seen)).then(record(seen));
        w.runToolButton(13);
        QCOMPARE(seen[0].visibleTabs, (QList<int>{0, 2}));
        // Rights 27 and 29 give tabs 0 and 2, and the button selects the higher one. Right 56 adds
        // nothing, because tab 3 is outside the button's range.
        QCOMPARE(seen[0].currentTab, 2);
        QCOMPARE(app().lastAllowedTab, 2);
        // The attendance button selects no tab; a hidden current tab gives way to a shown one.
        signInWith(env, w, {96, 97});
        w.runToolButton(6);
        QCOMPARE(seen[1].visibleTabs, (QList<int>{1, 2}));
        // A new tab control stands on tab 0. Without right 95 that tab is hidden, so the selection
        // has to move to 1, the first one shown.
        QCOMPARE(seen[1].currentTab, 1);
    }

    // No path reaches a form whose right the user lacks: not the hidden menu item, not the
    // toolbar, not another form's "增加" button.
    void missingRightClosesEveryPath() {
        TestEnv env;
        Forms forms;
        MainWindow w;
        signInWith(env, w, {33, 68});
        QVERIFY(!w.menuAction(QStringLiteral("GYSDJ"))->isVisible());
        QVERIFY(!w.toolAction(13)->isVisible());
        // Triggers the action although it is hidden, so the opener itself has to refuse; hiding
        // the item is not the only barrier.
        w.menuAction(QStringLiteral("GYSDJ"))->trigger();
        w.runToolButton(13);
        w.runDropEntry(QStringLiteral("dcrk"));
        QCOMPARE(OpenRegisteredForm(QStringLiteral("供应商管理")), kFormRefused);
        QCOMPARE(OpenRegisteredForm(QStringLiteral("建材入库登记")), kFormRefused);
        // Naming a menu item and a tab in the options does not stand in for the right that the
        // item needs.
        QCOMPARE(OpenRegisteredForm(QStringLiteral("供应商管理"), {QStringLiteral("mnu_gysfk"), 3, {}}),
                 kFormRefused);
        QVERIFY(env.dialogs.shownNames.isEmpty());
        // One refusal for each of the six attempts: menu item, tool button, drop entry and three
        // calls by name. An attempt that was dropped silently would make the count fall short.
        QCOMPARE(env.prompts.texts(), QStringList(6, FormOpener::refusedText()));
    }

    // A form that only other forms show opens by name only for a user who may open one of them
    // (on the tab that shows it); the sign-in form's password change opens by no name.
    void formsShownByOtherFormsNeedTheirRight_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("opens");
        // Puts the form name and the reason into the row's tag, so that several rows for one form
        // stay distinct in the test output.
        const auto row = [](const char* form, QList<int> rights, bool opens, const char* why) {
            QTest::addRow("%s %s", form, why) << QString::fromUtf8(form) << rights << opens;
        };
        row("零星材料出库登记", {}, false, "without a right");
        // Numbers 35 and 37 lie on either side of 36, so a right read one position off would open
        // the form here.
        row("零星材料出库登记", {35, 37}, false, "with the neighbours' rights");
        row("零星材料出库登记", {36}, true, "with the issue's right");
        row("租赁材料登记", {}, false, "without a right");
        row("租赁材料登记", {40}, true, "with the rental's right");
        row("FrmCbDb", {}, false, "without a right");
        row("FrmCbDb", {91}, true, "with the cost statistics' right");
        row("原材料库存明细", {}, false, "without a right");
        // This form has two ways in, and either right is enough by itself: 100 in this row, 43 in
        // the next.
        row("原材料库存明细", {100}, true, "with the site summary's right");
        row("原材料库存明细", {43}, true, "with the lending query's right");
        row("结算查询", {27}, false, "with the supplier register only");
        row("结算查询", {31}, true, "with the settlement tab");
        row("密码修改", {}, false, "without a right");
        // The list includes 31, 36, 40, 43, 91 and 100, which open the other forms of this table,
        // and still does not open this one.
        row("密码修改", {1, 2, 3, 4, 5, 6, 7, 8, 27, 31, 36, 40, 43, 47, 91, 100}, false, "with many rights");
    }
    void formsShownByOtherFormsNeedTheirRight() {
        QFETCH(QString, form);
        QFETCH(QList<int>, rights);
        QFETCH(bool, opens);
        TestEnv env;
        // Takes the place of whichever form the row names, so only the rights decide the outcome
        // and not what the real form needs to load.
        const FormRegistry::Scoped standIn(form, fakeForm());
        MainWindow w;
        QString r = rightsWith({});
        // Right number id sits at position id - 1 of the string: right 36 sets r[35].
        for (int id : rights)
            r[id - 1] = QLatin1Char('1');
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), r);
        w.completeSignIn(r);
        // Queued for every row, but used only where the form opens; a refused call shows no
        // dialog.
        env.dialogs.then([](QDialog*) { return int(QDialog::Accepted); });
        QCOMPARE(MayOpenForm(form), opens);
        QCOMPARE(OpenRegisteredForm(form), opens ? int(QDialog::Accepted) : kFormRefused);
        QCOMPARE(env.dialogs.shownNames, opens ? QStringList{form} : QStringList());
        // A refused row runs both MayOpenForm and OpenRegisteredForm yet expects a single prompt,
        // so the question alone must stay silent.
        QCOMPARE(env.prompts.texts(), opens ? QStringList() : QStringList{FormOpener::refusedText()});
    }

    // Without any right, no registered form opens by name.
    void noRightOpensNoFormByName() {
        TestEnv env;
        MainWindow w;
        signInWith(env, w, {});
        // Takes the names from the registry instead of a fixed list, so a newly registered form is
        // covered without a change here.
        const QStringList names = FormRegistry::instance().names();
        for (const QString& name : names) {
            QVERIFY2(!MayOpenForm(name), qPrintable(name));
            QCOMPARE(OpenRegisteredForm(name), kFormRefused);
        }
        QVERIFY(env.dialogs.shownNames.isEmpty());
        QCOMPARE(env.prompts.texts(), QStringList(names.size(), FormOpener::refusedText()));
    }

    void openRegisteredFormFollowsTheRights() {
        TestEnv env;
        Forms forms;
        MainWindow w;
        signInWith(env, w, {56});
        std::vector<Seen> seen;
        env.dialogs.then(record(seen));
        // The payment item is the user's way in, so the payment tab alone shows.
        QCOMPARE(OpenRegisteredForm(QStringLiteral("供应商管理")), int(QDialog::Accepted));
        QCOMPARE(seen[0].visibleTabs, QList<int>{3});
        // A tab the tab rights do not show is not reached either.
        QCOMPARE(OpenRegisteredForm(QStringLiteral("供应商管理"), {{}, 0, {}}), kFormRefused);

        signInWith(env, w, {27, 28});
        // The refused call above showed no dialog and so used no step; this one answers the next
        // form that opens.
        env.dialogs.then(record(seen));
        bool prepared = false;
        OpenOptions add;
        add.tab = 1;
        // The callback receives the dialog from the opener. The flag shows that it ran for a form
        // that was allowed to open.
        add.prepare = [&prepared](QDialog*) { prepared = true; };
        QCOMPARE(OpenRegisteredForm(QStringLiteral("供应商管理"), add), int(QDialog::Accepted));
        QCOMPARE(seen[1].visibleTabs, (QList<int>{0, 1}));
        QCOMPARE(seen[1].currentTab, 1);
        QVERIFY(prepared);
    }

    // The dialogs' "增加" buttons reach the forms through the opener the main window installs,
    // under the same rights; with none installed they open nothing.
    void dialogsOpenThroughTheMainWindow() {
        TestEnv env;
        Forms forms;
        // Clears the installed opener. This has to happen before the MainWindow is created,
        // because the window installs its own.
        RegisteredForms::install({});
        QVERIFY(!RegisteredForms::mayOpen(QStringLiteral("供应商管理")));
        // Without an opener the answer is kFormMissing, not kFormRefused: no rights were examined.
        QCOMPARE(RegisteredForms::open(QStringLiteral("供应商管理")), kFormMissing);
        QVERIFY(env.dialogs.shownNames.isEmpty());

        MainWindow w;
        signInWith(env, w, {27, 28});
        std::vector<Seen> seen;
        env.dialogs.then(record(seen));
        QVERIFY(RegisteredForms::mayOpen(QStringLiteral("供应商管理"), 1));
        // The tab counts as well as the form: rights 27 and 28 cover tabs 0 and 1, so asking for
        // tab 3 is denied although the form itself may open.
        QVERIFY(!RegisteredForms::mayOpen(QStringLiteral("供应商管理"), 3));
        bool prepared = false;
        QCOMPARE(RegisteredForms::open(QStringLiteral("供应商管理"), 1,
                                       [&prepared](QDialog*) { prepared = true; }),
                 int(QDialog::Accepted));
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(seen[0].currentTab, 1);
        QVERIFY(prepared);
    }

    void unregisteredFormStaysDisabled() {
        TestEnv env;
        // Taken out for this test only: the stand-in puts the form back on leaving.
        const FormRegistry::Scoped standIn(QStringLiteral("采购计划管理"), FormRegistry::Factory{});
        FormRegistry::instance().remove(QStringLiteral("采购计划管理"));
        MainWindow w;
        // The user holds the item's right, so the item is visible; only the missing registration
        // can account for its being disabled.
        signInWith(env, w, {23});
        QAction* item = w.menuAction(QStringLiteral("mnu_JHdj"));
        QVERIFY(item->isVisible());
        QVERIFY(!item->isEnabled());
        QVERIFY(!w.toolAction(8)->isEnabled());
        // A missing form is reported apart from a refused one, with its own result and its own
        // prompt text.
        QCOMPARE(OpenRegisteredForm(QStringLiteral("采购计划管理")), kFormMissing);
        QCOMPARE(env.prompts.last(), FormOpener::missingText());
    }

    void administratorOnlyForm() {
        TestEnv env;
        Forms forms;
        {
            // The inner scope destroys this window before the administrator signs in, so the
            // second window starts fresh.
            MainWindow w;
            signInWith(env, w, {1, 2, 3, 4, 5, 6, 7, 8});
            QCOMPARE(OpenRegisteredForm(QStringLiteral("重要功能操作密码设置")), kFormRefused);
            w.menuAction(QStringLiteral("mnu_czmm"))->trigger();
            QVERIFY(env.dialogs.shownNames.isEmpty());
        }
        env.signInAdmin();
        MainWindow w;
        w.completeSignIn(QString());
        w.menuAction(QStringLiteral("mnu_czmm"))->trigger();
        // The list was empty at the end of the inner scope, so its single entry comes from the
        // administrator's menu item.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("重要功能操作密码设置")});
    }

    // The entry's variant reaches the form's constructor; captions are set after.
    void callerValuesAndCaptions_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("itemKind");
        QTest::addColumn<int>("reportKind");
        QTest::newRow("income categories") << "mnu_RzXm"
                                           << "收款类别登记"
                                           << "入帐" << 0;
        QTest::newRow("expense items") << "mnu_qtxm"
                                       << "其它支出科目登记"
                                       << "其它支出" << 0;
        QTest::newRow("income report") << "mnu_RzMx"
                                       << "收款明细报表"
                                       << "入帐" << 0;
        QTest::newRow("expense report") << "mnu_QtZcMx"
                                        << "其它支出明细报表"
                                        << "其它支出" << 0;
        // The contract reports are told apart by the number alone: 1 for variations and 5 for
        // settlements, with no item kind.
        QTest::newRow("contract variations") << "mnu_rptHtBgMx"
                                             << "合同变更明细报表"
                                             << "" << 1;
        QTest::newRow("contract settlements") << "mnu_rptHtJsMx"
                                              << "合同结算明细报表"
                                              << "" << 5;
    }
    void callerValuesAndCaptions() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, itemKind);
        QFETCH(int, reportKind);
        TestEnv env;
        Forms forms;
        MainWindow w;
        // One character for each right, so 117 ones grant rights 1 to 117 and no row can fail for
        // want of a right.
        w.completeSignIn(QString(117, QLatin1Char('1')));
        std::vector<Seen> seen;
        env.dialogs.then(record(seen));
        w.menuAction(item)->trigger();
        QCOMPARE(int(seen.size()), 1);
        QCOMPARE(seen[0].title, title);
        QCOMPARE(seen[0].itemKind, itemKind);
        QCOMPARE(seen[0].reportKind, reportKind);
    }

    void paymentReportModes() {
        TestEnv env;
        Forms forms;
        MainWindow w;
        w.completeSignIn(QString(117, QLatin1Char('1')));
        // A snapshot of the report's controls, taken while the dialog is open because the test
        // cannot read them after it closes.
        struct Mode {
            bool staffOn, supplierOn, staffShown, supplierShown, comboEnabled;
            QString label, title;
            int staffClicks;
        };
        QList<Mode> modes;
        auto capture = [&modes](QDialog* d) {
            auto* o1 = d->findChild<QRadioButton*>(QStringLiteral("Option1"));
            auto* o2 = d->findChild<QRadioButton*>(QStringLiteral("Option2"));
            // Uses isHidden(), which reports whether the button itself was hidden, whereas
            // isVisible() would also depend on the dialog being on screen.
            modes << Mode{o1->isChecked(),
                          o2->isChecked(),
                          !o1->isHidden(),
                          !o2->isHidden(),
                          d->findChild<QComboBox*>(QStringLiteral("Combo1"))->isEnabled(),
                          d->findChild<QLabel*>(QStringLiteral("Label1(0)"))->text(),
                          d->windowTitle(),
                          d->property("staffClicks").toInt()};
            return int(QDialog::Accepted);
        };
        // The order matches the two triggers below: modes[0] is the supplier report and modes[1]
        // the staff report.
        env.dialogs.then(capture).then(capture);
        w.menuAction(QStringLiteral("mnu_gysfkmx"))->trigger();
        w.menuAction(QStringLiteral("signTable"))->trigger();
        QCOMPARE(modes.size(), 2);
        QVERIFY(!modes[0].staffOn && modes[0].supplierOn && !modes[0].staffShown && modes[0].supplierShown);
        QVERIFY(!modes[0].comboEnabled);
        QCOMPARE(modes[0].label, QStringLiteral("供应商名称"));
        QCOMPARE(modes[0].title, QStringLiteral("供应商付款明细报表"));
        QVERIFY(modes[1].staffOn && !modes[1].supplierOn && modes[1].staffShown && !modes[1].supplierShown);
        QVERIFY(modes[1].comboEnabled);
        QCOMPARE(modes[1].label, QStringLiteral("姓名"));
        QCOMPARE(modes[1].title, QStringLiteral("员工工资明细报表"));
        // Exactly one click signal: the opener has to click the staff button once, since checking
        // it with setChecked() would leave the count at 0.
        QCOMPARE(modes[1].staffClicks, 1);
    }
};

// The moc include after this line is needed because a class with Q_OBJECT is defined in a source
// file and not in a header.
CORVANE_TEST(TstFormOpening)
#include "tst_formopening.moc"
