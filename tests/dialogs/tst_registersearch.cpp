/*
 * Drives the register search dialog for each of its kinds and checks what reaches the calling
 * form. Records go into the tables, a queued handler fills the boxes and clicks the search button
 * of the kind's panel, and searchInto puts the rows handed to its callback into a grid or into
 * single fields. The old text 旧 is planted in the form beforehand in several tests, so that a list
 * left alone, a list emptied and a list refilled can be told apart. The handler has to be queued
 * before searchInto is called, since that call opens the dialog.
 */
#include "DialogsFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/db/SchemaDef.h"
#include "dialogs/RegisterSearch.h"

#include <QLabel>

namespace {

// Cuts the grid back to its header row and adds the rows, numbered or not.
void fillRows(FlexGrid* grid, const std::vector<QStringList>& rows, bool numbered) {
    // The number is worked out before the row is added: with one header row and no data, 1 - 1 + 1
    // gives 1 for the first row.
    grid->setRows(grid->fixedRows());
    for (const QStringList& r : rows)
        grid->addRow(numbered ? QStringList{QString::number(grid->rows() - grid->fixedRows() + 1)} + r : r);
}

// The stand-in's 查找 as the registers do it: the general kinds' rows numbered and coloured in
// MSH; the catalogue's stock rows into MSFSL; the first party or claim item into its fields.
bool searchInto(RegisterSearchKind kind, CallerForm* form) {
    // The result tells whether a search ran, not whether it found something: the tests expect true
    // after the nothing-found message too. For the general kinds the callback also gets an empty
    // list, which clears the grid. For the party, claim and stock kinds the tests expect the form
    // untouched when nothing is found, and rows.front() below relies on at least one row.
    return RegisterSearch::search(kind, form, [&](const std::vector<QStringList>& rows) {
        if (kind == RegisterSearchKind::Stock) {
            fillRows(form->grid(QStringLiteral("MSFSL")), rows, false);
        } else if (kind == RegisterSearchKind::SubcontractParty || kind == RegisterSearchKind::ClaimItem) {
            // The position in this list is the position of the value in the found row, so the
            // order must follow the row's columns: value 0, FBS001, goes to Txt1(0) and value 1,
            // 甲分包, to Cmbzt.
            const QStringList fields =
                kind == RegisterSearchKind::SubcontractParty
                    ? QStringList{"Txt1(0)", "Cmbzt",   "Txt1(2)", "Txt1(3)", "Txt1(4)", "Txt1(5)",
                                  "Txt1(6)", "Txt1(7)", "Txt1(8)", "Txt1(9)", "Txt1(10)"}
                    : QStringList{"Txt2(0)", "Txt2(1)", "Cmb3", "Txt2(2)"};
            for (int i = 0; i < fields.size(); ++i)
                form->setText(fields.at(i), rows.front().value(i));
        } else {
            fillRows(form->grid(), rows, true);
            if (!rows.empty()) SetGridColor(form->grid());
        }
    });
}

// The tests use box 0 for the general panel, 2 for the party, 4 for the claim item, and 5 to 8 for
// the stock's category, item name, specification and warehouse.
QComboBox* boxOf(QDialog* dlg, int i) {
    return dlg->findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i));
}
// Box 0 takes the record number, 1 the start date and 2 the end date of the general panel.
QLineEdit* textOf(QDialog* dlg, int i) {
    return dlg->findChild<QLineEdit*>(QStringLiteral("Txt(%1)").arg(i));
}

// A value of the column's type for record `n` (1 …): texts "<place><letter>" within the
// column's size, numbers 10 + place, the date column the record's date, a yes/no its flag.
QVariant valueFor(const QString& table, const QString& column, int place, int n, const QString& letter,
                  const QString& date, const QMap<QString, QVariant>& fixed) {
    // Fixed values win over the type rules; this is how generalKinds puts P or Q into the column
    // that the first box searches.
    if (fixed.contains(column)) return fixed.value(column);
    // The column must be in the schema, as its definition decides the value.
    const ColumnDef* c = Schema::table(table)->column(column);
    switch (c->type) {
    case ColType::Text:
    case ColType::Memo:
        // A text key is the bare letter, which keeps the four records distinct. Other texts show
        // their place, so swapped columns are noticed: place 3 of record A gives "3A". A size of 0
        // or less falls back to a cut at 10 characters.
        return c->key ? letter : (QString::number(place) + letter).left(c->size > 0 ? c->size : 10);
    case ColType::DateTime:
        return date;
    case ColType::YesNo:
        // Records 1 and 3 get 1, records 2 and 4 get 0.
        return n % 2;
    default:
        // A numeric key takes the record's own number to stay unique; other numbers depend on the
        // place alone, so place 5 holds 15 in each record.
        return c->key ? n : 10 + place;
    }
}

QString shown(const QVariant& v) {
    if (v.typeId() == QMetaType::Int) return QString::number(v.toInt());
    return v.toString();
}

} // namespace

class TstRegisterSearch : public QObject {
    Q_OBJECT

private slots:
    // The general panel of every kind: records B (03-01) and A (03-02) whose first box's column
    // holds P are listed in date order; C (another value) and D (after the end) are not.
    void generalKinds_data() {
        // kind is cast to RegisterSearchKind. columns serves twice: as the list of columns to
        // insert and, in the same order, as the cells expected after the row number.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("firstColumn");
        QTest::addColumn<QString>("dateColumn");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("secondLabel");

        QTest::newRow("1 wages")
            << 1 << "工资表"
            << QString("工资编号,日期,姓名,类别,付款方式,支取金额,备注,大写,银行,银行帐号,票据号码,工地名称,"
                       "应付年份,应付月份,借款归还,基本工资,奖金,扣款,天数")
                   .split(',')
            << "姓名"
            << "日期"
            << "工资表查询"
            << "姓名"
            << "部门";
        QTest::newRow("3 income")
            << 3 << "入帐表"
            << QString("编号,日期,金额,备注,工地名称,项目,收款方式,银行,银行帐号,经办人").split(',') << "项目"
            << "日期"
            << "收款查询"
            << "收款类别"
            << "经办人";
        QTest::newRow("4 other expenses")
            << 4 << "其它支出表"
            << QString("编号,日期,费用,事由,工地名称,项目,付款方式,银行,银行帐号,经办人").split(',') << "项目"
            << "日期"
            << "其他支出查询"
            << "支出科目"
            << "经办人";
        // 付款标志 has to stay the last column, because generalKinds replaces the last cell with the
        // words for paid and unpaid.
        QTest::newRow("5 transport, paid flag in words")
            << 5 << "运力明细表"
            << QString("编号,日期,姓名,始发地,目的地,数量,运力工具,备注,工地名称,单价,金额,付款标志")
                   .split(',')
            << "姓名"
            << "日期"
            << "运力查询"
            << "姓名"
            << "运力工具";
        // Shares its caption and labels with kind 1, but reads another table and filters on 结算日期
        // instead of 日期.
        QTest::newRow("9 wage settlements")
            << 9 << "员工工资结算表"
            << QString("编号,工地名称,部门,姓名,基本工资,欠款金额,出勤天数,应付金额,已付金额,结算扣款,"
                       "结算奖励,结算金额,大写,付款方式,银行,银行帐号,票据号码,备注,结算日期,经办人")
                   .split(',')
            << "姓名"
            << "结算日期"
            << "工资表查询"
            << "姓名"
            << "部门";
    }

    void generalKinds() {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, firstColumn);
        QFETCH(QString, dateColumn);
        QFETCH(QString, caption);
        QFETCH(QString, firstLabel);
        QFETCH(QString, secondLabel);
        TestEnv env;
        clearTables({table});
        struct Rec {
            QString letter, date, first;
        };
        // A is stored before B although its date is later, so rows returned in the order of
        // insertion would fail the check. C fails on the first box alone and D on the end date
        // alone.
        const Rec recs[] = {{"A", "2014-03-02", "P"},
                            {"B", "2014-03-01", "P"},
                            {"C", "2014-03-01", "Q"},
                            {"D", "2014-03-05", "P"}};
        QList<QStringList> written;
        for (int n = 0; n < 4; ++n) {
            const Rec& r = recs[n];
            QVariantList values;
            QStringList cells;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v =
                    valueFor(table, columns.at(i), i, n + 1, r.letter, r.date, {{firstColumn, r.first}});
                values << v;
                cells << shown(v);
            }
            insertRows(table, columns, {values});
            written << cells;
        }
        // Twenty-one columns hold the row number and the 20 columns of kind 9, the widest. The
        // second row is a data row whose 旧 must be gone after the search.
        CallerForm form({QStringLiteral("MSH")}, 2, 21);
        form.grid()->setTextMatrix(1, 1, QStringLiteral("旧"));
        QString shownCaption, labels, panel;
        env.dialogs.then([&](QDialog* dlg) {
            shownCaption = dlg->windowTitle();
            labels = dlg->findChild<QLabel*>(QStringLiteral("Label1(3)"))->text() + QLatin1Char('/') +
                     dlg->findChild<QLabel*>(QStringLiteral("Label1(1)"))->text();
            // isHidden() reports whether the panel itself was hidden, without regard to its
            // parents. The names are strung together, so a second open panel would show up as,
            // say, PictQtPicFbs.
            for (const char* p : {"PictQt", "PicFbs", "PictSpXm", "PicKf"})
                if (!dlg->findChild<QWidget*>(QString::fromLatin1(p))->isHidden())
                    panel += QString::fromLatin1(p);
            // The blanks around P must not count, since the records hold a plain P.
            boxOf(dlg, 0)->setEditText(QStringLiteral(" P "));
            // The start box opens with today's date, which lies after all four records; emptied,
            // it leaves the range open at the start.
            textOf(dlg, 1)->clear();
            // A month and day without leading zeros have to be accepted, and the end date itself
            // belongs to the range: A is dated 2014-03-02.
            textOf(dlg, 2)->setText(QStringLiteral("2014-3-2"));
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            return dlg->result();
        });
        QVERIFY(searchInto(RegisterSearchKind(kind), &form));
        // One dialog name serves all the general kinds; the window title is what differs.
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("工资表查询")});
        QCOMPARE(shownCaption, caption);
        QCOMPARE(labels, firstLabel + QLatin1Char('/') + secondLabel);
        QCOMPARE(panel, QStringLiteral("PictQt"));
        QStringList b = written.at(1), a = written.at(0);
        // The flag is stored as a number but listed in words. B is record 2, 2 % 2 = 0, hence 未付;
        // A is record 1, 1 % 2 = 1, hence 已付.
        if (kind == 5) {
            b.last() = QStringLiteral("未付");
            a.last() = QStringLiteral("已付");
        }
        QCOMPARE(gridRows(form.grid()), (QStringList{"1|" + b.join('|'), "2|" + a.join('|')}));
        QCOMPARE(form.grid()->cellBackColor(1, 1), QColor(Qt::white));
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // At once: today's records; after 重置: every record, whatever its date.
    void datesStartAtTodayAndResetSearchesAll() {
        // The expected rows rest on the test environment's today being 2014-07-01; the record of
        // the day before must stay out of the first search.
        TestEnv env;
        clearTables({QStringLiteral("入帐表")});
        insertRows(QStringLiteral("入帐表"), {QStringLiteral("编号"), QStringLiteral("日期")},
                   {{1, "2014-06-30"}, {2, "2014-07-01"}});
        CallerForm form({QStringLiteral("MSH")}, 1, 11);
        env.dialogs.then([&](QDialog* dlg) {
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            return dlg->result();
        });
        QVERIFY(searchInto(RegisterSearchKind::Income, &form));
        QCOMPARE(gridRows(form.grid()), QStringList{"1|2|2014-07-01"});
        env.dialogs.then([&](QDialog* dlg) {
            // Resetting only changes the inputs, so the search button still has to be clicked.
            // Both records are then listed, renumbered from 1 because fillRows cuts away the row
            // of the first search.
            clickButton(dlg, QStringLiteral("Cmd1(1)"));
            clickButton(dlg, QStringLiteral("Cmd1(0)"));
            return dlg->result();
        });
        QVERIFY(searchInto(RegisterSearchKind::Income, &form));
        QCOMPARE(gridRows(form.grid()), (QStringList{"1|1|2014-06-30", "2|2|2014-07-01"}));
    }

    // Bad number or date boxes and missing criteria: the message, the dialog open, the form's
    // list as it was; a search that finds nothing empties the register's list.
    void messages_data() {
        // searched is false where the input is refused, which must leave the dialog open and the
        // old list in place.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("searched");
        QTest::newRow("letters in a whole-number box")
            << 1 << QStringLiteral("12a") << QStringLiteral("2014-07-01")
            << QStringLiteral("查询信息出错！\n编号应为整数。") << false;
        QTest::newRow("a date that is none")
            << 5 << QString() << QStringLiteral("2014-7-32")
            << QStringLiteral("开始日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。") << false;
        // Kind 1 refuses letters in the number, kind 9 searches with them. This row needs a
        // settlement table without a record JS1.
        QTest::newRow("a settlement number is text")
            << 9 << QStringLiteral("JS1") << QStringLiteral("2014-07-01")
            << QStringLiteral("对不起，没有您要查询的结果！") << true;
        QTest::newRow("party panel empty")
            << 6 << QString() << QString() << QStringLiteral("请输入或选择查询条件！") << false;
        QTest::newRow("claim panel empty")
            << 7 << QString() << QString() << QStringLiteral("请输入或选择查询条件！") << false;
        QTest::newRow("stock panel empty")
            << 8 << QString() << QString() << QStringLiteral("请输入或选择查询条件！") << false;
    }

    void messages() {
        QFETCH(int, kind);
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(bool, searched);
        TestEnv env;
        CallerForm form({QStringLiteral("MSH")}, 2, 21);
        form.grid()->setTextMatrix(1, 1, QStringLiteral("旧"));
        // The list as the message finds it: already emptied when a search ran.
        QStringList listAtMessage;
        // Takes a snapshot of the grid at the moment a message appears, then passes the request on
        // to the usual handler, so that env.prompts still records the text. This shows the order
        // of the two steps: the list is emptied before the nothing-found message.
        Prompt::setHandler([&](const Prompt::Request& r) {
            listAtMessage = gridRows(form.grid());
            return env.prompts.handle(r);
        });
        bool open = false;
        env.dialogs.then([&](QDialog* dlg) {
            textOf(dlg, 0)->setText(number);
            textOf(dlg, 1)->setText(date);
            // Each panel has its own search button, and kinds 6, 7 and 8 use panels other than the
            // general one.
            const QString search = kind == 6   ? "Cmd1(3)"
                                   : kind == 7 ? "Cmd1(8)"
                                   : kind == 8 ? "Cmd1(11)"
                                               : "Cmd1(0)";
            clickButton(dlg, search);
            // QDialog::Rejected is 0, so a result of 0 after the click means that the search did
            // not accept the dialog. The handler then ends it with Rejected itself, and searchInto
            // returns false.
            open = dlg->result() == 0;
            return dlg->result() ? dlg->result() : int(QDialog::Rejected);
        });
        QCOMPARE(searchInto(RegisterSearchKind(kind), &form), searched);
        QCOMPARE(open, !searched);
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // gridRows gives the 21-column row as "|旧": an empty first cell, the old text, and nothing
        // for the empty cells behind it.
        QCOMPARE(gridRows(form.grid()), searched ? QStringList{} : QStringList{"|旧"});
        QCOMPARE(listAtMessage, gridRows(form.grid()));
    }

    // Kinds 6 and 7: the first record found goes into the form's fields; none found leaves them.
    void recordKinds_data() {
        // Each entry of fields is a "name=value" pair. The names also decide which controls the
        // calling form gets, so a row that expects a hit has to name each field that searchInto
        // writes.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("boxValue");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("6 party, first of two")
            << 6 << QStringLiteral("王")
            << QStringList{"Txt1(0)=FBS001", "Cmbzt=甲分包",  "Txt1(2)=电话1",  "Txt1(3)=地址1",
                           "Txt1(4)=5000",   "Txt1(5)=银行1", "Txt1(6)=帐号1",  "Txt1(7)=备注1",
                           "Txt1(8)=王",     "Txt1(9)=经理",  "Txt1(10)=100000"};
        // Two fields are enough here, because without a hit none is written and both keep 旧.
        QTest::newRow("6 nothing") << 6 << QStringLiteral("赵") << QStringList{"Txt1(0)=旧", "Cmbzt=旧"};
        QTest::newRow("7 claim item")
            << 7 << QStringLiteral("土方")
            << QStringList{"Txt2(0)=XM001", "Txt2(1)=土方", "Cmb3=方", "Txt2(2)=12.5"};
        QTest::newRow("7 nothing") << 7 << QStringLiteral("石方") << QStringList{"Txt2(0)=旧", "Cmb3=旧"};
    }

    void recordKinds() {
        QFETCH(int, kind);
        QFETCH(QString, boxValue);
        QFETCH(QStringList, fields);
        TestEnv env;
        clearTables({QStringLiteral("分包商"), QStringLiteral("项目表")});
        // Both parties have 王 as 法人代表, so the search finds two records and the form must show
        // FBS001, the first.
        insertRows(
            QStringLiteral("分包商"),
            QString("编号,分包商名称,电话,地址,付款限额,银行,帐号,备注,法人代表,法人职务,邮政编号")
                .split(','),
            {{"FBS001", "甲分包", "电话1", "地址1", 5000, "银行1", "帐号1", "备注1", "王", "经理", "100000"},
             {"FBS002", "乙分包", "电话2", "地址2", 6000, "银行2", "帐号2", "备注2", "王", "经理",
              "100001"}});
        insertRows(QStringLiteral("项目表"), QString("编号,项目名称,计量单位,成本单价").split(','),
                   {{"XM001", "土方", "方", 12.5}});
        QStringList names;
        for (const QString& f : fields)
            names << splitPair(f).first;
        CallerForm form(names);
        for (const QString& n : names)
            form.setText(n, QStringLiteral("旧"));
        env.dialogs.then([&](QDialog* dlg) {
            // Box 2 is matched against the party's 法人代表, box 4 against the claim item's 项目名称.
            boxOf(dlg, kind == 6 ? 2 : 4)->setEditText(boxValue);
            clickButton(dlg, kind == 6 ? "Cmd1(3)" : "Cmd1(8)");
            return dlg->result();
        });
        QVERIFY(searchInto(RegisterSearchKind(kind), &form));
        for (const QString& f : fields)
            QCOMPARE(form.text(splitPair(f).first), splitPair(f).second);
    }

    // Kind 8: the catalogue's item grid; the warehouse by its name; an unknown one stops.
    void stockKind() {
        TestEnv env;
        clearTables(
            {QStringLiteral("库房信息表"), QStringLiteral("材料规格表"), QStringLiteral("材料品名表")});
        insertRows(QStringLiteral("库房信息表"), {QStringLiteral("编号"), QStringLiteral("名称")},
                   {{1, "一号库"}});
        insertRows(QStringLiteral("材料品名表"),
                   {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("品名")},
                   {{1, "大材", "水泥"}, {2, "零星材料", "铁钉"}});
        // Item 5 has no quantity and must show 0. Item 6 names warehouse 9, which does not exist,
        // and must still be listed, with an empty warehouse name. Item 7 belongs to another
        // category and must stay out.
        insertRows(QStringLiteral("材料规格表"),
                   QString("编号,类别,品名,规格,单位,数量,库房编号,单位平均价格,类别2").split(','),
                   {{5, "大材", "水泥", "P.O42.5", "吨", QVariant(), 1, 300, "胶凝"},
                    {6, "大材", "水泥", "P.O52.5", "吨", 3, 9, 320, QVariant()},
                    {7, "零星材料", "铁钉", "2寸", "斤", 1, 1, 5, "五金"}});
        CallerForm form({QStringLiteral("MSFSL")}, 2, 9);
        form.grid(QStringLiteral("MSFSL"))->setTextMatrix(1, 0, QStringLiteral("旧"));

        QStringList messages, names, specs;
        env.dialogs.then([&](QDialog* dlg) {
            // The item names depend on the category and the specifications on the item name, so
            // entering either box too early only brings a message. The texts are copied right
            // away, and the later check skips these two with mid(2).
            focusIn(boxOf(dlg, 6));
            focusIn(boxOf(dlg, 7));
            messages = env.prompts.texts();
            // The first category must be 大材, as 水泥 is the only name expected from it.
            boxOf(dlg, 5)->setCurrentIndex(0);
            focusIn(boxOf(dlg, 6));
            names = items(boxOf(dlg, 6));
            boxOf(dlg, 6)->setEditText(QStringLiteral("水泥"));
            focusIn(boxOf(dlg, 7));
            specs = items(boxOf(dlg, 7));
            boxOf(dlg, 8)->setEditText(QStringLiteral("二号库"));
            clickButton(dlg, QStringLiteral("Cmd1(11)")); // unknown warehouse: stays open
            // Had the unknown warehouse been accepted, a second click would blur the result;
            // leaving here lets the check for its message fail instead.
            if (dlg->result() != 0) return dlg->result();
            // An empty warehouse box sets no condition, which is what lets item 6 through.
            boxOf(dlg, 8)->setEditText(QString());
            clickButton(dlg, QStringLiteral("Cmd1(11)"));
            return dlg->result();
        });
        QVERIFY(searchInto(RegisterSearchKind::Stock, &form));
        QCOMPARE(messages, (QStringList{"请选择类别！", "请选择品名！"}));
        QCOMPARE(names, QStringList{"水泥"});
        QCOMPARE(specs, (QStringList{"P.O42.5", "P.O52.5"}));
        QCOMPARE(env.prompts.texts().mid(2), QStringList{QStringLiteral("数据库中不存在信息，请核实！")});
        // The grid's order differs from the table's: 类别2 comes third and the warehouse number is
        // replaced by its name.
        QCOMPARE(gridRows(form.grid(QStringLiteral("MSFSL"))),
                 (QStringList{"5|大材|胶凝|水泥|P.O42.5|0|吨|一号库|300", "6|大材||水泥|P.O52.5|3|吨||320"}));

        // Drops the three messages of the first search, so that the next comparison sees the
        // second search alone.
        env.prompts.clear();
        env.dialogs.then([&](QDialog* dlg) {
            boxOf(dlg, 5)->setEditText(QStringLiteral("租赁材料"));
            clickButton(dlg, QStringLiteral("Cmd1(11)"));
            return dlg->result();
        });
        QVERIFY(searchInto(RegisterSearchKind::Stock, &form));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查询的结果！")});
        // One header row and the two items of the first search; a stock search without a hit does
        // not empty the grid, unlike the general kinds.
        QCOMPARE(form.grid(QStringLiteral("MSFSL"))->rows(), 3); // the grid keeps what it showed
    }
};

CORVANE_TEST(TstRegisterSearch)
#include "tst_registersearch.moc"
