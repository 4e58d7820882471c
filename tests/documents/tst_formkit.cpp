#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"
#include "documents/ContractFormParts.h"
#include "documents/FieldList.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"
#include "documents/MasterRegister.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QWidget>

namespace {

using R = FormParts::Refusal;

// The boxes shown, each as "kind|title|text".
QStringList promptsShown(const PromptScript& prompts) {
    QStringList out;
    for (const Prompt::Request& r : prompts.shown)
        out << QStringLiteral("%1|%2|%3").arg(int(r.kind)).arg(r.title, r.text);
    return out;
}

QString box(Prompt::Kind kind, const QString& text, const QString& title = Prompt::defaultTitle()) {
    return QStringLiteral("%1|%2|%3").arg(int(kind)).arg(title, text);
}

} // namespace

class TstFormKit : public QObject {
    Q_OBJECT

private slots:
    // A store's answer is told as the view says: the refusal in the box it names (or as a failure
    // with the reason), a failure under its title with the reason, then the words said after it.
    void anOutcomeIsToldAsTheViewSays_data() {
        QTest::addColumn<int>("outcome"); // 0 refused, 1 failed, 2 stock refused, 3 done
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("failureTitle");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<bool>("afterRefusal");
        QTest::addColumn<QStringList>("shown");
        const QString why = QStringLiteral("名称已存在！");
        const QString failed = QStringLiteral("保存信息出现错误！");
        // A reason of no common cause, shown as the store gave it.
        const QString reason = QStringLiteral("UNIQUE constraint failed: 合同表.合同编号");
        const QString after = QStringLiteral("保存合同失败！");
        const QString fail = failed + QLatin1Char('\n') + reason;
        using K = Prompt::Kind;
        QTest::newRow("refusal as a warning")
            << 0 << int(R::Warning) << QString() << QString() << false << QStringList{box(K::Warning, why)};
        QTest::newRow("refusal as an information") << 0 << int(R::Information) << QString() << QString()
                                                   << false << QStringList{box(K::Information, why)};
        QTest::newRow("refusal in a plain box, the words after it not said")
            << 0 << int(R::Message) << QString() << after << false << QStringList{box(K::Message, why)};
        QTest::newRow("refusal in a plain box, then the words after it")
            << 0 << int(R::Message) << QString() << after << true
            << QStringList{box(K::Message, why), box(K::Message, after)};
        QTest::newRow("refusal as a failure under its title")
            << 0 << int(R::Failure) << QStringLiteral("数据库恢复") << QString() << false
            << QStringList{box(K::Warning, failed + QLatin1Char('\n') + why, QStringLiteral("数据库恢复"))};
        QTest::newRow("failure, then the words after it")
            << 1 << int(R::Message) << QString() << after << false
            << QStringList{box(K::Warning, fail), box(K::Message, after)};
        QTest::newRow("failure under its title")
            << 1 << int(R::Warning) << QStringLiteral("数据库恢复") << QString() << false
            << QStringList{box(K::Warning, fail, QStringLiteral("数据库恢复"))};
        QTest::newRow("done: nothing said")
            << 3 << int(R::Warning) << QString() << after << true << QStringList{};
    }
    void anOutcomeIsToldAsTheViewSays() {
        QFETCH(int, outcome);
        QFETCH(int, refusal);
        QFETCH(QString, failureTitle);
        QFETCH(QString, afterwards);
        QFETCH(bool, afterRefusal);
        QFETCH(QStringList, shown);
        TestEnv env;
        const StoreOutcome r =
            outcome == 0 ? StoreOutcome::refuse(QStringLiteral("名称已存在！"))
            : outcome == 1 ? StoreOutcome::fail(QStringLiteral("UNIQUE constraint failed: 合同表.合同编号"))
                           : StoreOutcome::success();
        const bool ok = FormParts::showOutcome(r, QStringLiteral("保存信息出现错误！"),
                                               {.refusal = R(refusal),
                                                .failureTitle = failureTitle,
                                                .afterwards = afterwards,
                                                .afterRefusal = afterRefusal});
        QCOMPARE(ok, outcome == 3);
        QCOMPARE(promptsShown(env.prompts), shown);
    }

    // A required field left empty is refused in the box the check names, with the focus sent
    // to it; blanks only are empty unless the check counts them as text.
    void aRequiredFieldIsRefusedAsTheCheckSays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("information");
        QTest::addColumn<bool>("blanksAreEmpty");
        QTest::addColumn<QString>("shown"); // empty: it passes
        const QString said = QStringLiteral("名称不能为空！");
        QTest::newRow("empty, information")
            << QString() << true << true << box(Prompt::Kind::Information, said);
        QTest::newRow("empty, plain") << QString() << false << false << box(Prompt::Kind::Message, said);
        QTest::newRow("blanks are empty")
            << QStringLiteral("  ") << false << true << box(Prompt::Kind::Message, said);
        QTest::newRow("blanks are text") << QStringLiteral("  ") << false << false << QString();
        QTest::newRow("filled") << QStringLiteral("甲") << true << true << QString();
    }
    void aRequiredFieldIsRefusedAsTheCheckSays() {
        QFETCH(QString, typed);
        QFETCH(bool, information);
        QFETCH(bool, blanksAreEmpty);
        QFETCH(QString, shown);
        TestEnv env;
        QWidget panel;
        auto* grid = new QGridLayout(&panel);
        FieldSet fields;
        fields.build(&panel, grid,
                     {{.column = QStringLiteral("编号"), .name = QStringLiteral("No")},
                      {.column = QStringLiteral("名称"),
                       .name = QStringLiteral("Name"),
                       .row = 1,
                       .required = QStringLiteral("名称不能为空！")}});
        fields.line(QStringLiteral("Name"))->setText(typed);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        fields.line(QStringLiteral("No"))->setFocus();
        QCOMPARE(fields.checkRequired({.information = information, .blanksAreEmpty = blanksAreEmpty}),
                 shown.isEmpty());
        QCOMPARE(promptsShown(env.prompts), shown.isEmpty() ? QStringList{} : QStringList{shown});
        if (!shown.isEmpty()) QCOMPARE(QApplication::focusWidget(), fields.line(QStringLiteral("Name")));
    }

    // A text stops at its width, a code of digits at its text column's; a number box takes what is
    // typed or pasted whole, however long, so that its save refuses a number past its range by name
    // instead of keeping one cut to fit.
    void aBoxIsBoundAsItsFieldHolds_data() {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("money");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("kept"); // of "123456789012"
        QTest::newRow("text of ten") << false << false << 10 << ""
                                     << ""
                                     << "1234567890";
        QTest::newRow("number of ten") << true << false << 10 << ""
                                       << ""
                                       << "123456789012";
        QTest::newRow("amount of ten") << false << true << 10 << ""
                                       << ""
                                       << "123456789012";
        QTest::newRow("number of a number column") << true << false << 0 << "工地名称"
                                                   << "材料费预算"
                                                   << "123456789012";
        QTest::newRow("code of a text column") << true << false << 0 << "员工表"
                                               << "编号"
                                               << "12345678901";
        QTest::newRow("text of a text column") << false << false << 0 << "员工表"
                                               << "编号"
                                               << "12345678901";
    }
    void aBoxIsBoundAsItsFieldHolds() {
        QFETCH(bool, numeric);
        QFETCH(bool, money);
        QFETCH(int, length);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, kept);
        TestEnv env;
        QWidget panel;
        FieldSet fields;
        fields.build(&panel, new QGridLayout(&panel),
                     {{.column = column,
                       .name = QStringLiteral("Box"),
                       .label = QStringLiteral("预算"),
                       .length = length,
                       .table = table,
                       .numeric = numeric,
                       .declared = money ? std::optional(DocField::money(column)) : std::nullopt}});
        panel.show();
        QLineEdit* box = fields.line(QStringLiteral("Box"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("123456789012"));
        QCOMPARE(box->text(), kept);
        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("123456789012"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), kept);
        QCOMPARE(env.prompts.texts(), QStringList());
    }

    // A box limited to a column takes the text column's width, or the one given; a number
    // column's box none.
    void aBoxIsLimitedToItsColumn_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("the column's width") << "工地名称"
                                            << "工地名称" << 0 << 50;
        QTest::newRow("a width given") << "员工表"
                                       << "电话" << 20 << 20;
        QTest::newRow("a number column") << "工地名称"
                                         << "材料费预算" << 10 << QLineEdit().maxLength();
    }
    void aBoxIsLimitedToItsColumn() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, limit);
        QFETCH(int, maxLength);
        QLineEdit box;
        MasterDataUi::limitTo(&box, table, column, limit);
        QCOMPARE(box.maxLength(), maxLength);
    }

    // Each field sits beside its label where it is declared; the field columns share the grid's
    // width, unless the fields are told to keep the widths their widgets ask.
    void fieldsArePlacedAsDeclared_data() {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QList<int>>("stretches"); // of the grid's four columns
        QTest::newRow("shared") << true << QList<int>{0, 1, 0, 1};
        QTest::newRow("own") << false << QList<int>{0, 0, 0, 0};
    }
    void fieldsArePlacedAsDeclared() {
        QFETCH(bool, shared);
        QFETCH(QList<int>, stretches);
        QWidget panel;
        auto* grid = new QGridLayout(&panel);
        FieldSet fields;
        fields.create(
            &panel, {{.name = QStringLiteral("No"), .label = QStringLiteral("编号")},
                     {.name = QStringLiteral("Name"), .label = QStringLiteral("名称"), .row = 1, .col = 2}});
        fields.place(grid, shared ? FieldSet::Widths::Shared : FieldSet::Widths::Own);
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), fields.labelOf(QStringLiteral("No")));
        QCOMPARE(grid->itemAtPosition(0, 1)->widget(), fields.widget(QStringLiteral("No")));
        QCOMPARE(grid->itemAtPosition(1, 2)->widget(), fields.labelOf(QStringLiteral("Name")));
        QCOMPARE(grid->itemAtPosition(1, 3)->widget(), fields.widget(QStringLiteral("Name")));
        QList<int> stretch;
        for (int c = 0; c < 4; ++c)
            stretch << grid->columnStretch(c);
        QCOMPARE(stretch, stretches);
    }

    // A declared list is read when the box first takes the focus, even from the window being
    // activated (the box holding the focus as the form opens); after that only the user's
    // entering rereads it. A source that refuses (nullopt) is asked once per entering, never
    // again as the focus comes back from its message.
    void aListIsReadOnEntryAndOnTheFirstFocus() {
        TestEnv env;
        QWidget panel;
        auto* grid = new QGridLayout(&panel);
        QStringList names{QStringLiteral("张三")};
        int reads = 0;
        int refusals = 0;
        FieldSet fields;
        fields.build(&panel, grid,
                     {{.column = QStringLiteral("姓名"),
                       .name = QStringLiteral("Name"),
                       .kind = HeaderField::Kind::Combo,
                       .fill =
                           [&] {
                               ++reads;
                               return std::optional<QStringList>(names);
                           }},
                      {.column = QStringLiteral("部门"),
                       .name = QStringLiteral("Trade"),
                       .kind = HeaderField::Kind::Combo,
                       .row = 1,
                       .fill = [&]() -> std::optional<QStringList> {
                           ++refusals;
                           Prompt::message(QStringLiteral("请选择工地名称！"));
                           return std::nullopt;
                       }}});
        QComboBox* name = fields.combo(QStringLiteral("Name"));
        QComboBox* trade = fields.combo(QStringLiteral("Trade"));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        name->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(reads, 1);
        QCOMPARE(name->count(), 1);
        names << QStringLiteral("李四");
        trade->setFocus(Qt::TabFocusReason);
        name->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(reads, 1);
        name->setFocus(Qt::PopupFocusReason);
        QCOMPARE(reads, 1);
        trade->setFocus(Qt::TabFocusReason);
        name->setFocus(Qt::TabFocusReason);
        QCOMPARE(reads, 2);
        QCOMPARE(name->count(), 2);

        QCOMPARE(refusals, 2);
        trade->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(refusals, 2);
        QCOMPARE(trade->count(), 0);
        QCOMPARE(env.prompts.shown.size(), 2);
    }

    // Each button of a bar runs its own step and no other; a button given no step does nothing,
    // and while the bar is switched off no button acts, even when its action is triggered.
    void aBarButtonRunsItsOwnStepWhileTheBarIsOn_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("barOn");
        QTest::addColumn<QString>("ran");
        QTest::newRow("first") << QStringLiteral("添加") << true << QStringLiteral("add");
        QTest::newRow("past a gap") << QStringLiteral("保存") << true << QStringLiteral("save");
        QTest::newRow("no step") << QStringLiteral("修改") << true << QString();
        QTest::newRow("past the steps") << QStringLiteral("刷新") << true << QString();
        QTest::newRow("bar off") << QStringLiteral("添加") << false << QString();
    }
    void aBarButtonRunsItsOwnStepWhileTheBarIsOn() {
        QFETCH(QString, caption);
        QFETCH(bool, barOn);
        QFETCH(QString, ran);
        QWidget page;
        QStringList steps;
        QToolBar* bar =
            FormParts::toolbar(&page, QStringLiteral("TobarT"),
                               {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                QStringLiteral("保存"), QStringLiteral("刷新")},
                               {[&steps] { steps << QStringLiteral("add"); },
                                {},
                                [&steps] { steps << QStringLiteral("delete"); },
                                [&steps] { steps << QStringLiteral("save"); }});
        bar->setEnabled(barOn);
        QAction* button = bar->findChild<QAction*>(caption);
        QVERIFY(button);
        button->trigger();
        QCOMPARE(steps, ran.isEmpty() ? QStringList() : QStringList{ran});
    }

    // Buttons are switched by caption (a padded one by its words): the named ones on or off,
    // the rest as they were; an unknown caption switches nothing.
    void buttonsSwitchByCaption() {
        QWidget page;
        QList<QAction*> actions;
        QToolBar* bar = FormParts::toolbar(
            &page, QStringLiteral("TobarT"),
            {QStringLiteral(" 添加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存")},
            &actions);
        FormParts::button(bar, u"删除")->setEnabled(false);
        QTest::ignoreMessage(QtWarningMsg, "no button 查询");
        FormParts::switchButtons(actions, {u"添加", u"删除"}, {u"保存", u"查询"});
        QList<bool> on;
        for (QAction* a : actions)
            on << a->isEnabled();
        QCOMPARE(on, (QList<bool>{true, true, true, false}));
        QCOMPARE(FormParts::button(bar, u"添加"), actions.at(0));
        QTest::ignoreMessage(QtWarningMsg, "no button 查询");
        QVERIFY(!FormParts::button(bar, u"查询"));
    }

    // A list's columns declared once give its titles and widths: a grid laid out from them is the
    // grid laid out title by title, a column of kOwnWidth keeping the grid's own width.
    void aGridIsLaidOutFromItsColumns() {
        const QList<ListColumn> columns = {{QStringLiteral("^序号"), 800},
                                           {QStringLiteral("名称"), 2600},
                                           {QStringLiteral(">数量"), ListColumn::kOwnWidth},
                                           {QStringLiteral("^备注"), 1200}};
        FlexGrid grid;
        setListColumns(&grid, columns);
        FlexGrid byHand;
        byHand.setFormatString(QStringLiteral("^序号|名称|>数量|^备注"));
        byHand.setColWidthForFont(0, 800);
        byHand.setColWidthForFont(1, 2600);
        byHand.setColWidthForFont(3, 1200);
        QCOMPARE(grid.formatString(), byHand.formatString());
        QCOMPARE(grid.cols(), 4);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid.colWidth(c), byHand.colWidth(c));
        FlexGrid untouched;
        untouched.setFormatString(grid.formatString());
        QCOMPARE(grid.colWidth(2), untouched.colWidth(2));
    }

    // A store's columns are laid out as a list's, each given the kind it declares, text too over
    // what its caption says; an uncaptioned one of the grid's width past the last caption keeps the
    // grid's default, not the width of no caption.
    void aStoresColumnsAreLaidOutAsAList() {
        const QList<GridColumn> columns = {{QStringLiteral("^序号"), 800, ValueKind::Number},
                                           {QStringLiteral(">合同金额"), 1300},
                                           {QString(), 1200, ValueKind::Money},
                                           {}};
        FlexGrid grid;
        setGridColumns(&grid, columns);
        FlexGrid byHand;
        byHand.setFormatString(QStringLiteral("^序号|>合同金额|"));
        byHand.setCols(4);
        byHand.setColWidthForFont(0, 800);
        byHand.setColWidthForFont(1, 1300);
        byHand.setColWidthForFont(2, 1200);
        QCOMPARE(grid.cols(), 4);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid.colWidth(c), byHand.colWidth(c));
        FlexGrid captionless;
        captionless.setFormatString(QStringLiteral("^序号|>合同金额||"));
        QVERIFY(grid.colWidth(3) != captionless.colWidth(3));
        QCOMPARE(grid.colKind(0), ValueKind::Number);
        QCOMPARE(grid.colKind(1), ValueKind::Text);
        QCOMPARE(grid.colKind(2), ValueKind::Money);
        QCOMPARE(grid.colKind(3), ValueKind::Text);
    }

    // The widths a grid takes in turn stop at the last one given; one left to the grid before it
    // stays in its place.
    void widthsInTurnEndAtTheLastGiven_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<std::vector<int>>("twips");
        const int own = ListColumn::kOwnWidth;
        QTest::newRow("all given") << QList<int>{1000, 0, 2000} << std::vector<int>{1000, 0, 2000};
        QTest::newRow("last left") << QList<int>{1000, 2000, own, own} << std::vector<int>{1000, 2000};
        QTest::newRow("inner left") << QList<int>{1000, own, 2000} << std::vector<int>{1000, own, 2000};
        QTest::newRow("none") << QList<int>{} << std::vector<int>{};
    }
    void widthsInTurnEndAtTheLastGiven() {
        QFETCH(QList<int>, widths);
        QFETCH(std::vector<int>, twips);
        QList<ListColumn> columns;
        for (int w : widths)
            columns.append({QStringLiteral("^列%1").arg(columns.size()), w});
        QCOMPARE(listTwips(columns), twips);
    }

    // A list of found records emptied to its titles from its columns: each width as given (the
    // key column as wide as the widest number), a column of kOwnWidth keeping the grid's own.
    void aFoundListIsResetToItsColumns() {
        FlexGrid list;
        list.setRows(3);
        const QString table = QStringLiteral("借用表"), key = QStringLiteral("编号");
        FormParts::resetList(&list,
                             {{QStringLiteral("^序号"), 1000},
                              {QStringLiteral("^编号"), 800},
                              {QStringLiteral("^备注"), ListColumn::kOwnWidth}},
                             table, key, 1);
        QCOMPARE(list.rows(), 1);
        QCOMPARE(list.formatString(), QStringLiteral("^序号|^编号|^备注"));
        FlexGrid byHand;
        byHand.setFormatString(list.formatString());
        const int own = byHand.colWidth(2);
        byHand.setColWidthForFont(0, 1000);
        byHand.setColWidthForFont(1, 800, FormParts::widestNumber(table, key));
        QCOMPARE(list.colWidth(0), byHand.colWidth(0));
        QCOMPARE(list.colWidth(1), byHand.colWidth(1));
        QCOMPARE(list.colWidth(2), own);
    }

    // A register's setup takes its list's format and widths from the one column list.
    void aRegisterSetupTakesItsColumns() {
        MasterRegisterList::Setup s;
        s.columns({{QStringLiteral("^编号"), 800},
                   {QStringLiteral("^名称"), 2000, QStringLiteral("名称")},
                   {QStringLiteral("备注"), ListColumn::kOwnWidth}});
        QCOMPARE(s.format, QStringLiteral("^编号|^名称|备注"));
        QCOMPARE(s.widths, (std::vector<int>{800, 2000}));
    }

    // A column declared as money is money on every way a list is laid out, whatever its caption;
    // an undeclared one is text, whatever its caption names: no amount is guessed from it.
    void aDeclaredKindReachesTheGrid() {
        const QList<ListColumn> columns = {{QStringLiteral("^编号"), 800},
                                           {QStringLiteral("^基本工资"), 1200, {}, ValueKind::Money},
                                           {QStringLiteral("^支取金额"), 1200}};
        const auto check = [](const FlexGrid& g) {
            QCOMPARE(g.colKind(1), ValueKind::Money);
            QCOMPARE(g.colKind(2), ValueKind::Text);
            QVERIFY(g.colKind(0) != ValueKind::Money);
        };
        FlexGrid laidOut;
        setListColumns(&laidOut, columns);
        check(laidOut);
        FlexGrid found;
        FormParts::resetList(&found, columns, QStringLiteral("借用表"), QStringLiteral("编号"), 0);
        check(found);
        QWidget panel;
        auto* registered = new FlexGrid(&panel);
        MasterRegisterList::Setup s;
        s.columns(columns);
        MasterRegisterList list(registered, std::move(s), &panel);
        list.reset();
        check(*registered);
        registered->setRows(2);
        registered->setTextMatrix(1, 1, QStringLiteral("4500"));
        QCOMPARE(registered->textMatrix(1, 1), QStringLiteral("4500.00"));
    }

    // Given the fields its columns show, a list declares every column: one that gives no kind
    // holds what its field holds, whatever its caption names, and one with no field is text.
    void aListWithItsFieldsDeclaresEveryColumn() {
        DocSpec doc;
        const auto field = [](const char* column, FieldType type = FieldType::Text) {
            DocField f;
            f.column = QString::fromUtf8(column);
            f.type = type;
            return f;
        };
        doc.lines = {field("编号"), DocField::money(QStringLiteral("结余")), field("总量", FieldType::Number),
                     field("支取金额")};
        const ListFieldOf fieldOf = [&doc](const QString& column) { return doc.field(column); };
        const QList<ListColumn> columns = {{QStringLiteral("^编号"), 800, QStringLiteral("编号")},
                                           {QStringLiteral("^结余"), 1200, QStringLiteral("结余")},
                                           {QStringLiteral("^总量"), 1200, QStringLiteral("总量")},
                                           {QStringLiteral("^支取金额"), 1200, QStringLiteral("支取金额")},
                                           {QStringLiteral("^余额"), 1200},
                                           {QStringLiteral("^序号"), 600, {}, ValueKind::Number}};
        const QList<ValueKind> kinds = {ValueKind::Text, ValueKind::Money, ValueKind::Number,
                                        ValueKind::Text, ValueKind::Text,  ValueKind::Number};
        const auto check = [&kinds](const FlexGrid& g) {
            for (int c = 0; c < kinds.size(); ++c)
                QCOMPARE(g.colKind(c), kinds.at(c));
        };
        FlexGrid laidOut;
        setListColumns(&laidOut, columns, fieldOf);
        check(laidOut);
        FlexGrid found;
        FormParts::resetList(&found, columns, QStringLiteral("借用表"), QStringLiteral("编号"), 0, fieldOf);
        check(found);
        found.setRows(2);
        found.setTextMatrix(1, 1, QStringLiteral("4500"));
        found.setTextMatrix(1, 4, QStringLiteral("4500"));
        QCOMPARE(found.textMatrix(1, 1), QStringLiteral("4500.00"));
        QCOMPARE(found.textMatrix(1, 4), QStringLiteral("4500"));
    }

    // A page's grid made and refilled from its columns: titles, each width as given, the rows.
    void aPageGridIsMadeAndFilledFromItsColumns() {
        QWidget page;
        const QList<ListColumn> columns = {{QStringLiteral("^编号"), 1500}, {QStringLiteral("^名称"), 3000}};
        FlexGrid* grid = ContractParts::grid(&page, QStringLiteral("MSFT"), columns, false);
        QCOMPARE(grid->objectName(), QStringLiteral("MSFT"));
        QCOMPARE(grid->formatString(), QStringLiteral("^编号|^名称"));
        QCOMPARE(grid->colWidth(0), 1500);
        QCOMPARE(grid->colWidth(1), 3000);
        QCOMPARE(grid->rows(), 1);
        ContractParts::fill(grid, columns, {{QStringLiteral("01"), QStringLiteral("甲")}});
        QCOMPARE(grid->rows(), 2);
        QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("甲"));
        QCOMPARE(grid->colWidth(1), 3000);
    }

    // A record's member read from a typed text: a text trimmed, a day as stored (none when the
    // text is not a day).
    void aTypedTextIsTakenAsItsMemberKeepsIt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("day");
        QTest::newRow("day") << QStringLiteral(" 2014-3-1 ") << QStringLiteral("2014-3-1")
                             << QStringLiteral("2014-03-01");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("not a day") << QStringLiteral("三月") << QStringLiteral("三月") << QString();
    }
    void aTypedTextIsTakenAsItsMemberKeepsIt() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, day);
        struct Filter {
            QString text, day;
        } f;
        MasterRegister::trimmedText(&Filter::text).set(f, typed);
        MasterRegister::storedDay(&Filter::day).set(f, typed);
        QCOMPARE(f.text, text);
        QCOMPARE(f.day, day);
        QCOMPARE(MasterRegister::storedDay(&Filter::day).get(f), day);
    }
};

CORVANE_TEST(TstFormKit)
#include "tst_formkit.moc"
