/*
 * Drives the rental and material search dialog, which hands over its results while it stays open.
 * Records go into the tables, a queued handler fills the boxes and clicks search, once or several
 * times, and the callback in searchInto refills the caller's grid after each search. The handlers
 * can therefore read the form between two clicks and end with Rejected without losing the rows. As
 * in the other dialog tests, the handler must be queued before searchInto opens the dialog.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "dialogs/RentalSearch.h"

#include <QLabel>

namespace {

// Cuts the grid back to its header row and adds the rows, numbered or not.
void fillRows(FlexGrid* grid, const std::vector<QStringList>& rows, bool numbered) {
    // Cutting first makes each search replace the rows of the one before, and lets the numbers
    // start again at 1.
    grid->setRows(grid->fixedRows());
    for (const QStringList& r : rows)
        grid->addRow(numbered ? QStringList{QString::number(grid->rows() - grid->fixedRows() + 1)} + r : r);
}

// The stand-in's 查找 as the registers do it: each search's rows numbered and coloured in MSH,
// the stored quantities to the callback.
void searchInto(RentalSearchKind kind, CallerForm* form,
                std::function<void(const QVector<double>&)> lineQty = {}) {
    // The callback can run several times in one call, once per search that gets through; a refused
    // search must not reach it. It also gets an empty result, which clears the list.
    RentalSearch::search(kind, form, [&](const RentalSearchResult& r) {
        fillRows(form->grid(), r.rows, true);
        if (!r.rows.empty()) SetGridColor(form->grid());
        // An empty std::function tests as false, so callers that don't need the quantities can
        // leave the argument out.
        if (lineQty) lineQty(r.lineQty);
    });
}

// Box 0 is the site or firm, 1 the department or business type, 2 the item name and 3 the person.
QComboBox* boxOf(QDialog* dlg, int i) {
    return dlg->findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i));
}
// Box 0 is the record number, 1 the start date and 2 the end date.
QLineEdit* textOf(QDialog* dlg, int i) {
    return dlg->findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i));
}
QString labelOf(QDialog* dlg, const QString& name) {
    return dlg->findChild<QLabel*>(name)->text();
}

// The focus event comes first, so that a list loaded on entering the box is there to search. A
// text that is not listed gives index -1, which leaves nothing selected.
void choose(QComboBox* c, const QString& text) {
    focusIn(c);
    c->setCurrentIndex(c->findText(text));
}

// The table columns that boxes 0 and 1 search for the kind under test. An empty department matches
// no column, so 承包商名称 then gets an ordinary filler text.
struct Columns {
    QString firm, department;
};

// Named columns get a fixed value that suits them; the rest get place and letter, so place 10 of
// record A holds "10A" and a swapped column is noticed. The insert and the expected rows both use
// this function and must pass the same places.
QVariant valueFor(const QString& column, const QString& letter, const QString& date, const QString& firm,
                  const QString& department, const Columns& c, int place) {
    if (column == QStringLiteral("编号")) return letter;
    if (column == QStringLiteral("日期")) return date;
    if (column == QStringLiteral("归还日期")) return QStringLiteral("2014-04-01");
    if (column == c.firm) return firm;
    if (column == c.department) return department;
    if (column == QStringLiteral("归还标志")) return QStringLiteral("未还");
    if (column == QStringLiteral("数量")) return 10;
    if (column == QStringLiteral("总量")) return 20.5;
    if (column == QStringLiteral("日租金")) return 1.5;
    if (column == QStringLiteral("已还数量")) return 4;
    return QString::number(place) + letter;
}

// The supplier is called S like the first site, so the same choice in box 0 works for kinds that
// list sites and for the one that lists firms.
void prepareSitesAndFirms() {
    clearTables({QStringLiteral("工地名称"), QStringLiteral("原材料供应商")});
    insertRows(QStringLiteral("工地名称"), {QStringLiteral("工地编号"), QStringLiteral("工地名称")},
               {{1, "S"}, {2, "T"}});
    insertRows(QStringLiteral("原材料供应商"),
               {QStringLiteral("编号"), QStringLiteral("供应商名称"), QStringLiteral("类别")},
               {{1, "S", "00010"}});
}

} // namespace

class TstRentalSearch : public QObject {
    Q_OBJECT

private slots:
    // Every kind: records B (03-01) and A (03-02) of firm or site S and department D are
    // listed in date order with their quantities; C (site T) and D (after the end) are not.
    void everyKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns"); // as the grid shows them; kind 9's 数量 is still out
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("department");
        // What the callback should receive for each record: 总量, 20.5, for the kinds that have this
        // column, otherwise 数量, 10. The tool return is the exception with 0.
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("departmentLabel");
        QTest::addColumn<QString>("personLabel"); // empty: the person row is hidden
        // True where the department box is disabled; everyKind then leaves it empty and searches
        // by site alone.
        QTest::addColumn<bool>("locked");

        const QStringList sundry =
            QString("编号,日期,品名,规格,数量,经手人,制单人,进度标志,备注,工地名称,承包商名称,单位,类别2")
                .split(',');
        // The firm is looked up in 姓名 here, and 业务类型 takes the place of the department.
        QTest::newRow("1 rental register")
            << 1 << "租赁明细表"
            << QString("编号,日期,姓名,业务类型,品名,规格,单位,数量,总量,日租金,工地名称,类别2").split(',')
            << "姓名"
            << "业务类型" << 20.5 << "租赁材料查询"
            << "业务类型" << QString() << false;
        QTest::newRow("4 sundry issue register")
            << 4 << "零星材料出库表" << sundry << "工地名称" << QString() << 10.0 << "零星材料出库查询"
            << "领料部门"
            << "领料人" << true;
        QTest::newRow("6 bulk returns")
            << 6 << "材料退库表"
            << QString(
                   "编号,日期,工地名称,承包商名称,品名,规格,数量,总量,进度标志,提货人姓名,备注,单位,类别2")
                   .split(',')
            << "工地名称"
            << "承包商名称" << 20.5 << "材料退库登记查询"
            << "退库部门"
            << "领料人" << false;
        QTest::newRow("7 sundry returns")
            << 7 << "零星材料退库表" << sundry << "工地名称" << QString() << 10.0 << "零星材料退库查询"
            << "退库部门"
            << "领料人" << true;
        QTest::newRow("8 lending")
            << 8 << "借用表"
            << QString("编号,日期,品名,规格,数量,经手人,制单人,归还标志,备注,工地名称,承包商名称,单位")
                   .split(',')
            << "工地名称"
            << "承包商名称" << 10.0 << "借用物资查询"
            << "借用部门"
            << "借用人" << false;
        // Reads the same table as kind 8 and has the same caption, but adds the returning person
        // and date and counts only what is still out.
        QTest::newRow("9 tool return: what is still out")
            << 9 << "借用表"
            << QString("编号,日期,品名,规格,数量,经手人,制单人,归还标志,备注,工地名称,承包商名称,归还人,"
                       "归还日期,单位")
                   .split(',')
            << "工地名称"
            << "承包商名称" << 0.0 << "借用物资查询"
            << "归还部门"
            << "借用人" << false;
    }

    void everyKind() {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, firm);
        QFETCH(QString, department);
        QFETCH(double, qty);
        QFETCH(QString, caption);
        QFETCH(QString, departmentLabel);
        QFETCH(QString, personLabel);
        QFETCH(bool, locked);
        TestEnv env;
        prepareSitesAndFirms();
        // Kinds 1 and 4 expect the stored IDs 1 and 2 at the end of their rows, which needs a
        // numbering that starts again at 1 once the table is cleared.
        clearTables({table});
        const QString dept = kind == 1 ? QStringLiteral("租") : QStringLiteral("D");
        const Columns c{firm, department};
        QStringList insertColumns = columns;
        // Written but not listed: with 10 lent and 4 returned, the grid must show 6. Adding the
        // column at the end leaves the places of the others unchanged.
        if (kind == 9) insertColumns << QStringLiteral("已还数量");
        struct Rec {
            QString letter, date, firm;
        };
        const Rec recs[] = {{"A", "2014-03-02", "S"},
                            {"B", "2014-03-01", "S"},
                            {"C", "2014-03-01", "T"},
                            {"D", "2014-03-05", "S"}};
        for (const Rec& r : recs) {
            QVariantList values;
            for (int i = 0; i < insertColumns.size(); ++i)
                values << valueFor(insertColumns.at(i), r.letter, r.date, r.firm, dept, c, i);
            insertRows(table, insertColumns, {values});
        }
        CallerForm form({QStringLiteral("MSH")}, 3, 16);
        form.grid()->setTextMatrix(1, 1, QStringLiteral("旧"));
        QString shownCaption, shownDepartment, shownPerson;
        bool personShown = false, departmentEnabled = true;
        QStringList afterSecond;
        QVector<double> lineQty;
        env.dialogs.then([&](QDialog* dlg) {
            shownCaption = dlg->windowTitle();
            shownDepartment = labelOf(dlg, QStringLiteral("Label1(1)"));
            shownPerson = labelOf(dlg, QStringLiteral("Label1(5)"));
            // isHidden() asks for the box's own state, so the answer does not depend on whether
            // its parents are on screen.
            personShown = !boxOf(dlg, 3)->isHidden();
            departmentEnabled = boxOf(dlg, 1)->isEnabled();
            choose(boxOf(dlg, 0), QStringLiteral("S"));
            // The blanks around the department must be ignored, as the records hold the plain
            // text.
            if (!locked) boxOf(dlg, 1)->setEditText(QLatin1Char(' ') + dept + QLatin1Char(' '));
            // The start box opens with today's date, later than all the records; emptied, it sets
            // no lower limit.
            textOf(dlg, 1)->clear();
            textOf(dlg, 2)->setText(QStringLiteral("2014-03-02"));
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            const QStringList first = gridRows(form.grid());
            // The number narrows the second search to record A, which shows that a new search
            // replaces the rows of the last.
            textOf(dlg, 0)->setText(QStringLiteral("A"));
            clickButton(dlg, QStringLiteral("Cmd1(0)")); // the dialog stays open for another search
            afterSecond = gridRows(form.grid());
            // Repeats the wide search, because the grid and lineQty are compared after the dialog
            // has closed and hold what the last search delivered.
            textOf(dlg, 0)->clear();
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            return int(QDialog::Rejected);
        });
        searchInto(RentalSearchKind(kind), &form, [&](const QVector<double>& q) { lineQty = q; });
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownDepartment, departmentLabel);
        QCOMPARE(personShown, !personLabel.isEmpty());
        if (personShown) QCOMPARE(shownPerson, personLabel);
        QCOMPARE(departmentEnabled, !locked);

        QStringList expected;
        int n = 0;
        // B before A: the older date comes first, although A was stored first.
        for (const Rec& r : {recs[1], recs[0]}) {
            QStringList cells{QString::number(++n)};
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = valueFor(columns.at(i), r.letter, r.date, r.firm, dept, c, i);
                // Only the tool return differs from the stored value: 10 - 4 = 6.
                cells << (kind == 9 && columns.at(i) == QStringLiteral("数量") ? QStringLiteral("6")
                                                                               : v.toString());
            }
            // The older issue register's and the rental register's rows end with their stored ID
            // (A was inserted first).
            if (kind == 4 || kind == 1)
                cells << (r.letter == QStringLiteral("A") ? QStringLiteral("1") : QStringLiteral("2"));
            expected << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(gridRows(form.grid()), expected);
        // Alone in the list, A is numbered 1 instead of 2. mid(1) drops the old number, which
        // works because it has a single digit.
        QCOMPARE(afterSecond, QStringList{QStringLiteral("1") + expected.at(1).mid(1)});
        // Two entries, one for each listed row, from the last search.
        QCOMPARE(lineQty, (QVector<double>{qty, qty}));
        QCOMPARE(form.grid()->cellBackColor(1, 1), QColor(Qt::white));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // Opened and searched at once: today's records only.
    void datesStartAtToday() {
        TestEnv env;
        clearTables({QStringLiteral("材料退库表")});
        insertRows(QStringLiteral("材料退库表"), {QStringLiteral("编号"), QStringLiteral("日期")},
                   {{"DT1", "2014-06-30"}, {"DT2", "2014-07-01"}});
        CallerForm form({QStringLiteral("MSH")}, 1, 14);
        QStringList dates;
        env.dialogs.then([&](QDialog* dlg) {
            // Read before the click, so these are the dates the dialog itself put in. Both ends
            // are today, which leaves out DT1 of the day before.
            dates << textOf(dlg, 1)->text() << textOf(dlg, 2)->text();
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            return int(QDialog::Rejected);
        });
        searchInto(RentalSearchKind::BulkReturn, &form);
        QCOMPARE(dates, (QStringList{"2014-07-01", "2014-07-01"}));
        QCOMPARE(gridRows(form.grid()), QStringList{"1|DT2|2014-07-01"});
    }

    // Refused searches leave the form's list as it was; nothing found empties it.
    void messages_data() {
        // from replaces only the start date; the end date stays as the dialog opened it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("listKept");
        QTest::newRow("business type required")
            << 1 << QStringLiteral("2014-07-01") << QStringLiteral("业务类型不能为空，请选择！") << true;
        // The text has the right form, but February has no 30th day, so checking the pattern alone
        // would let it pass.
        QTest::newRow("a date that is none")
            << 6 << QStringLiteral("2014-02-30")
            << QStringLiteral("开始日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。") << true;
        QTest::newRow("nothing found")
            << 6 << QStringLiteral("2014-07-01") << QStringLiteral("对不起，没有您要查询的结果！") << false;
    }

    void messages() {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, message);
        QFETCH(bool, listKept);
        TestEnv env;
        // The returns table is enough: of the three rows only the last gets as far as a search,
        // and it has to find nothing. The kind 1 row is refused for its missing business type.
        clearTables({QStringLiteral("材料退库表")});
        CallerForm form({QStringLiteral("MSH")}, 2, 14);
        form.grid()->setTextMatrix(1, 1, QStringLiteral("旧"));
        env.dialogs.then([&](QDialog* dlg) {
            textOf(dlg, 1)->setText(from);
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            return int(QDialog::Rejected);
        });
        searchInto(RentalSearchKind(kind), &form);
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(gridRows(form.grid()), listKept ? QStringList{"|旧"} : QStringList{});
    }

    // The department list needs a site; the person list a site and a department: a
    // contractor gives its pick-up persons, a trade its staff.
    void dependentLists() {
        TestEnv env;
        prepareSitesAndFirms();
        clearTables({QStringLiteral("承包商"), QStringLiteral("提货人"), QStringLiteral("工种"),
                     QStringLiteral("员工表"), QStringLiteral("材料品名表")});
        // 木工班 belongs to site 1, S, and its pick-up person 老王 carries the same site and contractor
        // numbers. 电工 is a trade of the staff table and has no site.
        insertRows(QStringLiteral("承包商"),
                   {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("承包商名称")},
                   {{1, 1, "木工班"}});
        insertRows(QStringLiteral("提货人"),
                   {QStringLiteral("工地编号"), QStringLiteral("承包商编号"), QStringLiteral("提货人编号"),
                    QStringLiteral("提货人姓名")},
                   {{1, 1, 1, "老王"}});
        insertRows(QStringLiteral("工种"), {QStringLiteral("编号"), QStringLiteral("名称")}, {{1, "电工"}});
        insertRows(QStringLiteral("员工表"),
                   {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("工种")},
                   {{"YG1", "张三", "电工"}});
        insertRows(QStringLiteral("材料品名表"),
                   {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名")},
                   {{1, "大材", "水泥"}, {2, "零星材料", "铁钉"}});
        QStringList departments, noPerson, contractorPersons, tradePersons, names, sites;
        QString title;
        env.dialogs.then([&](QDialog* dlg) {
            focusIn(boxOf(dlg, 1));
            // The guard keeps first() away from an empty list: without a prompt the title stays
            // empty and the comparison below fails.
            title = env.prompts.shown.isEmpty() ? QString() : env.prompts.shown.first().title;
            // With neither site nor department the person list stays empty without a message of
            // its own; the test expects one prompt in all, the one from the department box.
            focusIn(boxOf(dlg, 3));
            noPerson = items(boxOf(dlg, 3));
            choose(boxOf(dlg, 0), QStringLiteral("S"));
            sites = items(boxOf(dlg, 0));
            focusIn(boxOf(dlg, 1));
            departments = items(boxOf(dlg, 1));
            // The person list is loaded again on each focus, so after a change of department the
            // box has to be entered anew: 木工班 gives 老王, 电工 gives 张三.
            boxOf(dlg, 1)->setEditText(QStringLiteral("木工班"));
            focusIn(boxOf(dlg, 3));
            contractorPersons = items(boxOf(dlg, 3));
            boxOf(dlg, 1)->setEditText(QStringLiteral("电工"));
            focusIn(boxOf(dlg, 3));
            tradePersons = items(boxOf(dlg, 3));
            // For bulk returns the names come from 大材 alone, so 铁钉 of the category 零星材料 must be
            // missing.
            focusIn(boxOf(dlg, 2));
            names = items(boxOf(dlg, 2));
            return int(QDialog::Rejected);
        });
        CallerForm form({QStringLiteral("MSH")});
        searchInto(RentalSearchKind::BulkReturn, &form);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("工地名称不能为空!")});
        QCOMPARE(title, QStringLiteral("砚澄提示"));
        QCOMPARE(noPerson, QStringList{});
        QCOMPARE(sites, (QStringList{"S", "T"}));
        // The contractors of the chosen site come first, then the trades.
        QCOMPARE(departments, (QStringList{"木工班", "电工"}));
        QCOMPARE(contractorPersons, QStringList{"老王"});
        QCOMPARE(tradePersons, QStringList{"张三"});
        QCOMPARE(names, QStringList{"水泥"});
    }

    void resetEmptiesEveryInput() {
        TestEnv env;
        prepareSitesAndFirms();
        QStringList texts;
        env.dialogs.then([&](QDialog* dlg) {
            textOf(dlg, 0)->setText(QStringLiteral("x"));
            // S is picked from the list and the other three boxes are typed into, so the reset has
            // to clear both a selection and free text.
            choose(boxOf(dlg, 0), QStringLiteral("S"));
            for (int i = 1; i < 4; ++i)
                boxOf(dlg, i)->setEditText(QStringLiteral("x"));
            clickButton(dlg, QStringLiteral("Cmd1(1)"));
            for (int i = 0; i < 3; ++i)
                texts << textOf(dlg, i)->text();
            for (int i = 0; i < 4; ++i)
                texts << boxOf(dlg, i)->currentText();
            return int(QDialog::Rejected);
        });
        CallerForm form({QStringLiteral("MSH")});
        searchInto(RentalSearchKind::Lending, &form);
        // Three text boxes and four combo boxes make seven empty texts. The date boxes are among
        // them: the reset empties them and does not bring back today's date.
        QCOMPARE(texts, QStringList(7, QString()));
    }
};

CORVANE_TEST(TstRentalSearch)
#include "tst_rentalsearch.moc"
