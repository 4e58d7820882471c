/*
 * Drives the fixed-asset form through its real widgets and checks what ends up in the database,
 * the lists, the prompts and the print preview. AssetDriver finds the controls by name and turns
 * purchases and uses into short steps, while the tests compare the results with SQL rows and grid
 * text. TestEnv comes before any stored row and before the form, so it also outlives the driver.
 * Answers to prompts and handlers for dialogs are queued on it before the click that brings them
 * up, because they are consumed while that click is still running. Dates left untouched come out
 * as 2014-07-01, the day on which open uses are counted.
 */
#include "AssetFixture.h"
#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "assets/AssetForm.h"
#include "common/FormSize.h"
#include "common/PrintGate.h"
#include "documents/ContractFormParts.h"
#include "documents/UnsavedWork.h"
#include "mainwin/FormOpener.h"
#include "mainwin/Rights.h"

#include <QCalendarWidget>
#include <QTabWidget>

using namespace AssetFixture;
using FormSteps::chooseItem;
using FormSteps::clickCell;
using FormSteps::gridRows;
using FormSteps::previewRead;

namespace {

// Names such as TxtZC(3) are whole object names, brackets included, not array lookups. The form
// itself is the base's member `form`, and the helpers act on whichever tab is current, so a
// purchase or a use has to select its tab before it presses a button.
struct AssetDriver : FormDriver<AssetForm> {
    using FormDriver::FormDriver;
    QLineEdit* line(const QString& name) { return w<QLineEdit>(name); }
    QComboBox* combo(const QString& name) { return w<QComboBox>(name); }
    FlexGrid* grid(const QString& name) { return w<FlexGrid>(name); }
    void type(const QString& name, const QString& text) { typeInto(line(name), text); }
    // Puts the text straight into the edit field without picking a list entry, which Qt allows
    // only for an editable combo. Where the test means a pick from the list, chooseItem is used
    // instead.
    void setCombo(const QString& name, const QString& text) { combo(name)->setEditText(text); }
    // Moves the focus as the Tab key would and lets pending events run, so that whatever the form
    // does on entering a field is done before the next step.
    void enter(const QString& name) {
        w(name)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Fails on a missing or greyed button before triggering it. QVERIFY2 returns from this helper
    // only: the failure is recorded under bar and caption, but the calling test runs on to its
    // next line.
    void press(const QString& bar, QStringView caption) {
        QAction* a = FormParts::button(w<QToolBar>(bar), caption);
        QVERIFY2(a && a->isEnabled(), qPrintable(bar + caption.toString()));
        a->trigger();
    }
    bool on(const QString& bar, QStringView caption) {
        return FormParts::button(w<QToolBar>(bar), caption)->isEnabled();
    }

    // A purchase typed into tab 0 and saved: no next purchase, no slip.
    void buy(const QString& qty, const QString& price, const QString& paid) {
        startPurchase();
        fillAndSave(qty, price, paid);
    }
    // Kept apart from fillAndSave so that a test can fill other fields between the two, as
    // cashGreysTheBankFields does with the bank and its account.
    void startPurchase() {
        form.tabs()->setCurrentIndex(0);
        press(QStringLiteral("TobarZC"), u"添加");
    }
    void fillAndSave(const QString& qty, const QString& price, const QString& paid) {
        setCombo(QStringLiteral("CmbZC(0)"), QStringLiteral("甲"));
        chooseItem(combo(QStringLiteral("CmbZC(1)")), QStringLiteral("塔吊"));
        type(QStringLiteral("TxtZC(2)"), QStringLiteral("QTZ40"));
        chooseItem(combo(QStringLiteral("CmbZC(2)")), QStringLiteral("台"));
        type(QStringLiteral("TxtZC(3)"), qty);
        type(QStringLiteral("TxtZC(4)"), price);
        // The amount is never typed. Quantity and price must already be in place when the focus
        // reaches TxtZC(5); 3 at 1.1 is then stored as 3.3.
        enter(QStringLiteral("TxtZC(5)"));
        chooseItem(combo(QStringLiteral("CmbZC(3)")), paid);
        chooseItem(combo(QStringLiteral("CmbZC(4)")), QStringLiteral("现金"));
        // One answer for each question a saved purchase asks, in order: no to adding another
        // record, no to printing the slip.
        env.prompts.no().no();
        press(QStringLiteral("TobarZC"), u"保存");
    }

    // A use begun on tab 1: the site, the asset chosen from its list, the daily rate.
    void startUse(const QString& site, const QString& asset, const QString& daily) {
        form.tabs()->setCurrentIndex(1);
        press(QStringLiteral("TobarZJ"), u"添加");
        setCombo(QStringLiteral("CmbZJ(0)"), site);
        // The asset box is entered before an item is chosen from it, as a user would do. Once an
        // asset is chosen, TxtZJ(3) offers the number of units still free, which callers check or
        // overtype.
        enter(QStringLiteral("CmbZJ(1)"));
        chooseItem(combo(QStringLiteral("CmbZJ(1)")), asset);
        type(QStringLiteral("TxtZJ(4)"), daily);
    }
    void arrive(const QDate& d) { w<ContractDateBox>(QStringLiteral("DTP(1)"))->setDay(d); }
    // A leave date picked in the calendar of DTP(2).
    void leave(const QDate& d) {
        // Emits the calendar's own signal instead of setting the day, since the pick is what fills
        // dtptxt and works out the depreciation. A use for which this is not called has no leave
        // date and stays open.
        emit w<ContractDateBox>(QStringLiteral("DTP(2)"))->calendarWidget()->clicked(d);
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies rows for the test
// of the same name, which then runs once per row. The class is declared in a .cpp file, so its moc
// output has to be included at the end.
class TstAssetForm : public QObject {
    Q_OBJECT

private slots:
    // Bought on tab 0, its units sent to two sites on tab 1, the depreciation worked out as the
    // leave date is picked; the lists follow the asset's state and tab 2 counts it all.
    void boughtUsedAndCounted() {
        TestEnv env;
        exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '甲', '00100')"));
        AssetDriver d(env);
        d.buy(QStringLiteral("3"), QStringLiteral("1.1"), QStringLiteral("已付"));
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?"),
                                                   QStringLiteral("是否打印固定资产登记单?")}));
        // The number ZC001 and the date are the form's own, as neither was typed. 3 × 1.1 must
        // read back as 3.3, without the trailing digits that product has in binary floating point.
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 日期, 资产名称, 数量, 金额, 状态, 已提折旧 FROM 固定资产管理表")),
                 QStringList{QStringLiteral("ZC001|2014-07-01|塔吊|3|3.3|0|0")});
        // The purchase was marked 已付, so it also books exactly one line in the cash flow table
        // under the asset's number.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表 WHERE 单据编号 = 'ZC001'")), 1);

        // Two cranes on site 1 from 06-10, still there.
        env.prompts.clear();
        d.startUse(kSite1, QStringLiteral("ZC001"), QStringLiteral("15"));
        // Nothing is in use yet, so all 3 units are offered. Taking 2 leaves 1, which is what the
        // next use is offered.
        QCOMPARE(d.line(QStringLiteral("TxtZJ(3)"))->text(), QStringLiteral("3"));
        d.type(QStringLiteral("TxtZJ(3)"), QStringLiteral("2"));
        d.arrive(QDate(2014, 6, 10));
        env.prompts.no();
        d.press(QStringLiteral("TobarZJ"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("是否打印折旧单据?")});
        // State, then depreciation taken so far. The open use turns the state to 1 but adds no
        // depreciation, because no leave date has been given.
        QCOMPARE(assetState(QStringLiteral("ZC001")), QStringLiteral("1|0"));
        QCOMPARE(d.grid(QStringLiteral("MSF"))->cellBackColor(1, 0), QColor(255, 0, 0));

        // One on site 2 from 06-15 to 06-25: 1 × 20 × 10 = 200, printed on its slip.
        d.startUse(kSite2, QStringLiteral("ZC001"), QStringLiteral("20"));
        QCOMPARE(d.line(QStringLiteral("TxtZJ(3)"))->text(), QStringLiteral("1"));
        d.arrive(QDate(2014, 6, 15));
        d.leave(QDate(2014, 6, 25));
        QCOMPARE(d.line(QStringLiteral("dtptxt"))->text(), QStringLiteral("2014-06-25"));
        QCOMPARE(d.line(QStringLiteral("TxtZJ(5)"))->text(), QStringLiteral("200.00"));
        // Entered, the worked-out depreciation is a proposal selected whole.
        d.line(QStringLiteral("TxtZJ(5)"))->setFocus();
        QCOMPARE(d.line(QStringLiteral("TxtZJ(5)"))->selectedText(), QStringLiteral("200.00"));
        // Stays in force to the end of the test. With a printer present, the yes below leads to
        // the preview, which the queued handler reads into name and text before press returns.
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        env.prompts.yes();
        d.press(QStringLiteral("TobarZJ"), u"保存");
        QCOMPARE(name, QStringLiteral("Zjdj(zs)"));
        QVERIFY2(text.contains(QStringLiteral("二号工地")) && text.contains(QStringLiteral("200.00")),
                 qPrintable(text));
        // The closed use adds its 200, yet the state remains 1 because the two cranes on site 1
        // have not left.
        QCOMPARE(assetState(QStringLiteral("ZC001")), QStringLiteral("1|200"));
        // A header row and the two uses. The same count after the refused save below shows that no
        // third use was stored.
        QCOMPARE(d.grid(QStringLiteral("MSFZJ"))->rows(), 3);

        // One crane is free: more than that is refused, and nothing is stored.
        env.prompts.clear();
        d.startUse(kSite2, QStringLiteral("ZC001"), QStringLiteral("20"));
        QCOMPARE(d.line(QStringLiteral("TxtZJ(3)"))->text(), QStringLiteral("1"));
        d.type(QStringLiteral("TxtZJ(3)"), QStringLiteral("2"));
        d.press(QStringLiteral("TobarZJ"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数量不能大于该固定资产可用的数量1！")});
        d.press(QStringLiteral("TobarZJ"), u"刷新");
        QCOMPARE(d.grid(QStringLiteral("MSFZJ"))->rows(), 3);

        // Tab 2, today 07-01: site 1 counts 2 × 15 × 21 = 630, site 2 its 200.
        d.form.tabs()->setCurrentIndex(2);
        FormSteps::click(d.w(QStringLiteral("CmdTj")));
        // The asset's line carries the depreciation of both uses, 630 + 200 = 830, although only
        // the 200 has been stored on the asset; the open use is counted up to today.
        QCOMPARE(gridRows(d.grid(QStringLiteral("MSFMX(1)"))),
                 (QStringList{"1|ZC001|2014-07-01|塔吊|QTZ40|台|3|3.30|830.00", "合计:||||||||830.00"}));
        QCOMPARE(gridRows(d.grid(QStringLiteral("MSFMX(2)"))).last(), QStringLiteral("合计:|||||||||830.00"));
        // Clicking the asset in the side list puts its number into the statistics filter. Together
        // with site 2 typed next, this narrows the uses to the single closed one and the total to
        // 200.
        clickCell(d.grid(QStringLiteral("MSF")), 1, 0);
        QCOMPARE(d.combo(QStringLiteral("CmbTj(1)"))->currentText(), QStringLiteral("ZC001"));
        d.setCombo(QStringLiteral("CmbTj(0)"), kSite2);
        FormSteps::click(d.w(QStringLiteral("CmdTj")));
        QCOMPARE(gridRows(d.grid(QStringLiteral("MSFMX(2)"))),
                 (QStringList{"1|ZJ140701002|二号工地|ZC001|塔吊|2014-06-15|2014-06-25|1|20|200.00",
                              "合计:|||||||||200.00"}));
    }

    // On a 1366×768 screen the statistics show every number, code and date of their lines whole.
    void statisticsShowTheirNumbersWhole() {
        TestEnv env;
        twoCranesOneUsedInJune();
        // Set before the driver builds the form, so that the form is laid out for this screen from
        // the start.
        FormSize::ScreenForTests screen(QRect(0, 0, 1366, 768));
        AssetDriver d(env);
        d.form.tabs()->setCurrentIndex(2);
        FormSteps::click(d.w(QStringLiteral("CmdTj")));
        for (const char* name : {"MSFMX(1)", "MSFMX(2)"}) {
            FlexGrid* g = d.grid(QString::fromUtf8(name));
            // Header, one data line and the total. Row 1 measured below is therefore the data
            // line, and this check keeps the loop from measuring an empty grid.
            QCOMPARE(g->rows(), 3);
            QApplication::processEvents();
            d.form.grab(); // a grid fits its columns to what it shows as it paints
            const QFontMetrics fm(g->font());
            // Column 0 is left out, as it holds only the line number and the 合计: label. Each other
            // column must be at least 8 pixels wider than its text.
            for (int c = 1; c < g->cols(); ++c) {
                const QString text = g->textMatrix(1, c);
                QVERIFY2(g->columnWidth(c) >= fm.horizontalAdvance(text) + 8,
                         qPrintable(QStringLiteral("%1 column %2: %3 in %4 px")
                                        .arg(QString::fromUtf8(name))
                                        .arg(c)
                                        .arg(text)
                                        .arg(g->columnWidth(c))));
            }
        }
    }

    // A use that leaves before it arrives is refused with the inputs kept; a closed use chosen
    // from the list and deleted takes its depreciation back.
    void refusedThenDeleted() {
        TestEnv env;
        twoCranesOneUsedInJune();
        QCOMPARE(assetState(QStringLiteral("ZC001")), QStringLiteral("0|50"));
        AssetDriver d(env);
        d.startUse(kSite2, QStringLiteral("ZC001"), QStringLiteral("5"));
        d.arrive(QDate(2014, 6, 20));
        // The date is written straight into the text field, not picked in the calendar, so it is
        // the check made on 保存 that has to catch 06-19 lying before the arrival on 06-20.
        d.line(QStringLiteral("dtptxt"))->setText(QStringLiteral("2014-06-19"));
        env.prompts.clear();
        d.press(QStringLiteral("TobarZJ"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出场日期不能早于进场日期！")});
        QCOMPARE(d.combo(QStringLiteral("CmbZJ(0)"))->currentText(), kSite2);
        // The one row is the use stored by the fixture; the refused one added nothing.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 固定资产折旧表")), 1);

        // The refused use is given up when the user chooses another row.
        env.prompts.clear();
        // Answers the question about unsaved work that the click on another row brings up. With
        // no, the typed use is dropped and the clicked one is loaded.
        env.prompts.no();
        clickCell(d.grid(QStringLiteral("MSFZJ")), 1, 0);
        QCOMPARE(env.prompts.texts(), QStringList{UnsavedWork::question()});
        QCOMPARE(d.line(QStringLiteral("TxtZJ(0)"))->text(), QStringLiteral("ZJ140601001"));
        // Mode 2 is what the form reports with a stored use loaded from the list; after the
        // deletion it is back to 0.
        QCOMPARE(d.form.editMode(), 2);
        d.press(QStringLiteral("TobarZJ"), u"删除");
        // The deleted use had added 1 × 5 × 10 days = 50, so the asset goes from 0|50 to 0|0, and
        // the list keeps only its header row.
        QCOMPARE(assetState(QStringLiteral("ZC001")), QStringLiteral("0|0"));
        QCOMPARE(d.grid(QStringLiteral("MSFZJ"))->rows(), 1);
        QCOMPARE(d.form.editMode(), 0);
    }

    // An asset in use: listed red, its 删除 stays off when it is chosen on tab 0.
    // An arrival typed into its picker is the date typed, whole, in each of the forms' ways.
    void aTypedArrivalIsTheDateTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("dashes") << "2026-12-03";
        QTest::newRow("slashes") << "2026/12/03";
        QTest::newRow("digits only") << "20261203";
    }
    // All three spellings must give the same ISO text from day(). The old date is selected first
    // so that the keys replace it whole, and Tab ends the entry, as a user leaving the field
    // would.
    void aTypedArrivalIsTheDateTyped() {
        QFETCH(QString, typed);
        TestEnv env;
        AssetDriver d(env);
        d.form.tabs()->setCurrentIndex(1);
        d.press(QStringLiteral("TobarZJ"), u"添加");
        auto* arrival = d.w<ContractDateBox>(QStringLiteral("DTP(1)"));
        arrival->setFocus();
        arrival->selectAll();
        QTest::keyClicks(arrival, typed);
        QTest::keyClick(arrival, Qt::Key_Tab);
        QCOMPARE(arrival->day(), QStringLiteral("2026-12-03"));
    }

    // ZC001 has one unit on site 1 with no leave date, ZC002 has no use at all. The list shows
    // ZC002 in row 1 and ZC001 in row 2, so the same button is seen off for one and on for the
    // other.
    void assetInUseIsNotDeleted() {
        TestEnv env;
        saved(AssetStore::savePurchase(
            purchase(QStringLiteral("ZC001"), QStringLiteral("2"), QStringLiteral("100")), true));
        saved(AssetStore::savePurchase(
            purchase(QStringLiteral("ZC002"), QStringLiteral("1"), QStringLiteral("100")), true));
        saved(AssetStore::saveUse(use(QStringLiteral("ZJ140601001"), kSite1, QStringLiteral("ZC001"),
                                      QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("2014-06-01")),
                                  true));
        AssetDriver d(env);
        FlexGrid* list = d.grid(QStringLiteral("MSFZC"));
        QCOMPARE(list->textMatrix(2, 0), QStringLiteral("ZC001"));
        QCOMPARE(list->cellBackColor(2, 3), QColor(255, 0, 0));
        clickCell(list, 2, 0);
        QVERIFY(!d.on(QStringLiteral("TobarZC"), u"删除"));
        clickCell(list, 1, 0);
        QVERIFY(d.on(QStringLiteral("TobarZC"), u"删除"));
        d.press(QStringLiteral("TobarZC"), u"删除");
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号 FROM 固定资产管理表")),
                 QStringList{QStringLiteral("ZC001")});

        // Changed and saved again, it keeps its state; the slip shows what was saved.
        clickCell(list, 1, 0);
        d.type(QStringLiteral("TxtZC(6)"), QStringLiteral("run"));
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        env.dialogs.then(previewRead(&name, &text));
        env.prompts.no().yes();
        d.press(QStringLiteral("TobarZC"), u"保存");
        QCOMPARE(name, QStringLiteral("gdzcdj(zs)"));
        // 贰佰元整 is the amount in words: 2 units at 100 make 200.
        QVERIFY2(text.contains(QStringLiteral("ZC001")) && text.contains(QStringLiteral("贰佰元整")),
                 qPrintable(text));
        QCOMPARE(queryRows(QStringLiteral("SELECT 备注, 状态 FROM 固定资产管理表")),
                 QStringList{QStringLiteral("run|1")});
    }

    // 现金 greys the bank, its account and the chooser, keeping their texts (saved as they stand);
    // any other method makes them usable again.
    void cashGreysTheBankFields() {
        TestEnv env;
        exec(QStringLiteral("INSERT INTO 原材料供应商 (编号, 供应商名称, 类别) VALUES (1, '甲', '00100')"));
        AssetDriver d(env);
        d.startPurchase();
        d.type(QStringLiteral("TxtBank"), QStringLiteral("工商银行"));
        d.type(QStringLiteral("TxtBankNo"), QStringLiteral("6222001"));
        // The three flags are read afresh at each call, in the order bank, account, chooser, so
        // one comparison covers them all.
        auto usable = [&d] {
            return QList<bool>{d.line(QStringLiteral("TxtBank"))->isEnabled(),
                               d.line(QStringLiteral("TxtBankNo"))->isEnabled(),
                               d.w(QStringLiteral("CmdFind"))->isEnabled()};
        };
        // 现金 comes both after a method that enables the fields and at the end, so the change is
        // tested in both directions and more than once.
        const std::pair<const char*, bool> methods[] = {
            {"支票", true}, {"现金", false}, {"网银", true}, {"汇票", true}, {"现金", false}};
        for (const auto& [method, on] : methods) {
            chooseItem(d.combo(QStringLiteral("CmbZC(4)")), QString::fromUtf8(method));
            QCOMPARE(usable(), QList<bool>(3, on));
            QCOMPARE(d.line(QStringLiteral("TxtBank"))->text(), QStringLiteral("工商银行"));
            QCOMPARE(d.line(QStringLiteral("TxtBankNo"))->text(), QStringLiteral("6222001"));
        }
        // Goes on with the purchase already begun; buy() would press 添加 again. fillAndSave chooses
        // 现金 as well, so the bank fields are greyed when saved, and their texts must still reach
        // the table.
        d.fillAndSave(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("未付"));
        QCOMPARE(queryRows(QStringLiteral("SELECT 付款方式, 银行, 银行帐号 FROM 固定资产管理表")),
                 QStringList{QStringLiteral("现金|工商银行|6222001")});
    }

    // After 添加, Enter walks a tab's fields as they are laid out, row by row; 保存 over empty
    // fields refuses the first one in the order the tab checks them.
    void fieldOrder_data() {
        // walk lists the fields in the order Enter visits them and ends on the tab's list. refused
        // need not be the first of them: with nothing filled in, both tabs stop at the fourth
        // field of their walk. The message is compared exactly, including the leading space on the
        // uses tab.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("walk");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("purchases") << 0 << QStringLiteral("TobarZC")
                                   << QStringList{"TxtZC(1)", "CmbZC(0)",  "CmbZC(1)", "TxtZC(2)", "CmbZC(2)",
                                                  "TxtZC(3)", "TxtZC(4)",  "TxtZC(5)", "CmbZC(3)", "CmbZC(4)",
                                                  "TxtBank",  "TxtBankNo", "CmbZC(5)", "TxtZC(6)", "MSFZC"}
                                   << QStringLiteral("TxtZC(2)")
                                   << QStringLiteral("填写项目不能为空！\n规格");
        QTest::newRow("uses") << 1 << QStringLiteral("TobarZJ")
                              << QStringList{"CmbZJ(0)", "CmbZJ(1)", "CmbZJ(2)", "TxtZJ(1)", "TxtZJ(2)",
                                             "TxtZJ(3)", "TxtZJ(4)", "DTP(1)",   "dtptxt",   "DTP(2)",
                                             "TxtZJ(5)", "TxtZJ(6)", "MSFZJ"}
                              << QStringLiteral("TxtZJ(1)") << QStringLiteral(" 所填项目不能为空！");
    }
    void fieldOrder() {
        QFETCH(int, tab);
        QFETCH(QString, bar);
        QFETCH(QStringList, walk);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        TestEnv env;
        AssetDriver d(env);
        d.form.tabs()->setCurrentIndex(tab);
        d.press(bar, u"添加");
        QVERIFY2(d.w(walk.first())->hasFocus(), qPrintable(walk.first()));
        for (qsizetype i = 1; i < walk.size(); ++i) {
            // The key goes to whatever has the focus now, so every step starts from where the last
            // one ended, and the first wrong stop is reported by the name of the expected field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(d.w(walk.at(i))->hasFocus(), qPrintable(walk.at(i)));
        }
        env.prompts.clear();
        d.press(bar, u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QVERIFY(d.w(refused)->hasFocus());
    }

    // Opened from the menu on the tab of its item; a user without the use tab's right does not see it.
    void opensOnItsTab() {
        TestEnv env;
        // Both start with values that fail the checks at the end, so the test cannot pass if the
        // dialog handler never runs.
        int shown = -1;
        bool useTab = true;
        // Reads the tabs while the dialog is up, then returns Rejected to end it. It is queued
        // before the form is opened and writes to the locals by reference, which is why they are
        // declared first.
        env.dialogs.then([&](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            shown = tabs->currentIndex();
            useTab = tabs->isTabVisible(1);
            return int(QDialog::Rejected);
        });
        // The set holds 48 and 50 but not the right for the use tab. The user signed in and the
        // rights applied are given the same set.
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({48, 50}));
        Rights::apply(rightsWith({48, 50}));
        OpenOptions as;
        as.opener = QStringLiteral("mnu_gdzctj");
        OpenRegisteredForm(QStringLiteral("固定资产管理"), as);
        QCOMPARE(shown, 2);
        QVERIFY(!useTab);
    }

private:
    // Stops the set-up step with the store's own message when a save is refused, so a bad fixture
    // is reported as such and not only as a wrong result later.
    static void saved(const StoreOutcome& r) { QVERIFY2(r.ok, qPrintable(r.message)); }
    // Two cranes ZC001 bought, one used on site 1 from 06-01 to 06-11 (ZJ140601001).
    static void twoCranesOneUsedInJune() {
        saved(AssetStore::savePurchase(
            purchase(QStringLiteral("ZC001"), QStringLiteral("2"), QStringLiteral("100")), true));
        saved(AssetStore::saveUse(use(QStringLiteral("ZJ140601001"), kSite1, QStringLiteral("ZC001"),
                                      QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("2014-06-01"),
                                      QStringLiteral("2014-06-11")),
                                  true));
    }
};

CORVANE_TEST(TstAssetForm)
#include "tst_assetform.moc"
