#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"
#include "documents/MasterRegister.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace {

// A register of two records with its inputs declared by column, as a form declares them.
struct Register {
    QDialog form;
    FlexGrid* grid = new FlexGrid(&form);
    MasterRegisterList* list = nullptr;
    QStringList stored;     // what the store was handed, "mode|编号|名称|类别"
    QStringList kinds = {}; // what the kind list is filled from on entering it

    Register() {
        MasterRegisterList::Setup s;
        s.format = QStringLiteral("^编号|^名称|^类别");
        s.fields = {{.column = QStringLiteral("编号"),
                     .name = QStringLiteral("No"),
                     .role = HeaderField::Role::Number,
                     .locked = true,
                     .listColumn = 0},
                    {.column = QStringLiteral("名称"),
                     .name = QStringLiteral("Name"),
                     .required = QStringLiteral("名称不能为空！"),
                     .clearedForNext = true,
                     .listColumn = 1,
                     .length = 4,
                     .openWhenRefused = true},
                    {.column = QStringLiteral("类别"),
                     .name = QStringLiteral("Kind"),
                     .kind = HeaderField::Kind::Combo,
                     .required = QStringLiteral("类别不能为空！"),
                     .listColumn = 2,
                     .fill = [this] { return kinds; }},
                    {.column = QStringLiteral("备注"), .name = QStringLiteral("Note"), .numeric = true}};
        s.focusOnAddColumn = QStringLiteral("名称");
        s.askContinue = false;
        s.trimRequired = true;
        s.next = [] { return 7; };
        s.store = [this](MasterRegisterList::Mode m) {
            stored << QStringList{QString::number(m), list->text(QStringLiteral("编号")),
                                  list->text(QStringLiteral("名称")), list->text(QStringLiteral("类别"))}
                          .join(QLatin1Char('|'));
            return StoreOutcome::success();
        };
        list = new MasterRegisterList(grid, std::move(s), &form);
        list->load({{QStringLiteral("1"), QStringLiteral("木工"), QStringLiteral("甲")},
                    {QStringLiteral("2"), QStringLiteral("钢筋工"), QStringLiteral("乙")}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QLineEdit* line(const QString& column) const { return list->line(column); }
};

// A record of every member kind a register binds.
struct Worker {
    int no = 0;
    QString name{};
    Num::Decimal wage{};
    QDate since{};
    bool active = false;
    QString note{}; // entered, not listed
    QString kept{}; // carried by the record, neither entered nor listed
};

using MasterRegister::member;
const RecordColumns<Worker> kWorkerColumns{
    {.column = QStringLiteral("编号"),
     .caption = QStringLiteral("^编号"),
     .width = 800,
     .member = member(&Worker::no),
     .field = HeaderField{.name = QStringLiteral("No"), .role = HeaderField::Role::Number}},
    {.column = QStringLiteral("姓名"),
     .caption = QStringLiteral("<姓名"),
     .width = 2000,
     .member = member(&Worker::name),
     .field = HeaderField{.name = QStringLiteral("Name"), .required = QStringLiteral("姓名不能为空！")}},
    {.caption = QStringLiteral("^说明"), .width = 900},
    {.column = QStringLiteral("工资"),
     .caption = QStringLiteral("工资"),
     .width = 1200,
     .member = member(&Worker::wage, &Num::moneyText),
     .field = HeaderField{.name = QStringLiteral("Wage")}},
    {.column = QStringLiteral("日期"),
     .caption = QStringLiteral("^日期"),
     .width = 1500,
     .member = member(&Worker::since),
     .field = HeaderField{.name = QStringLiteral("Since")}},
    {.column = QStringLiteral("在职"),
     .caption = QStringLiteral("^在职"),
     .member = member(&Worker::active, QStringLiteral("是"), QStringLiteral("否"))},
    {.column = QStringLiteral("备注"),
     .member = member(&Worker::note),
     .field = HeaderField{.name = QStringLiteral("Note")}},
};

} // namespace

class TstRegisterFields : public QObject {
    Q_OBJECT

private slots:
    // The widgets come from the declaration, each reached by its column.
    void declaredWidgets() {
        TestEnv env;
        Register r;
        QCOMPARE(r.list->field(QStringLiteral("名称")), r.form.findChild<QWidget*>(QStringLiteral("Name")));
        QVERIFY(!r.line(QStringLiteral("编号"))->isEnabled());
        QCOMPARE(r.line(QStringLiteral("名称"))->maxLength(), 4);
        QVERIFY(r.list->combo(QStringLiteral("类别"))->isEditable());
        QCOMPARE(r.list->field(QString()), nullptr);
        // A numeric field drops a letter.
        QTest::keyClicks(r.line(QStringLiteral("备注")), QStringLiteral("1a2"));
        QCOMPARE(r.line(QStringLiteral("备注"))->text(), QStringLiteral("12"));
    }

    // A chosen row shows in the fields of its list columns; 添加 numbers the entry and empties
    // only the fields cleared for the next record.
    void chooseAndAdd() {
        TestEnv env;
        Register r;
        QVERIFY(r.list->choose(2));
        QCOMPARE(r.list->text(QStringLiteral("编号")), QStringLiteral("2"));
        QCOMPARE(r.list->text(QStringLiteral("名称")), QStringLiteral("钢筋工"));
        QCOMPARE(r.list->text(QStringLiteral("类别")), QStringLiteral("乙"));
        QCOMPARE(r.list->mode(), MasterRegisterList::Change);
        r.list->startAdd();
        QCOMPARE(r.list->mode(), MasterRegisterList::Add);
        QCOMPARE(r.list->text(QStringLiteral("编号")), QStringLiteral("7"));
        QCOMPARE(r.list->text(QStringLiteral("名称")), QString());
        QCOMPARE(r.list->text(QStringLiteral("类别")), QStringLiteral("乙"));
        QCOMPARE(QApplication::focusWidget(), r.list->field(QStringLiteral("名称")));
    }

    // The required fields are checked in their declared order; a refused field that is off
    // is switched on for the entry, and nothing reaches the store.
    void requiredInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("name first") << ""
                                    << ""
                                    << "名称不能为空！"
                                    << "Name";
        QTest::newRow("blank name") << "  "
                                    << "甲"
                                    << "名称不能为空！"
                                    << "Name";
        QTest::newRow("then kind") << "瓦工"
                                   << ""
                                   << "类别不能为空！"
                                   << "Kind";
    }
    void requiredInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        Register r;
        r.list->startAdd();
        r.line(QStringLiteral("名称"))->setEnabled(false);
        r.list->setText(QStringLiteral("名称"), name);
        r.list->setText(QStringLiteral("类别"), kind);
        QVERIFY(!r.list->save());
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QVERIFY(r.stored.isEmpty());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(r.line(QStringLiteral("名称"))->isEnabled(), focus == QStringLiteral("Name"));
    }

    // A filled entry reaches the store by column, in the mode of the entry.
    void savesByColumn() {
        TestEnv env;
        Register r;
        r.list->startAdd();
        r.list->setText(QStringLiteral("名称"), QStringLiteral("瓦工"));
        r.list->setText(QStringLiteral("类别"), QStringLiteral("丙"));
        QVERIFY(r.list->save());
        QVERIFY(r.list->choose(1));
        QVERIFY(r.list->save());
        QCOMPARE(r.stored, (QStringList{"1|7|瓦工|丙", "2|1|木工|甲"}));
    }

    // Entering a filled list refills it from its source and keeps what the box shows; the
    // focus coming back from a message box does not refill it.
    void fillOnEntry() {
        TestEnv env;
        Register r;
        QComboBox* kind = r.list->combo(QStringLiteral("类别"));
        r.list->setText(QStringLiteral("类别"), QStringLiteral("乙"));
        r.kinds = {QStringLiteral("甲"), QStringLiteral("丙")};
        kind->setFocus(Qt::TabFocusReason);
        QCOMPARE(kind->count(), 2);
        QCOMPARE(kind->itemText(1), QStringLiteral("丙"));
        QCOMPARE(kind->currentText(), QStringLiteral("乙"));
        r.line(QStringLiteral("备注"))->setFocus(Qt::TabFocusReason);
        r.kinds = {QStringLiteral("丁")};
        kind->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(kind->count(), 2);
    }
    // A field made by the form (a date picker that may stay blank) is filled from its cell
    // (a stored time dropped), read back as "yyyy-MM-dd" and emptied to blank; a shown-only
    // field still takes the focus. The store's refusal goes to the register's own display.
    void ownWidgetsAndAnswers() {
        TestEnv env;
        QDialog form;
        auto* grid = new FlexGrid(&form);
        QStringList told;
        MasterRegisterList::Setup s;
        s.format = QStringLiteral("^编号|^日期");
        s.fields = {{.column = QStringLiteral("编号"),
                     .name = QStringLiteral("No"),
                     .clearedForNext = true,
                     .listColumn = 0,
                     .readOnly = true},
                    {.column = QStringLiteral("日期"),
                     .name = QStringLiteral("Day"),
                     .clearedForNext = true,
                     .listColumn = 1,
                     .make = [](QWidget* panel) -> QWidget* {
                         auto* d = new QDateEdit(panel);
                         d->setMinimumDate(QDate(1900, 1, 1));
                         d->setSpecialValueText(QStringLiteral(" "));
                         return d;
                     }}};
        s.askContinue = false;
        s.store = [](MasterRegisterList::Mode) { return StoreOutcome::refuse(QStringLiteral("已结算")); };
        s.tellSaved = [&told](const StoreOutcome& r) {
            told << r.message;
            return bool(r);
        };
        MasterRegisterList list(grid, std::move(s), &form);
        list.load(
            {{QStringLiteral("1"), QStringLiteral("2014-07-02 00:00:00")}, {QStringLiteral("2"), QString()}});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* day = qobject_cast<QDateEdit*>(list.field(QStringLiteral("日期")));
        QVERIFY(day);
        QCOMPARE(day->objectName(), QStringLiteral("Day"));
        QVERIFY(list.choose(1));
        QCOMPARE(day->date(), QDate(2014, 7, 2));
        QCOMPARE(list.text(QStringLiteral("日期")), QStringLiteral("2014-07-02"));
        QVERIFY(list.choose(2));
        QCOMPARE(list.text(QStringLiteral("日期")), QString());
        QVERIFY(list.choose(1));
        list.clearEntry();
        QCOMPARE(day->date(), QDate(1900, 1, 1));
        QCOMPARE(list.text(QStringLiteral("编号")), QString());
        QLineEdit* no = list.line(QStringLiteral("编号"));
        QVERIFY(no->isReadOnly() && no->isEnabled());
        no->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), no);
        QVERIFY(list.choose(1));
        QVERIFY(!list.save());
        QCOMPARE(told, QStringList{QStringLiteral("已结算")});
        QVERIFY(env.prompts.texts().isEmpty());
    }

    // One declaration gives the list its titles and widths, the inputs their stored and list
    // columns, and the rows their cells; a chosen row reads back as the record it came from,
    // and a record shows in the inputs of its members.
    void recordColumns() {
        TestEnv env;
        QCOMPARE(kWorkerColumns.format(), QStringLiteral("^编号|<姓名|^说明|工资|^日期|^在职"));
        // The last column, given no width, keeps the grid's own.
        QCOMPARE(kWorkerColumns.widths(), (std::vector<int>{800, 2000, 900, 1200, 1500}));
        QCOMPARE(kWorkerColumns.listed(), 6);
        QCOMPARE(kWorkerColumns.listColumn(QStringLiteral("日期")), 4);
        QCOMPARE(kWorkerColumns.listColumn(QStringLiteral("备注")), -1);
        QStringList declared;
        for (const HeaderField& f : kWorkerColumns.fields())
            declared << QStringLiteral("%1:%2:%3").arg(f.name, f.column).arg(f.listColumn);
        QCOMPARE(declared,
                 (QStringList{"No:编号:0", "Name:姓名:1", "Wage:工资:3", "Since:日期:4", "Note:备注:-1"}));

        const Worker a{.no = 3,
                       .name = QStringLiteral("张三"),
                       .wage = Num::Decimal::parse(QStringLiteral("120.5")),
                       .since = QDate(2014, 7, 2),
                       .active = true};
        const Worker b{.no = 4, .name = QStringLiteral("李四")};
        QCOMPARE(kWorkerColumns.cells(a), (QStringList{"3", "张三", "", "120.50", "2014-07-02", "是"}));
        QCOMPARE(kWorkerColumns.cells(b), (QStringList{"4", "李四", "", "0.00", "", "否"}));

        QDialog form;
        auto* grid = new FlexGrid(&form);
        MasterRegisterList::Setup s;
        kWorkerColumns.declare(s);
        s.askContinue = false;
        MasterRegisterList list(grid, std::move(s), &form);
        list.load(kWorkerColumns.rows({a, b}));
        QCOMPARE(grid->textMatrix(0, 3), QStringLiteral("工资"));
        QCOMPARE(grid->textMatrix(2, 1), QStringLiteral("李四"));
        QVERIFY(list.choose(1));
        list.setText(QStringLiteral("备注"), QStringLiteral("夜班"));
        const Worker read = kWorkerColumns.read(list, Worker{.active = true, .kept = QStringLiteral("留")});
        QCOMPARE(read.no, 3);
        QCOMPARE(read.name, QStringLiteral("张三"));
        QCOMPARE(read.wage, a.wage);
        QCOMPARE(read.since, a.since);
        QCOMPARE(read.note, QStringLiteral("夜班"));
        // What no input shows stays as the record handed in had it.
        QVERIFY(read.active);
        QCOMPARE(read.kept, QStringLiteral("留"));

        // A row's cells read back as the record in its listed members.
        const Worker row = kWorkerColumns.fromRow(list, 1, Worker{.note = QStringLiteral("留")});
        QCOMPARE(row.no, 3);
        QCOMPARE(row.wage, a.wage);
        QCOMPARE(row.since, a.since);
        QVERIFY(row.active);
        QCOMPARE(row.note, QStringLiteral("留"));
        QVERIFY(!kWorkerColumns.fromRow(list, 2).active);
        QVERIFY(list.cells(3).isEmpty());

        kWorkerColumns.show(list, b);
        QCOMPARE(list.text(QStringLiteral("编号")), QStringLiteral("4"));
        QCOMPARE(list.text(QStringLiteral("工资")), QStringLiteral("0.00"));
        QCOMPARE(list.text(QStringLiteral("日期")), QString());
        QCOMPARE(list.text(QStringLiteral("备注")), QString());
        QVERIFY(!kWorkerColumns.read(list).since.isValid());

        // Inputs made in another order than the list's keep their list columns.
        const RecordColumns<Worker> entered{{.column = QStringLiteral("编号"),
                                             .caption = QStringLiteral("^编号"),
                                             .member = member(&Worker::no),
                                             .field = HeaderField{.name = QStringLiteral("No")},
                                             .entry = 1},
                                            {.column = QStringLiteral("姓名"),
                                             .caption = QStringLiteral("^姓名"),
                                             .member = member(&Worker::name),
                                             .field = HeaderField{.name = QStringLiteral("Name")},
                                             .entry = 0}};
        declared.clear();
        for (const HeaderField& f : entered.fields())
            declared << QStringLiteral("%1:%2").arg(f.name).arg(f.listColumn);
        QCOMPARE(declared, (QStringList{"Name:1", "No:0"}));
    }
};

CORVANE_TEST(TstRegisterFields)
#include "tst_registerfields.moc"
