/*
 * Opens registered forms by name and checks what came up: the dialog's name, its caption and the
 * first row of its grid. The handler queued in the fixture runs while OpenRegisteredForm waits on
 * the dialog, copies what it needs into locals, then rejects the dialog so that the call returns.
 * The other test signs in with too few rights and expects a message and no dialog.
 */
#include "MasterFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppContext.h"
#include "mainwin/FormOpener.h"

#include <QTabWidget>

using namespace MasterFixture;

// The master-data forms as the main window's menu items open them.
class TstOpening : public QObject {
    Q_OBJECT

private slots:
    void fromTheMenu_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstListed"); // first data row of the form's grid
        QTest::newRow("sites") << "mnuGdCsh"
                               << "建筑工地参数设置"
                               << "建筑工地参数设置"
                               << "";
        QTest::newRow("catalogue") << "clsz"
                                   << "原材料参数设置"
                                   << "原材料参数设置"
                                   << "";
        QTest::newRow("departments") << "GZSHZH"
                                     << "职务设置"
                                     << "部门设置"
                                     << "";
        // This row and the next open the same form. What differs is the opener, which turns the
        // caption from 收款类别登记 into 其它支出科目登记 and the first listed row from 1|工程付款 into 5|招待费.
        QTest::newRow("income categories") << "mnu_RzXm"
                                           << "支出项目登记"
                                           << "收款类别登记"
                                           << "1|工程付款";
        QTest::newRow("expense headings") << "mnu_qtxm"
                                          << "支出项目登记"
                                          << "其它支出科目登记"
                                          << "5|招待费";
        QTest::newRow("receipt flow") << "mnu_cllc"
                                      << "材料入库流程设置"
                                      << "材料流程设置"
                                      << "";
    }
    void fromTheMenu() {
        QFETCH(QString, item);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, firstListed);
        TestEnv env;
        QString title, listed;
        env.dialogs.then([&](QDialog* f) {
            title = f->windowTitle();
            // A form without this grid, or with no data rows, leaves the text empty, which is what
            // "" in the data stands for.
            if (auto* g = f->findChild<FlexGrid*>(QStringLiteral("MSF"))) listed = gridRows(g).value(0);
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        o.opener = item;
        QCOMPARE(OpenRegisteredForm(form, o), int(QDialog::Rejected));
        QCOMPARE(env.dialogs.shownNames, QStringList{form});
        QCOMPARE(title, caption);
        QCOMPARE(listed, firstListed);
    }

    // Without the menu item's right no way reaches the form.
    void refusedWithoutTheRight() {
        TestEnv env;
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({3}));
        // The refusal has its own return value, so a caller can tell it from a dialog that was
        // opened and rejected.
        QCOMPARE(OpenRegisteredForm(QStringLiteral("建筑工地参数设置")), kFormRefused);
        QCOMPARE(env.prompts.texts(), QStringList{FormOpener::refusedText()});
        QVERIFY(env.dialogs.shownNames.isEmpty());
    }
};

CORVANE_TEST(TstOpening)
#include "tst_opening.moc"
