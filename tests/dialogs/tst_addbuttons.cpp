/*
 * Checks the add buttons of the material picker and the general chooser: when they show, which
 * form they open, and what the list holds afterwards. Plain dialogs are registered under the names
 * of the forms the buttons lead to, and the rights string decides what the user may open. Each
 * env.dialogs.then() callback plays the user in one dialog, in the order the dialogs open;
 * clicking add inside the first callback opens the second dialog, whose callback runs before that
 * click returns.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "PickerCallers.h"
#include "dialogs/CheckList.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormRegistry.h"
#include "mainwin/Rights.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// A register form as the registry creates it: its tab control and its own pick button.
FormRegistry::Factory standIn(const QString& tabControl, int tabs) {
    // Captures by value because the factory is called later, when the arguments of standIn() are
    // gone. With tabs at 0 the tab widget stays empty, which is enough for tests that do not look
    // at a tab.
    return [tabControl, tabs](QWidget* parent) -> QDialog* {
        auto* d = new QDialog(parent);
        auto* t = new QTabWidget(d);
        t->setObjectName(tabControl);
        for (int i = 0; i < tabs; ++i)
            t->addTab(new QWidget(t), QString::number(i));
        auto* b = new QPushButton(QStringLiteral("..."), d);
        b->setObjectName(QStringLiteral("CmdLoad"));
        return d;
    };
}

void signInWith(TestEnv& env, std::initializer_list<int> rights) {
    const QString r = rightsWith(rights);
    env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), r);
    Rights::apply(r);
}

// isHidden() reports a hide made on the button itself; isVisible() would also be false while the
// dialog is not on screen. The dialog must contain a CmdAdd.
bool addShown(QDialog* dlg) {
    return !dlg->findChild<QWidget*>(QStringLiteral("CmdAdd"))->isHidden();
}

} // namespace

class TstAddButtons : public QObject {
    Q_OBJECT

private slots:
    // "增加" opens the catalogue on its items tab with its own pick button hidden; what was
    // saved there is listed when it closes.
    void pickerAddsThroughTheCatalogue() {
        TestEnv env;
        FormRegistry::Scoped catalogue{QStringLiteral("原材料参数设置"),
                                       standIn(QStringLiteral("SSTab1"), 3)};
        clearTables({QStringLiteral("材料规格表")});
        CallerForm form({QStringLiteral("Combo1")});
        // -1 is no tab index, so the later check for 2 fails if the catalogue never opened.
        int tab = -1;
        bool pickButtonHidden = false;
        bool shown = false;
        QStringList after;
        env.dialogs.then([&](QDialog* dlg) {
            shown = addShown(dlg);
            clickButton(dlg, QStringLiteral("CmdAdd"));
            // Read after the click has returned, so the rows are those listed once the catalogue
            // closed. Column 2 holds the name compared below.
            CheckListModel* m = dlg->findChild<CheckListView*>(QStringLiteral("List"))->listModel();
            for (int r = 0; r < m->count(); ++r)
                after << m->text(r, 2);
            return int(QDialog::Rejected);
        });
        env.dialogs.then([&](QDialog* cat) {
            tab = cat->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex();
            pickButtonHidden = cat->findChild<QWidget*>(QStringLiteral("CmdLoad"))->isHidden();
            // The table was emptied before the pick, and this row is written while the catalogue
            // is open, so the picker can show it only by loading again.
            insertRows(QStringLiteral("材料规格表"),
                       {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名"),
                        QStringLiteral("规格")},
                       {{1, "大材", "新水泥", "P.O52.5"}});
            return int(QDialog::Accepted);
        });
        PickerCallers::pick(PickFor::BulkReceiptDetailReport, form);
        QCOMPARE(env.dialogs.shownNames,
                 (QStringList{QStringLiteral("批量选取"), QStringLiteral("原材料参数设置")}));
        QVERIFY(shown);
        QCOMPARE(tab, 2);
        QVERIFY(pickButtonHidden);
        QCOMPARE(after, QStringList{QStringLiteral("新水泥")});
    }

    // The buttons show only where the user may open the form they lead to.
    void shownOnlyWithTheRight_data() {
        QTest::addColumn<QString>("dialog"); // "picker" or a chooser mode
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("showAdd");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picker with the catalogue's right") << "picker" << QList<int>{26} << true << true;
        // Grants 27, 1 and 65, which open other forms in this table, so the row shows that having
        // some right is not enough.
        QTest::newRow("picker without it") << "picker" << QList<int>{27, 1, 65} << true << false;
        QTest::newRow("sites with the site register's right") << "4" << QList<int>{1} << true << true;
        QTest::newRow("sites without it") << "4" << QList<int>{26, 27} << true << false;
        QTest::newRow("bulk suppliers with supplier registration") << "1" << QList<int>{27} << true << true;
        QTest::newRow("supplier form reached only on another tab") << "1" << QList<int>{56} << true << false;
        QTest::newRow("bank accounts") << "0" << QList<int>{65} << true << true;
        QTest::newRow("bank accounts hidden by the caller") << "0" << QList<int>{65} << false << false;
        // Modes 3, 7 and 8 have no form behind the button, so rights do not hide it; the last row
        // shows that showAdd = false from the caller still does.
        QTest::newRow("every supplier: no form to open, shown") << "3" << QList<int>{27} << true << true;
        QTest::newRow("contractors: no form to open, shown") << "7" << QList<int>{1} << true << true;
        QTest::newRow("transport firms without any right") << "8" << QList<int>{} << true << true;
        QTest::newRow("every supplier hidden by the caller") << "3" << QList<int>{27} << false << false;
    }

    void shownOnlyWithTheRight() {
        QFETCH(QString, dialog);
        QFETCH(QList<int>, rights);
        QFETCH(bool, showAdd);
        QFETCH(bool, shown);
        TestEnv env;
        FormRegistry::Scoped catalogue{QStringLiteral("原材料参数设置"),
                                       standIn(QStringLiteral("SSTab1"), 3)};
        FormRegistry::Scoped sites{QStringLiteral("建筑工地参数设置"), standIn(QStringLiteral("x"), 0)};
        FormRegistry::Scoped suppliers{QStringLiteral("供应商管理"), standIn(QStringLiteral("SSTab"), 5)};
        FormRegistry::Scoped bank{QStringLiteral("银行帐管理"), standIn(QStringLiteral("SSTab1"), 3)};
        // Signs in with nothing granted; the row's rights go in afterwards through Rights::apply.
        const QString r = rightsWith({});
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), r);
        QString granted = r;
        // Right f sits at index f - 1: right 26 sets granted[25] to '1'. Numbers start at 1 and
        // must fit the string's length.
        for (int f : rights)
            granted[f - 1] = QLatin1Char('1');
        Rights::apply(granted);
        // Starts as the opposite of the expected value, so a dialog that never opens fails the
        // comparison.
        bool seen = !shown;
        env.dialogs.then([&](QDialog* dlg) {
            seen = addShown(dlg);
            return int(QDialog::Rejected);
        });
        if (dialog == QLatin1String("picker")) {
            CallerForm form({QStringLiteral("Combo1")});
            PickerCallers::pick(PickFor::BulkReceiptDetailReport, form);
        } else {
            // showAdd reaches the chooser only; the picker branch does not use it.
            GeneralChooser::choose(ChooserMode(dialog.toInt()), {.showAdd = showAdd});
        }
        QCOMPARE(seen, shown);
    }

    // "添加" in the site list opens the site register, then lists every site again while the
    // filter box keeps its text.
    void chooserAddListsAgainUnfiltered() {
        TestEnv env;
        signInWith(env, {1});
        FormRegistry::Scoped sites{QStringLiteral("建筑工地参数设置"), standIn(QStringLiteral("x"), 0)};
        clearTables({QStringLiteral("工地名称")});
        insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
                   {{1, "一号工地"}});
        int rowsAfter = 0;
        QString filterAfter;
        env.dialogs.then([&](QDialog* dlg) {
            auto* box = dlg->findChild<QLineEdit*>(QStringLiteral("TxtPm"));
            // No site matches "zz", so a list still filtered would have the header row alone.
            // Three rows after the add mean the header, the site inserted first and the one added
            // in the register.
            typeText(box, QStringLiteral("zz"));
            clickButton(dlg, QStringLiteral("CmdAdd"));
            rowsAfter = dlg->findChild<FlexGrid*>(QStringLiteral("MSF"))->rows();
            filterAfter = box->text();
            return int(QDialog::Rejected);
        });
        env.dialogs.then([&](QDialog*) {
            insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
                       {{2, "二号工地"}});
            return int(QDialog::Accepted);
        });
        GeneralChooser::choose(ChooserMode::Site);
        QCOMPARE(env.dialogs.shownNames,
                 (QStringList{QStringLiteral("银行帐号查询"), QStringLiteral("建筑工地参数设置")}));
        QCOMPARE(rowsAfter, 3);
        QCOMPARE(filterAfter, QStringLiteral("zz"));
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp.
CORVANE_TEST(TstAddButtons)
#include "tst_addbuttons.moc"
