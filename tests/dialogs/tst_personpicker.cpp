/*
 * Fills the staff or site table, lets a queued handler play the user inside the chooser dialog,
 * then compares the caller's grid or box with the expected text. The attendance tests go through
 * pickIntoAttendance, which turns the picked persons into rows as a calling form would; the site
 * test calls the chooser directly. TestEnv comes first in each test, then the table rows, and the
 * handler is queued before the call that opens the dialog.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "dialogs/CheckList.h"
#include "dialogs/PersonPicker.h"

#include <QHeaderView>

namespace {

// 李四 has a NULL 工种, so the tests see how a person without a trade is listed and appended: with an
// empty cell, not left out.
void prepareStaff() {
    clearTables({QStringLiteral("员工表")});
    insertRows(QStringLiteral("员工表"),
               {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("工种")},
               {{"YG001", "张三", "木工"}, {"YG002", "李四", QVariant()}, {"YG003", "王五", "钢筋工"}});
}

CheckListModel* personListOf(QDialog* dlg) {
    return dlg->findChild<CheckListView*>(QStringLiteral("List"))->listModel();
}

// An attendance grid: 部门名称, 姓名, 出勤, 事假, 病假, 加班.
std::unique_ptr<CallerForm> attendanceForm(const QList<QStringList>& rows) {
    auto f = std::make_unique<CallerForm>(QStringList{QStringLiteral("MSH")}, 1, 6);
    for (const QStringList& r : rows)
        f->grid()->addRow(r);
    return f;
}

// The attendance stand-in's 增加 as the form does it: its only row dropped when that row's
// 姓名 is blank, then one row per picked person.
int pickIntoAttendance(FlexGrid* grid) {
    const int first = grid->fixedRows();
    // Trimming makes a 姓名 of one space count as blank. With one header row, rows() == 2 means a
    // single data row. The cut comes before the picker opens, so the blank row goes even when
    // nobody is picked.
    if (grid->rows() == first + 1 && grid->textMatrix(first, 1).trimmed().isEmpty()) grid->setRows(first);
    const QList<PickedPerson> persons = PersonPicker::pick(grid->window());
    // The trade lands in the 部门名称 column and 出勤 starts at one day: 张三 becomes 木工|张三|1|0|0|0.
    for (const PickedPerson& p : persons)
        grid->addRow({p.trade, p.name, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("0")});
    return int(persons.size());
}

} // namespace

class TstPersonPicker : public QObject {
    Q_OBJECT

private slots:
    // tick holds row positions in the list as it stands after the sortClicks, not positions in the
    // table.
    void appendsTickedPersonsWithOneDay_data() {
        QTest::addColumn<QList<QStringList>>("before");
        QTest::addColumn<QList<int>>("sortClicks");
        QTest::addColumn<QList<int>>("tick");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("lone blank row dropped, list order, NULL trade empty")
            << QList<QStringList>{{"", " "}} << QList<int>{} << QList<int>{0, 1, 2}
            << QStringList{"木工|张三|1|0|0|0", "|李四|1|0|0|0", "钢筋工|王五|1|0|0|0"};
        // The click gives 王五, 李四, 张三, so ticks 0 and 1 add 王五 and then 李四 below the kept 张三.
        QTest::newRow("named row kept, sorted by 姓名 descending")
            << QList<QStringList>{{"木工", "张三", "1", "0", "0", "0"}} << QList<int>{2} << QList<int>{0, 1}
            << QStringList{"木工|张三|1|0|0|0", "钢筋工|王五|1|0|0|0", "|李四|1|0|0|0"};
        // Column 0 is the staff number; ascending, row 2 is YG003, 王五. A descending sort would
        // give 张三 instead.
        QTest::newRow("second header click sorts another column ascending")
            << QList<QStringList>{} << QList<int>{2, 0} << QList<int>{2}
            << QStringList{"钢筋工|王五|1|0|0|0"};
    }

    void appendsTickedPersonsWithOneDay() {
        QFETCH(QList<QStringList>, before);
        QFETCH(QList<int>, sortClicks);
        QFETCH(QList<int>, tick);
        QFETCH(QStringList, after);
        TestEnv env;
        prepareStaff();
        auto form = attendanceForm(before);
        QStringList listed;
        env.dialogs.then([&](QDialog* dlg) {
            auto* view = dlg->findChild<CheckListView*>(QStringLiteral("List"));
            // Sorting must precede ticking, because the ticks below go by row position.
            for (int c : sortClicks)
                emit view->header()->sectionClicked(c);
            CheckListModel* m = personListOf(dlg);
            for (int r = 0; r < m->count(); ++r)
                listed << m->row(r).join(QLatin1Char('|'));
            for (int r : tick)
                m->setData(m->index(r, 0), Qt::Checked, Qt::CheckStateRole);
            clickButton(dlg, QStringLiteral("Cmd(0)"));
            return dlg->result();
        });
        pickIntoAttendance(form->grid());
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("批量选取Person")});
        QCOMPARE(gridRows(form->grid()), after);
        if (sortClicks.isEmpty())
            QCOMPARE(listed, (QStringList{" YG001|木工|张三", " YG002||李四", " YG003|钢筋工|王五"}));
    }

    // A ticked person must not come back when the dialog is left by Cmd(1) instead of Cmd(0).
    void quitAppendsNothing() {
        TestEnv env;
        prepareStaff();
        auto form = attendanceForm({{"木工", "张三", "1", "0", "0", "0"}});
        env.dialogs.then([&](QDialog* dlg) {
            personListOf(dlg)->setChecked(0, true);
            clickButton(dlg, QStringLiteral("Cmd(1)"));
            return dlg->result();
        });
        QCOMPARE(pickIntoAttendance(form->grid()), 0);
        QCOMPARE(gridRows(form->grid()), QStringList{"木工|张三|1|0|0|0"});
    }

    // The report forms' site buttons: the site chooser, its pick into their site box.
    void reportSiteButtonsUseTheSiteChooser() {
        TestEnv env;
        clearTables({QStringLiteral("工地名称")});
        insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
                   {{7, "七号工地"}});
        CallerForm form({QStringLiteral("CmbGd")});
        QString caption;
        env.dialogs.then([&](QDialog* dlg) {
            caption = dlg->windowTitle();
            dlg->findChild<FlexGrid*>(QStringLiteral("MSF"))->setCurrentCell(1, 0);
            clickButton(dlg, QStringLiteral("Cmd1"));
            return dlg->result();
        });
        QVERIFY(PersonPicker::pickSiteInto(PersonPickFor::CashJournalSite,
                                           form.findChild<QWidget*>(QStringLiteral("CmbGd"))));
        // The site chooser reports the same dialog name as the bank account query, so the caption
        // is what tells the two uses apart.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("银行帐号查询")});
        QCOMPARE(caption, QStringLiteral("工地选取"));
        QCOMPARE(form.text(QStringLiteral("CmbGd")), QStringLiteral("七号工地"));
    }
};

CORVANE_TEST(TstPersonPicker)
#include "tst_personpicker.moc"
