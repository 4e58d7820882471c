#include "FormDriver.h"
#include "RentalFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "rental/RentalDocForm.h"

using namespace FormSteps;
using namespace RentalFixture;

namespace {

enum GridColumn { Sub, Name, Grade, Unit, Qty, Total, Rent };

const QString kNo = QStringLiteral("ZL140701001");

// 甲租赁 (firm 1) prices 钢管 by its length, 乙租赁 (firm 2) too; the rental stock of 钢管 6m and
// 4.5米 and of 十字扣件; the site 一号楼 and the handler 李四.
void prepare() {
    addFirm(1, kFirm);
    addFirm(2, kFirm2);
    addRent(1, kTube, QStringLiteral("6m"), 0.5);
    addRent(1, kTube, QStringLiteral("4.5米"), 0.4);
    addRent(1, kCoupler, QStringLiteral("标准"), 0.01);
    addRentalStock(kTube, QStringLiteral("6m"), 1000, QStringLiteral("根"));
    addRentalStock(kTube, QStringLiteral("4.5米"), 0, QStringLiteral("根"));
    addRentalStock(kCoupler, QStringLiteral("标准"), 300, QStringLiteral("只"));
    addSite(1, kSite);
    addStaff(1, QStringLiteral("李四"));
}

struct RentalDriver : DocFormDriver<RentalDocForm> {
    using DocFormDriver::DocFormDriver;

    // 添加, the site and firm through their choosers, the business type.
    void start(const QString& type) {
        press(QStringLiteral("添加"));
        chooseWith(QStringLiteral("cmdgd(0)"), kSite);
        chooseWith(QStringLiteral("cmdgd(1)"), kFirm);
        FormSteps::chooseItem(cmb(2), type);
    }
    // A line's item chosen from the lists and its count typed; 日租金 entered and left.
    void line(int row, const QString& name, const QString& grade, const QString& unit, const QString& qty) {
        choose(row, Name, name);
        choose(row, Grade, grade);
        choose(row, Unit, unit);
        type(row, Qty, qty);
        enterAndLeave(row, Rent);
    }
    // The 品名 editor emptied and left.
    void emptyName(int row) {
        auto* box = qobject_cast<QComboBox*>(open(row, Name));
        QVERIFY2(box && box->lineEdit(), "no editable combo editor opened");
        box->lineEdit()->clear();
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    void enterAndLeave(int row, int col) {
        QWidget* ed = open(row, col);
        QVERIFY2(ed, "no editor opened");
        QTest::keyClick(ed, Qt::Key_Tab);
    }
};

} // namespace

class TstRentalDoc : public QObject {
    Q_OBJECT

private slots:
    // The road: a new document with its number, day and maker; a "根" line's 总量 follows from
    // the pieces and their length, its daily rent from the firm's price of that 品名 and 规格; the
    // save writes a row per line and adds the lines to the rental stock.
    void newRentalMovesTheStock() {
        TestEnv env;
        prepare();
        RentalDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("租赁材料管理"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
        d.start(QStringLiteral("租"));
        QCOMPARE(d.txt(0)->text(), kNo);
        QCOMPARE(d.txt(1)->text(), QStringLiteral("2014-07-01"));
        QCOMPARE(d.txt(3)->text(), QStringLiteral("vorel"));
        QCOMPARE(d.cmb(1)->currentText(), kFirm);
        d.line(1, kTube, QStringLiteral("6m"), QStringLiteral("根"), QStringLiteral("100"));
        d.line(2, kTube, QStringLiteral("4.5米"), QStringLiteral("根"), QStringLiteral("3"));
        d.line(3, kCoupler, QStringLiteral("标准"), QStringLiteral("只"), QStringLiteral("40"));
        d.type(3, Total, QStringLiteral("40"));
        QCOMPARE(FormSteps::gridRows(d.lines()),
                 (QStringList{"|钢管|6m|根|100|600|0.5", "|钢管|4.5米|根|3|13.5|0.4",
                              "|十字扣件|标准|只|40|40|0.01"}));
        env.prompts.clear();
        d.press(QStringLiteral("保存"));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(
            queryRows(QStringLiteral(
                "SELECT 编号, 日期, 业务类型, 姓名, 工地名称, 类别2, 品名, 规格, 单位, 数量, 总量, "
                "日租金, 制单人, 结算标志 FROM 租赁明细表 ORDER BY ID")),
            (QStringList{"ZL140701001|2014-07-01|租|甲租赁|一号楼||钢管|6m|根|100|600|0.5|vorel|0",
                         "ZL140701001|2014-07-01|租|甲租赁|一号楼||钢管|4.5米|根|3|13.5|0.4|vorel|0",
                         "ZL140701001|2014-07-01|租|甲租赁|一号楼||十字扣件|标准|只|40|40|0.01|vorel|0"}));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("1600"));
        QCOMPARE(rentalStock(kTube, QStringLiteral("4.5米")), QStringLiteral("13.5"));
        QCOMPARE(rentalStock(kCoupler, QStringLiteral("标准")), QStringLiteral("340"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        // 打印 has no action.
        d.press(QStringLiteral("打印"));
        QCOMPARE(env.dialogs.shownNames, (QStringList{"银行帐号查询", "银行帐号查询"}));
    }

    // A line's item emptied leaves nothing of it, its numbers included; a number typed on a
    // line without an item is not kept; the rent of a firm without a price stays empty.
    void lineWithoutItemHoldsNothing() {
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start(QStringLiteral("租"));
        d.line(1, kTube, QStringLiteral("6m"), QStringLiteral("根"), QStringLiteral("10"));
        QCOMPARE(d.cell(1, Total), QStringLiteral("60"));
        d.emptyName(1);
        QCOMPARE(FormSteps::gridRows(d.lines()), QStringList());
        d.type(2, Qty, QStringLiteral("5"));
        QCOMPARE(d.cell(2, Qty), QString());
        d.chooseWith(QStringLiteral("cmdgd(1)"), kFirm2);
        d.line(1, kTube, QStringLiteral("6m"), QStringLiteral("根"), QStringLiteral("10"));
        QCOMPARE(d.cell(1, Rent), QString());
    }

    // The checks of 保存, each with its message; nothing is stored.
    void refusals_data() {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("site") << "Cmb(0)"
                              << "工地名称不能为空！";
        QTest::newRow("firm") << "Cmb(1)"
                              << "租赁商不能为空！";
        QTest::newRow("type") << "Cmb(2)"
                              << "业务类型不能为空！";
        QTest::newRow("date") << "Txt(1)"
                              << "日期不能为空！";
        QTest::newRow("bad date") << "Txt(1)=2014-13-01"
                                  << "发生日期：日期格式输入不正确，正确格式\n应为( ####-##-##)。";
        QTest::newRow("first line") << "line 1"
                                    << "明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("same material") << "line 3"
                                       << "材料‘钢管6m’重复,请检查!";
    }
    void refusals() {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        RentalDriver d(env);
        d.start(QStringLiteral("租"));
        d.line(1, kTube, QStringLiteral("6m"), QStringLiteral("根"), QStringLiteral("10"));
        d.line(2, kCoupler, QStringLiteral("标准"), QStringLiteral("只"), QStringLiteral("10"));
        if (emptied == QStringLiteral("line 1")) {
            d.emptyName(1);
        } else if (emptied == QStringLiteral("line 3")) {
            d.line(3, kTube, QStringLiteral("6m"), QStringLiteral("根"), QStringLiteral("1"));
        } else if (emptied.startsWith(QStringLiteral("Txt(1)="))) {
            d.txt(1)->setText(emptied.mid(7));
        } else if (auto* box = d.w<QComboBox>(emptied)) {
            box->setCurrentIndex(-1);
            box->setEditText(QString());
        } else {
            d.w<QLineEdit>(emptied)->clear();
        }
        d.refusedOnSave({message});
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 租赁明细表")), 0);
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("1000"));
    }

    // A saved document found and loaded shows its stored header and lines; saved again as a
    // return it takes its rental back and gives the quantity back; 批量选取 on a return proposes
    // the stock out as 数量. Another user may neither change nor delete it.
    void loadedDocumentSavedAgain() {
        TestEnv env;
        prepare();
        {
            RentalDriver d(env);
            d.start(QStringLiteral("租"));
            d.line(1, kTube, QStringLiteral("6m"), QStringLiteral("根"), QStringLiteral("20"));
            d.press(QStringLiteral("保存"));
        }
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("1120"));
        RentalDriver d(env);
        d.search();
        QCOMPARE(FormSteps::gridRows(d.list()),
                 QStringList{QStringLiteral("1|ZL140701001|一号楼|甲租赁|租|2014-07-01||vorel")});
        d.load(1);
        QCOMPARE(d.cmb(2)->currentText(), QStringLiteral("租"));
        QCOMPARE(FormSteps::gridRows(d.lines()), QStringList{QStringLiteral("|钢管|6m|根|20|120|0.5")});
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        FormSteps::chooseItem(d.cmb(2), QStringLiteral("还"));
        d.pick({QStringLiteral("十字扣件/标准")});
        QCOMPARE(FormSteps::gridRows(d.lines()).value(1), QStringLiteral("架料|十字扣件|标准|只|300||0.01"));
        d.type(2, Total, QStringLiteral("300"));
        d.press(QStringLiteral("保存"));
        QCOMPARE(rentalStock(kTube, QStringLiteral("6m")), QStringLiteral("880"));
        QCOMPARE(rentalStock(kCoupler, QStringLiteral("标准")), QStringLiteral("0"));
        QCOMPARE(queryRows(QStringLiteral("SELECT DISTINCT 编号, 业务类型 FROM 租赁明细表")),
                 QStringList{QStringLiteral("ZL140701001|还")});

        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        d.form.showListPanel();
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // The menu item opens the form under its right only; the register is opened by its name.
    void opensWithItsRight() {
        TestEnv env;
        FormSteps::opensWithItsRightOnly(env, QStringLiteral("munfileZLnew"), QStringLiteral("租赁材料管理"),
                                         QStringLiteral("租赁材料管理"), 83);
        env.signInAdmin();
        QString shown;
        env.dialogs.then([&shown](QDialog* dlg) {
            shown = dlg->windowTitle();
            return int(QDialog::Rejected);
        });
        QCOMPARE(OpenRegisteredForm(QStringLiteral("租赁材料登记")), int(QDialog::Rejected));
        QCOMPARE(shown, QStringLiteral("租赁材料登记"));
    }
};

CORVANE_TEST(TstRentalDoc)
#include "tst_rentaldoc.moc"
