/*
 * Exercises the supplier register with its vehicle and price tabs, from typing into the form to
 * the rows it writes and the messages it gives. SupplierDriver presses the toolbars and fills the
 * fields, while free helpers and plain SQL put rows in place beforehand. Answers to prompts and
 * handlers for modal dialogs are set in TestEnv before the action that needs them, because that
 * action does not return until they are used. Prompts gather over a test, so they are cleared
 * before a step whose exact messages are compared. One test follows a new supplier into the bulk
 * receipt, and the last covers which tabs a user's rights open.
 */
#include "ReceiptFormDriver.h"
#include "ShownWhole.h"
#include "SupplierFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FormSize.h"
#include "common/PrintGate.h"
#include "core/app/AppContext.h"
#include "dialogs/GeneralChooser.h"
#include "documents/UnsavedWork.h"
#include "mainwin/FormOpener.h"
#include "mainwin/Rights.h"
#include "materials/BulkReceiptForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

using namespace SupplierFixture;

namespace {

// What a check box shows as painted: its indicator compared with the same box's ticked and
// unticked looks.
Qt::CheckState shownTick(QCheckBox* box) {
    // Pending paint events are handled first, so that a repaint already asked for reaches the
    // screen before it is read.
    QApplication::processEvents();
    QStyleOptionButton opt;
    opt.initFrom(box);
    // The style is asked where the indicator lies within the box, so the label's text plays no
    // part in the comparison.
    const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    // Renders the indicator in a given state and puts the old state back. Signals are blocked
    // meanwhile, so code connected to the box does not take the two changes for a click.
    const auto look = [box, mark](bool ticked) {
        const bool was = box->isChecked();
        const QSignalBlocker quiet(box);
        box->setChecked(ticked);
        const QImage shot = box->grab(mark).toImage().convertToFormat(QImage::Format_RGB32);
        box->setChecked(was);
        return shot;
    };
    // What the screen holds, not a fresh painting: a box left unrepainted shows its old look.
    const QPoint at = box->mapTo(box->window(), mark.topLeft());
    // Read before look() is called for the first time, because changing the state there also
    // brings about a repaint and could correct the very picture under test. The position is
    // relative to the top-level window, whose id is passed.
    const QImage shown = box->screen()
                             ->grabWindow(box->window()->winId(), at.x(), at.y(), mark.width(), mark.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // The screen's look is the nearer of the two, pixel by pixel.
    const auto apart = [&shown](const QImage& other) {
        // Counts differing pixels after cutting the grey value into four steps of 64. Greys of 200
        // and 250 both fall in step 3 and count as equal, while 60 and 70 fall in steps 0 and 1
        // and count as different.
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += qGray(shown.pixel(x, y)) / 64 != qGray(other.pixel(x, y)) / 64;
        return n;
    };
    const int ticked = apart(look(true)), unticked = apart(look(false));
    // The look with fewer differing pixels wins: 0 against ticked and 20 against unticked gives
    // Checked. A tie tells nothing and gives PartiallyChecked, which fails a test expecting either
    // of the other two.
    return ticked == unticked ? Qt::PartiallyChecked : ticked < unticked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// Each test makes its own TestEnv and puts its rows in place before opening the form, so the form
// finds them when it first loads its lists.
class TstSupplierForm : public QObject {
    Q_OBJECT

private slots:
    // The main road on a new database: a supplier registered with a vehicle and a price is
    // offered by the bulk receipt's chooser, its price and its truck's load are proposed, and
    // the receipt saves under its name.
    void registeredSupplierServesTheBulkReceipt() {
        TestEnv env;
        app().forcePlanFlag = 0;
        FormSteps::addReceivingSite(true);
        // Neither figure given for the stock is 310, so the 310 shown later in the receipt points
        // to the price list as its source.
        FormSteps::setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 100, 300);
        {
            // The inner block closes the supplier form before the bulk receipt opens, so what the
            // receipt offers must come from the saved rows.
            SupplierDriver d(env);
            d.addSupplier(QStringLiteral("宏达建材"), QStringLiteral("10000"));
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
            // Only the name and the kinds were entered. The contact takes the supplier's name, the
            // payment limit becomes 100 and the costing flag 1.
            QCOMPARE(queryRows(QStringLiteral(
                         "SELECT 编号, 供应商名称, 姓名, 付款限额, 类别, 核算标志 FROM 原材料供应商")),
                     QStringList{QStringLiteral("1|宏达建材|宏达建材|100|10000|1")});
            QCOMPARE(d.grid(QStringLiteral("MSF"))->textMatrix(1, 2), QStringLiteral("宏达建材"));
            // The lists name the kinds, the stored flags never show.
            QCOMPARE(d.grid(QStringLiteral("MSF"))->textMatrix(1, 1), QStringLiteral("大材"));

            d.press(QStringLiteral("TobarGJ"), u"添加");
            d.choose(QStringLiteral("CmbGJ(0)"), QStringLiteral("宏达建材"));
            // The vehicle's number, not the supplier's; the vehicles test shows the two apart.
            QCOMPARE(d.line(QStringLiteral("TxtGJ(1)"))->text(), QStringLiteral("1"));
            // isHidden() tells whether the field itself was hidden; isVisible() would also be
            // false merely because its tab page is not in front.
            QVERIFY(d.line(QStringLiteral("TxtGJ(5)"))->isHidden()); // no carrier
            d.type(QStringLiteral("TxtGJ(2)"), QStringLiteral("自卸车"));
            d.type(QStringLiteral("TxtGJ(3)"), QStringLiteral("浙A123"));
            d.type(QStringLiteral("TxtGJ(4)"), QStringLiteral("12.5"));
            env.prompts.no();
            d.press(QStringLiteral("TobarGJ"), u"保存");

            d.press(QStringLiteral("TobarJG"), u"添加");
            // The kind is chosen first and the supplier then picked from the second combo, whose
            // list must offer 宏达建材 or the choice fails.
            d.choose(QStringLiteral("CmbJG(0)"), QStringLiteral("大材"));
            d.choose(QStringLiteral("CmbJG(1)"), QStringLiteral("宏达建材"));
            QCOMPARE(d.line(QStringLiteral("TxtJG(0)"))->text(), QStringLiteral("1"));
            d.combo(QStringLiteral("CmbJG(2)"))->setEditText(QStringLiteral("水泥"));
            d.combo(QStringLiteral("CmbJG(3)"))->setEditText(QStringLiteral("325#"));
            d.type(QStringLiteral("TxtJG(1)"), QStringLiteral("310"));
            env.prompts.no();
            d.press(QStringLiteral("TobarJG"), u"保存");
            QCOMPARE(d.grid(QStringLiteral("MSFJG"))->textMatrix(1, 2), QStringLiteral("大材"));
        }
        // The transport price was hidden and not typed, and is stored as 0.
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 供应商编号, 运输工具, 车牌号, 标准货载, 运力平均单价 FROM 运输工具表")),
                 QStringList{QStringLiteral("1|1|自卸车|浙A123|12.5|0")});
        // The remark was left alone and is stored as 无.
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 供应商编号, 品名, 规格, 单位平均价格, 备注 FROM 材料价格表")),
                 QStringList{QStringLiteral("1|1|水泥|325#|310|无")});

        env.prompts.clear();
        ReceiptFormDriver<BulkReceiptForm> r(env);
        r.start(QStringLiteral("宏达建材"));
        QCOMPARE(r.cmb(1)->currentText(), QStringLiteral("宏达建材"));
        r.choose(1, 0, QStringLiteral("水泥"));
        r.choose(1, 1, QStringLiteral("325#"));
        // The price appears once material and spec are chosen for this supplier; the test types
        // none.
        QCOMPARE(r.cell(1, 7), QStringLiteral("310"));
        r.type(1, 5, QStringLiteral("10"));
        r.save();
        // The typed 10 is what gets stored, not the truck's load of 12.5, and the amount is 10 ×
        // 310 = 3100.
        QCOMPARE(queryRows(QStringLiteral("SELECT 姓名, 品名, 总量, 单价, 金额 FROM 材料入库表")),
                 QStringList{QStringLiteral("宏达建材|水泥|10|310|3100")});
    }

    // kinds holds one flag per kind, in the order 大材, 零星材料, 机械设备, 租赁材料, 运输. The first three may be
    // combined with each other; the last two each stand alone. An empty message marks a
    // combination that must be saved.
    void categoryRules_data() {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << "00000"
                              << "请选择该供应商所提供材料或服务的类别！";
        QTest::newRow("bulk and rental") << "10010"
                                         << "(大材,零星材料,机械设备)与(租赁材料,运输)之间不能复选！";
        QTest::newRow("sundry and carrier") << "01001"
                                            << "(大材,零星材料,机械设备)与(租赁材料,运输)之间不能复选！";
        QTest::newRow("rental and carrier") << "00011"
                                            << "租赁材料和运输之间不能复选！";
        QTest::newRow("three goods") << "11100"
                                     << "";
        QTest::newRow("carrier") << "00001"
                                 << "";
    }
    void categoryRules() {
        QFETCH(QString, kinds);
        QFETCH(QString, message);
        TestEnv env;
        SupplierDriver d(env);
        d.addSupplier(QStringLiteral("甲"), kinds);
        // An accepted combination is stored exactly as its five flags. A refused one must leave
        // the table empty as well as give the message.
        if (message.isEmpty()) {
            QCOMPARE(queryRows(QStringLiteral("SELECT 类别 FROM 原材料供应商")), QStringList{kinds});
        } else {
            QCOMPARE(env.prompts.texts(), QStringList{message});
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 原材料供应商")), 0);
            QCOMPARE(d.line(QStringLiteral("Txt(1)"))->text(), QStringLiteral("甲")); // kept
        }
    }

    // On a 1366×768 screen the side list shows each supplier's name whole, in view, beside its
    // number and kinds.
    void sideListShowsTheNames() {
        TestEnv env;
        // Set up before the driver, so that the form is built and sized for this screen.
        FormSize::ScreenForTests screen(QRect(0, 0, 1366, 768));
        // The four kinds of 11011 make a long entry that competes with the name for width. The
        // form would refuse this mix, so the row is put in without it.
        addSupplier(1, QStringLiteral("杭州宏达建筑材料有限公司"), QStringLiteral("11011"));
        addSupplier(2, QStringLiteral("五金店"), QStringLiteral("01000"));
        SupplierDriver d(env);
        FlexGrid* list = d.grid(QStringLiteral("MSF"));
        ShownWhole::paint(&d.form);
        // The column is found by its heading, so the check holds if the columns are rearranged.
        const int name = ShownWhole::columnHeaded(list, QStringLiteral("供应商名称"));
        QCOMPARE(list->textMatrix(1, name), QStringLiteral("杭州宏达建筑材料有限公司"));
        // An empty list means that no name in the column was found cut off or out of view.
        QCOMPARE(ShownWhole::column(list, name, true), QStringList());
        // With the 4 added, the form may be at most 1362 wide.
        QVERIFY(d.form.width() + 4 <= 1366);
    }

    // 添加 ticks 参与成本核算 where the clerk sees it, as the save then stores it: on a new form,
    // after a supplier not counted was shown, and when the save goes on to the next; the first
    // click unticks it and the save stores that.
    void addingTicksCosting_data() {
        // before picks what happened ahead of the check: 0 nothing, 1 a supplier with the flag at
        // 0 was loaded, 2 a save was answered with Yes and went on to the next entry.
        QTest::addColumn<int>("before");
        QTest::newRow("new form") << 0;
        QTest::newRow("after a supplier not counted") << 1;
        QTest::newRow("saved, going on") << 2;
    }
    void addingTicksCosting() {
        QFETCH(int, before);
        TestEnv env;
        addSupplier(1, QStringLiteral("乙"), QStringLiteral("10000"));
        exec(QStringLiteral("UPDATE 原材料供应商 SET 核算标志 = 0"));
        SupplierDriver d(env);
        auto* costed = d.w<QCheckBox>(QStringLiteral("Check"));
        // Loading 乙, whose flag was set to 0 above, unticks the box, so 添加 has something to undo.
        if (before == 1) FormSteps::clickCell(d.grid(QStringLiteral("MSFGYSH")), 1, 2);
        if (before == 1) QVERIFY(!costed->isChecked());
        if (before == 2) {
            d.press(QStringLiteral("TobarGYSH"), u"添加");
            d.type(QStringLiteral("Txt(1)"), QStringLiteral("丙"));
            d.tick(QStringLiteral("10000"));
            // Yes makes the form start the next entry by itself, so 添加 is not pressed a second
            // time in this case.
            env.prompts.yes();
            d.press(QStringLiteral("TobarGYSH"), u"保存");
        } else {
            d.press(QStringLiteral("TobarGYSH"), u"添加");
        }
        // The picture and the state are checked separately, since a box can be ticked and still
        // show its old look until it is repainted.
        QCOMPARE(shownTick(costed), Qt::Checked);
        QVERIFY(costed->isChecked());
        // The click goes near the left edge, where the indicator is. The widget's centre, which
        // mouseClick uses by default, can lie beyond the label and miss.
        QTest::mouseClick(costed, Qt::LeftButton, {}, QPoint(8, costed->height() / 2));
        QVERIFY(!costed->isChecked());
        QCOMPARE(shownTick(costed), Qt::Unchecked);
        // A name that neither 乙 nor 丙 uses, so the query below reads the flag of this entry alone.
        d.type(QStringLiteral("Txt(1)"), QStringLiteral("甲"));
        d.tick(QStringLiteral("10000"));
        env.prompts.no();
        d.press(QStringLiteral("TobarGYSH"), u"保存");
        QCOMPARE(queryRows(QStringLiteral("SELECT 核算标志 FROM 原材料供应商 WHERE 供应商名称 = '甲'")),
                 QStringList{QStringLiteral("0")});
    }

    // A loaded supplier is changed in place; its name cannot be typed over; a duplicate name is
    // refused while adding, blanks around it or not.
    void changeAndDuplicate() {
        TestEnv env;
        SupplierDriver d(env);
        d.addSupplier(QStringLiteral("甲"), QStringLiteral("10000"));
        // The first save left its own message behind; without clearing, value(0) would return that
        // one.
        env.prompts.clear();
        // The blanks must be left out of the comparison, or " 甲 " would pass as a new name.
        d.addSupplier(QStringLiteral(" 甲 "), QStringLiteral("01000"));
        QCOMPARE(env.prompts.texts().value(0), SupplierStore::kSupplierExists);
        env.prompts.clear();
        d.press(QStringLiteral("TobarGYSH"), u"刷新");
        FlexGrid* g = d.grid(QStringLiteral("MSFGYSH"));
        FormSteps::clickCell(g, 1, 2);
        // Receipts, payments and rentals refer to a supplier by name, as the rows for the deletion
        // test show, so a changed name would cut them off from it.
        QVERIFY(!d.line(QStringLiteral("Txt(1)"))->isEnabled());
        QVERIFY(d.w<QListWidget>(QStringLiteral("List1"))->item(0)->checkState() == Qt::Checked);
        d.type(QStringLiteral("Txt(5)"), QStringLiteral("0571-1234"));
        d.w<QCheckBox>(QStringLiteral("Check"))->setChecked(false);
        env.prompts.no();
        d.press(QStringLiteral("TobarGYSH"), u"保存");
        // A single row still numbered 1 shows that the save updated the supplier in place and that
        // the refused duplicate left nothing behind.
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 供应商名称, 电话, 核算标志 FROM 原材料供应商")),
                 QStringList{QStringLiteral("1|甲|0571-1234|0")});
    }

    // A supplier that a delivery, payment or price names is not deleted; after its refusal 保存
    // changes the supplier and deletes nothing; the number of a deleted supplier is not given
    // to the next while its vehicle still carries it.
    void deletionRefusedWhileNamed_data() {
        // row is the statement that makes the supplier used, and table is the name that the
        // refusal must quote.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("table");
        QTest::newRow("receipt") << "INSERT INTO 材料入库表 (编号, 姓名) VALUES ('DR1', '甲')"
                                 << "材料入库表";
        QTest::newRow("payment") << "INSERT INTO 供应商帐目明细 (工资编号, 姓名) VALUES (1, '甲')"
                                 << "供应商帐目明细";
        // A price refers to the supplier by number, while the other three rows do so by name, so
        // the search has to cover both.
        QTest::newRow("price") << "INSERT INTO 材料价格表 (编号, 供应商编号, 品名) VALUES (1, 1, '水泥')"
                               << "材料价格表";
        QTest::newRow("rental") << "INSERT INTO 设备租赁表 (编号, 供应商名称) VALUES ('SB1', '甲')"
                                << "设备租赁表";
    }
    void deletionRefusedWhileNamed() {
        QFETCH(QString, row);
        QFETCH(QString, table);
        TestEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"));
        exec(row);
        SupplierDriver d(env);
        FormSteps::clickCell(d.grid(QStringLiteral("MSFGYSH")), 1, 2);
        // Yes confirms the delete, so the refusal checked below comes from the supplier being in
        // use and not from the clerk's answer.
        env.prompts.yes();
        d.press(QStringLiteral("TobarGYSH"), u"删除");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("该供应商已在%1中使用，不能删除！").arg(table));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarGYSH"), u"保存");
        // One row left means that the save neither carried out the refused delete nor added the
        // supplier a second time.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 原材料供应商")), 1);
    }
    void numbersNotReused() {
        TestEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"));
        addSupplier(2, QStringLiteral("乙"), QStringLiteral("10000"));
        SupplierDriver d(env);
        FormSteps::clickCell(d.grid(QStringLiteral("MSFGYSH")), 2, 2);
        env.prompts.yes();
        d.press(QStringLiteral("TobarGYSH"), u"删除");
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 原材料供应商")), 1);
        // Stands for a vehicle left behind by a supplier numbered 7. The highest supplier number
        // is now 1, so counting suppliers alone would give 2; counting the vehicles as well gives
        // 7 + 1 = 8. A reused 7 would hand this vehicle to the new supplier.
        exec(QStringLiteral("INSERT INTO 运输工具表 (编号, 供应商编号, 车牌号) VALUES (1, 7, 'X')"));
        d.press(QStringLiteral("TobarGYSH"), u"添加");
        QCOMPARE(d.line(QStringLiteral("Txt(0)"))->text(), QStringLiteral("8"));
    }

    // 付款限额 takes digits only and is not left with more than four characters.
    void paymentLimitKeys() {
        TestEnv env;
        SupplierDriver d(env);
        d.press(QStringLiteral("TobarGYSH"), u"添加");
        QLineEdit* limit = d.line(QStringLiteral("Txt(7)"));
        // Focus given as if by Tab makes a QLineEdit select its text, so the keys typed next
        // replace a default instead of adding to it.
        limit->setFocus(Qt::TabFocusReason);
        // The letter is refused with the first message while the digits and the point go in,
        // leaving 100.5.
        QTest::keyClicks(limit, QStringLiteral("10a0.5"));
        QCOMPARE(limit->text(), QStringLiteral("100.5"));
        // Length is checked on leaving the field: 100.5 has five characters, one too many, so the
        // second message appears and the focus returns.
        d.line(QStringLiteral("Txt(8)"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("必须为数字"), QStringLiteral("数字位数不能大于4位！")}));
        QVERIFY(limit->hasFocus());
    }

    // A supplier chosen in the list filters the four grids; the register's 打印 lists every
    // supplier whatever the grid shows.
    void supplierListFiltersAndPrintListsAll() {
        TestEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"));
        addSupplier(2, QStringLiteral("乙"), QStringLiteral("01000"));
        addPrice(1, 1, QStringLiteral("水泥"), QStringLiteral("325#"), 300);
        addPrice(2, 1, QStringLiteral("钉子"), QStringLiteral("2寸"), 5);
        exec(QStringLiteral("INSERT INTO 供应商帐目明细 (工资编号, 姓名, 支取金额) VALUES (1, '乙', 10)"));
        SupplierDriver d(env);
        // The heading and both prices; nothing is filtered until a supplier is chosen.
        QCOMPARE(d.grid(QStringLiteral("MSFJG"))->rows(), 3);
        // The test's small screen leaves the list narrow: the name is scrolled to first.
        FlexGrid* list = d.grid(QStringLiteral("MSF"));
        list->scrollTo(list->model()->index(2, 2));
        FormSteps::clickCell(list, 2, 2);
        QCOMPARE(FormSteps::gridRows(d.grid(QStringLiteral("MSFGYSH"))).size(), 1);
        // Down to the heading and the one price of 乙, whose material is checked next. The payment
        // grid likewise keeps the heading and one row.
        QCOMPARE(d.grid(QStringLiteral("MSFJG"))->rows(), 2);
        QCOMPARE(d.grid(QStringLiteral("MSFJG"))->textMatrix(1, 3), QStringLiteral("钉子"));
        QCOMPARE(d.grid(QStringLiteral("MSFFK"))->rows(), 2);
        PrintGate::ScopedPrinterCount printers(1);
        QString name, text;
        // The reader is queued before the press, because the preview comes up while the press is
        // still running.
        env.dialogs.then(FormSteps::previewRead(&name, &text));
        d.press(QStringLiteral("TobarGYSH"), u"打印");
        QCOMPARE(name, QStringLiteral("GYSmx"));
        // The register grid shows one supplier at this point, so finding 甲 in the print proves
        // that it does not follow the filter.
        QVERIFY(text.contains(QStringLiteral("甲")) && text.contains(QStringLiteral("乙")));
    }

    // Vehicles are numbered per supplier; a plate in use is refused; a loaded vehicle saved
    // under its own supplier keeps its number, and the transport price shows for carriers only.
    void vehicles() {
        TestEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"));
        addSupplier(2, QStringLiteral("运达"), QStringLiteral("00001"));
        exec(QStringLiteral("INSERT INTO 运输工具表 (编号, 供应商编号, 运输工具, 车牌号, 标准货载) VALUES "
                            "(1, 1, '车', 'A1', 5)"));
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(1);
        d.press(QStringLiteral("TobarGJ"), u"添加");
        d.choose(QStringLiteral("CmbGJ(0)"), QStringLiteral("运达"));
        // Vehicle 1 already exists under 甲, yet the first one of 运达 is also 1, as numbering starts
        // afresh for each supplier.
        QCOMPARE(d.line(QStringLiteral("TxtGJ(1)"))->text(), QStringLiteral("1"));
        QVERIFY(!d.line(QStringLiteral("TxtGJ(5)"))->isHidden());
        d.type(QStringLiteral("TxtGJ(2)"), QStringLiteral("货车"));
        // The leading blank must not make this a different plate from the A1 of 甲, and the plate
        // has to be unique across suppliers.
        d.type(QStringLiteral("TxtGJ(3)"), QStringLiteral(" A1"));
        d.type(QStringLiteral("TxtGJ(4)"), QStringLiteral("8"));
        d.type(QStringLiteral("TxtGJ(5)"), QStringLiteral("150"));
        d.press(QStringLiteral("TobarGJ"), u"保存");
        QCOMPARE(env.prompts.texts(), QStringList{SupplierStore::kPlateExists});
        env.prompts.clear();
        // The refused entry is still in the fields, so correcting the plate is enough to save it.
        d.type(QStringLiteral("TxtGJ(3)"), QStringLiteral("B2"));
        env.prompts.no();
        d.press(QStringLiteral("TobarGJ"), u"保存");
        FormSteps::clickCell(d.grid(QStringLiteral("MSFGJ")), 1, 0);
        // Choosing the vehicle's own supplier again must keep number 1; treating it as new would
        // give it the next number, 2.
        d.choose(QStringLiteral("CmbGJ(0)"), QStringLiteral("甲"));
        d.type(QStringLiteral("TxtGJ(2)"), QStringLiteral("大车"));
        env.prompts.no();
        d.press(QStringLiteral("TobarGJ"), u"保存");
        // Sorted by supplier, since both vehicles are numbered 1 and their own number would not
        // fix the order.
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 供应商编号, 运输工具, 车牌号, 运力平均单价 FROM "
                                          "运输工具表 ORDER BY 供应商编号")),
                 (QStringList{QStringLiteral("1|1|大车|A1|0"), QStringLiteral("1|2|货车|B2|150")}));
    }

    // A vehicle or a price under a supplier name no supplier has: the look-up's message, then the
    // save's; nothing is written.
    void anUnknownSupplierIsTold_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("vehicle") << 1;
        QTest::newRow("price") << 2;
    }
    void anUnknownSupplierIsTold() {
        QFETCH(int, tab);
        TestEnv env;
        addSupplier(1, QStringLiteral("甲"), QStringLiteral("10000"));
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(tab);
        if (tab == 1) {
            d.press(QStringLiteral("TobarGJ"), u"添加");
            // Typed into the combo instead of chosen, which is how a name missing from its list
            // can get there.
            d.combo(QStringLiteral("CmbGJ(0)"))->setEditText(QStringLiteral("无名"));
            d.type(QStringLiteral("TxtGJ(2)"), QStringLiteral("货车"));
            d.type(QStringLiteral("TxtGJ(3)"), QStringLiteral("B2"));
            d.type(QStringLiteral("TxtGJ(4)"), QStringLiteral("8"));
        } else {
            d.press(QStringLiteral("TobarJG"), u"添加");
            d.choose(QStringLiteral("CmbJG(0)"), QStringLiteral("大材"));
            d.combo(QStringLiteral("CmbJG(1)"))->setEditText(QStringLiteral("无名"));
            d.combo(QStringLiteral("CmbJG(2)"))->setEditText(QStringLiteral("水泥"));
            d.combo(QStringLiteral("CmbJG(3)"))->setEditText(QStringLiteral("325#"));
            d.type(QStringLiteral("TxtJG(1)"), QStringLiteral("300"));
        }
        // Messages raised while filling in are dropped, so both expected ones must come from
        // pressing 保存.
        env.prompts.clear();
        d.press(tab == 1 ? QStringLiteral("TobarGJ") : QStringLiteral("TobarJG"), u"保存");
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("数据库中不存在信息，请核实！"), SupplierStore::kNoSupplier}));
        // Counts cannot be negative, so a sum of 0 shows that both tables are empty.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 运输工具表")) +
                     count(QStringLiteral("SELECT count(*) FROM 材料价格表")),
                 0);
    }

    // Typed work on each register tab is asked about when the form is closed: cancelling keeps
    // the form and what was typed, No gives the work up and closes it.
    void typedWorkAskedAboutOnClose_data() {
        // Each row gives a tab's index, its toolbar and one text field on it, so the same steps
        // run on all three.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("field");
        QTest::newRow("register") << 0 << QStringLiteral("TobarGYSH") << QStringLiteral("Txt(1)");
        QTest::newRow("vehicles") << 1 << QStringLiteral("TobarGJ") << QStringLiteral("TxtGJ(2)");
        QTest::newRow("prices") << 2 << QStringLiteral("TobarJG") << QStringLiteral("TxtJG(2)");
    }
    void typedWorkAskedAboutOnClose() {
        QFETCH(int, tab);
        QFETCH(QString, bar);
        QFETCH(QString, field);
        TestEnv env;
        SupplierDriver d(env);
        d.form.tabs()->setCurrentIndex(tab);
        d.press(bar, u"添加");
        env.prompts.clear();
        d.type(field, QStringLiteral("待存"));
        // Cancel must leave the form open with the typed text still in its field.
        env.prompts.cancel();
        d.form.reject();
        QCOMPARE(env.prompts.texts(), QStringList{UnsavedWork::question()});
        QVERIFY(d.form.isVisible());
        QCOMPARE(d.line(field)->text(), QStringLiteral("待存"));
        env.prompts.clear();
        // Asked again, because the cancelled close left the work unsaved; this time No lets the
        // form go.
        env.prompts.no();
        d.form.reject();
        QCOMPARE(env.prompts.texts(), QStringList{UnsavedWork::question()});
        QVERIFY(!d.form.isVisible());
    }

    // A rental firm's price: its label says daily rent; a new one is the rent of the firm's open
    // rentals of the material at once, settled ones never take it; a changed one asks first, and
    // No changes the price list alone.
    void rentalPriceRewritesOpenRentals() {
        TestEnv env;
        addSupplier(1, QStringLiteral("租赁站"), QStringLiteral("00010"));
        addRental(QStringLiteral("租赁站"), QStringLiteral("一号工地"), QStringLiteral("2014-06-01"),
                  QStringLiteral("租"), 10, 1);
        addRental(QStringLiteral("租赁站"), QStringLiteral("一号工地"), QStringLiteral("2014-05-01"),
                  QStringLiteral("租"), 5, 1);
        // Marks the May rental as settled and leaves the June one open. Both start at a rent of 1.
        exec(QStringLiteral("UPDATE 租赁明细表 SET 结算标志 = 1 WHERE 日期 = '2014-05-01'"));
        SupplierDriver d(env);
        d.press(QStringLiteral("TobarJG"), u"添加");
        d.choose(QStringLiteral("CmbJG(0)"), QStringLiteral("租赁材料"));
        QCOMPARE(d.w<QLabel>(QStringLiteral("LabJG(1)"))->text(), QStringLiteral("单位日租金"));
        d.choose(QStringLiteral("CmbJG(1)"), QStringLiteral("租赁站"));
        d.combo(QStringLiteral("CmbJG(2)"))->setEditText(QStringLiteral("钢管"));
        d.combo(QStringLiteral("CmbJG(3)"))->setEditText(QStringLiteral("6m"));
        d.type(QStringLiteral("TxtJG(1)"), QStringLiteral("1.5"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarJG"), u"保存");
        // A single message, the one about going on: a new price reaches the open rentals without a
        // question.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存成功，是否继续添加下一条记录?")});
        // In date order, the settled May rental keeps 1 and the open June rental takes 1.5.
        QCOMPARE(queryRows(QStringLiteral("SELECT 日租金 FROM 租赁明细表 ORDER BY 日期")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("1.5")}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料价格表")), 1);

        d.form.tabs()->setCurrentIndex(2);
        // Loads the stored price, so the save that follows changes it instead of adding a second
        // one.
        FormSteps::clickCell(d.grid(QStringLiteral("MSFJG")), 1, 2);
        d.choose(QStringLiteral("CmbJG(0)"), QStringLiteral("租赁材料"));
        d.line(QStringLiteral("TxtJG(1)"))->setText(QStringLiteral("2"));
        env.prompts.clear();
        env.prompts.no();
        d.press(QStringLiteral("TobarJG"), u"保存");
        // The first prompt must be the question about earlier rentals, since its answer decides
        // whether their rent is rewritten.
        QCOMPARE(
            env.prompts.texts().value(0),
            QStringLiteral("您想同步修改所有以前租赁明细表中该供应商该品名的租赁租金吗？修改后将无法恢复"));
        // After No the open rental still has 1.5, although the price list below has moved on to 2.
        QCOMPARE(queryRows(QStringLiteral("SELECT 日租金 FROM 租赁明细表 ORDER BY 日期")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("1.5")}));
        QCOMPARE(queryRows(QStringLiteral("SELECT 单位平均价格 FROM 材料价格表")), QStringList{"2"});
    }

    // The tree reaches the visible tabs only; opened from a menu item the form shows the tabs
    // the user's rights allow; the chooser's 添加 opens the register tab alone, and not at all
    // for a user without the register's right.
    void tabRightsAndChooser() {
        TestEnv env;
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"), rightsWith({27, 56}));
        Rights::apply(rightsWith({27, 56}));
        QStringList visible;
        // Queued first because the form opens as a modal dialog: the handler runs inside it, notes
        // the tabs on show and closes it by rejecting.
        env.dialogs.then([&visible](QDialog* dlg) {
            auto* t = dlg->findChild<QTabWidget*>(QStringLiteral("SSTab"));
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) visible << t->tabText(i);
            return int(QDialog::Rejected);
        });
        OpenOptions o;
        o.opener = QStringLiteral("mnu_gysfk");
        OpenRegisteredForm(QStringLiteral("供应商管理"), o);
        QCOMPARE(visible, QStringList{QStringLiteral("供应商付款登记")});

        // The same list collects the tabs of the second opening, so the first result has to go.
        visible.clear();
        // Two handlers in the order the dialogs open: the first clicks 添加 in the chooser, which
        // opens the supplier form for the second while the chooser is still up.
        env.dialogs.then([&visible](QDialog* chooser) {
            chooser->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click();
            return int(QDialog::Rejected);
        });
        env.dialogs.then([&visible](QDialog* dlg) {
            auto* t = dlg->findChild<QTabWidget*>(QStringLiteral("SSTab"));
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) visible << t->tabText(i);
            return int(QDialog::Rejected);
        });
        GeneralChooser::choose(ChooserMode::BulkSupplier);
        QCOMPARE(visible, QStringList{QStringLiteral("供应商登记")});

        // This user keeps 56 but lacks 27, and that difference alone must take 添加 away.
        env.signIn(QStringLiteral("020002"), QStringLiteral("李四"), rightsWith({56}));
        Rights::apply(rightsWith({56}));
        // Built but not run, so no handler is needed. isHidden() still answers here, because it
        // reports a button hidden on its own account and not one whose window is not shown.
        GeneralChooserDialog chooser(ChooserMode::BulkSupplier);
        QVERIFY(chooser.findChild<QPushButton*>(QStringLiteral("CmdAdd"))->isHidden());
    }
};

// As Q_OBJECT is used in a .cpp, the generated moc code has to be included after the class.
CORVANE_TEST(TstSupplierForm)
#include "tst_supplierform.moc"
