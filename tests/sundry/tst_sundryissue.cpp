#include "FormDriver.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGridEditors.h"
#include "common/PrintGate.h"
#include "core/documents/DocStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "sundry/SundryIssueForm.h"

#include <QSqlQuery>

using namespace FormSteps;

namespace {

const QString kNo1 = QStringLiteral("LC140701001");
const QString kSundry = QStringLiteral("零星材料");
const QString kNails = QStringLiteral("铁钉"), kN50 = QStringLiteral("50mm");
const QString kWire = QStringLiteral("铁丝"), kW8 = QStringLiteral("8#");

enum GridColumn { SubCategory, Name, Grade, Unit, Qty, Price, Amount };

double sundryStock(const QString& name, const QString& grade, const char* column = "数量") {
    return Sql::scalar(
               QStringLiteral("SELECT %1 FROM 材料规格表 WHERE 类别 = '零星材料' AND 品名 = ? AND 规格 = ?")
                   .arg(QString::fromUtf8(column)),
               {name, grade})
        .toDouble();
}

// The receiving site and two sundry materials in stock: 30 nails at 2, 2 coils of wire at 7.5.
void prepare() {
    addReceivingSite(true);
    setStock(kNails, kN50, 30, 2, QStringLiteral("公斤"), kSundry);
    setStock(kWire, kW8, 2, 7.5, QStringLiteral("公斤"), kSundry);
}

int issueRows(const QString& no = kNo1) {
    return count(QStringLiteral("SELECT count(*) FROM 零星材料出库表 WHERE 编号 = ?"), {no});
}

struct IssueDriver : DocFormDriver<SundryIssueForm> {
    using DocFormDriver::DocFormDriver;

    void enterBox(int i) { cmb(i)->setFocus(); }
    // 添加 and the header: the site by the chooser, department, stage and receiver from their lists.
    void start() {
        press(QStringLiteral("添加"));
        chooseWith(QStringLiteral("cmdgd"), QStringLiteral("一号工地"));
        enterBox(1);
        chooseItem(cmb(1), QStringLiteral("张氏班组"));
        enterBox(2);
        chooseItem(cmb(2), QStringLiteral("基础"));
        enterBox(3);
        chooseItem(cmb(3), QStringLiteral("张大"));
    }
    // A line: the material from the lists, the quantity typed, the proposed price taken.
    void line(int row, const QString& name, const QString& grade, const QString& qty) {
        choose(row, Name, name);
        choose(row, Grade, grade);
        choose(row, Unit, QStringLiteral("公斤"));
        type(row, Qty, qty);
        open(row, Price);
        QTest::keyClick(form.editors()->openEditor(), Qt::Key_Tab);
    }
    // A new issue of 10 nails and 5 coils of wire, saved without printing.
    void issueBoth() {
        start();
        line(1, kNails, kN50, QStringLiteral("10"));
        line(2, kWire, kW8, QStringLiteral("5"));
        save();
    }
};

} // namespace

class TstSundryIssue : public QObject {
    Q_OBJECT

private slots:
    // The road: two lines saved as two rows of 零星材料出库表 (receiver in 经手人, quantity in 数量);
    // each stock lowered at its unchanged price, the one taken below zero warned about and kept.
    void issueLowersStockAtAnUnchangedPrice() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("零星材料出库管理"));
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加"}));
        d.start();
        QCOMPARE(d.txt(0)->text(), kNo1);
        d.choose(1, Name, kNails);
        d.choose(1, Grade, kN50);
        d.choose(1, Unit, QStringLiteral("公斤"));
        d.open(1, Qty);
        QCOMPARE(d.cell(1, Qty), QStringLiteral("30")); // the whole stock proposed
        d.type(1, Qty, QStringLiteral("10"));
        QCOMPARE(d.cell(1, Price), QStringLiteral("2")); // the average, there with the material
        QCOMPARE(d.cell(1, Amount), QStringLiteral("20.00"));
        d.open(1, Price);
        QTest::keyClick(d.form.editors()->openEditor(), Qt::Key_Tab);
        QCOMPARE(d.cell(1, Price), QStringLiteral("2"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("20.00"));
        d.line(2, kWire, kW8, QStringLiteral("5"));
        d.txt(2)->setText(QStringLiteral("急用"));
        env.prompts.clear();
        d.save();

        QCOMPARE(
            env.prompts.texts(),
            (QStringList{"铁丝 8#操作后库存将为负数，请通过库存盘点功能恢复正常值！", "是否打印出库单"}));
        QCOMPARE(queryRows(QStringLiteral(
                     "SELECT 编号, 日期, 工地名称, 承包商名称, 进度标志, 经手人, 备注, 制单人, "
                     "类别2, 品名, 规格, 单位, 数量, 单价, 金额 FROM 零星材料出库表 ORDER BY ID")),
                 (QStringList{
                     kNo1 + "|2014-07-01|一号工地|张氏班组|基础|张大|急用|vorel||铁钉|50mm|公斤|10|2|20",
                     kNo1 + "|2014-07-01|一号工地|张氏班组|基础|张大|急用|vorel||铁丝|8#|公斤|5|7.5|37.5"}));
        QCOMPARE(sundryStock(kNails, kN50), 20.0);
        QCOMPARE(sundryStock(kWire, kW8), -3.0);
        QCOMPARE(sundryStock(kNails, kN50, "单位平均价格"), 2.0);
        QCOMPARE(sundryStock(kWire, kW8, "单位平均价格"), 7.5);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
        QCOMPARE(d.cell(1, Name), QString());
    }

    // A loaded issue saved again moves each stock by the old quantity less the new one, keeps the
    // price and its number; deleting it gives everything back.
    void editAndDeleteMoveTheStockBack() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.issueBoth();
        d.search();
        QCOMPARE(gridRows(d.list()),
                 (QStringList{"1|LC140701001|一号工地|张氏班组|2014-07-01|张大|vorel||基础"}));
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "删除", "保存", "打印"}));
        QVERIFY(!d.txt(0)->isEnabled());
        d.type(1, Qty, QStringLiteral("4"));
        QCOMPARE(d.cell(1, Amount), QStringLiteral("8.00"));
        env.prompts.clear();
        d.save();
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("是否打印出库单")}); // the wire is not moved again
        QCOMPARE(queryRows(QStringLiteral("SELECT 编号, 品名, 数量, 金额 FROM 零星材料出库表 ORDER BY ID")),
                 (QStringList{kNo1 + "|铁钉|4|8", kNo1 + "|铁丝|5|37.5"}));
        QCOMPARE(sundryStock(kNails, kN50), 26.0);
        QCOMPARE(sundryStock(kWire, kW8), -3.0);
        QCOMPARE(sundryStock(kNails, kN50, "单位平均价格"), 2.0);

        d.search();
        d.load(1);
        env.prompts.clear();
        env.prompts.yes();
        d.press(QStringLiteral("删除"));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您确认要删除该条记录吗！")});
        QCOMPARE(issueRows(), 0);
        QCOMPARE(sundryStock(kNails, kN50), 30.0);
        QCOMPARE(sundryStock(kWire, kW8), 2.0);
        QCOMPARE(sundryStock(kWire, kW8, "单位平均价格"), 7.5);
        QCOMPARE(d.enabled(), (QStringList{"查找", "添加", "打印"}));
    }

    // The search fills the list and leaves the document shown as it was: its remark is no total.
    void searchLeavesTheRemarkAlone() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kNails, kN50, QStringLiteral("10"));
        d.txt(2)->setText(QStringLiteral("急用"));
        d.save();
        d.search();
        d.load(1);
        QCOMPARE(d.txt(2)->text(), QStringLiteral("急用"));
        d.search();
        QVERIFY(d.w(QStringLiteral("Picture2"))->isVisible());
        QCOMPARE(d.txt(2)->text(), QStringLiteral("急用"));
        d.load(1);
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT DISTINCT 备注 FROM 零星材料出库表")), QStringList{"急用"});
    }

    // 规格 and the other texts are stored without the blanks around them, and the stock row of the
    // trimmed material is the one that moves.
    void gradeStoredTrimmed() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kNails, kN50, QStringLiteral("10"));
        d.lines()->setTextMatrix(1, Grade, QStringLiteral("  50mm "));
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 规格 FROM 零星材料出库表")), QStringList{"50mm"});
        QCOMPARE(sundryStock(kNails, kN50), 20.0);
    }

    // The grid's own words: quantity and price need the material; a refused quantity keeps the
    // editor open and the cell unchanged; the amount cell opened without both figures proposes 0.
    void lineEditorsSpeakTheirOwnWords() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.choose(1, Name, kNails);
        env.prompts.clear();
        QTest::keyClick(d.open(1, Price), Qt::Key_Tab);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("品名或规格不能为空！")});
        QCOMPARE(d.cell(1, Price), QString());
        d.choose(1, Grade, kN50);
        d.open(1, Amount);
        QCOMPARE(d.cell(1, Amount), QStringLiteral("0.00"));
        auto* edit = qobject_cast<QLineEdit*>(d.open(1, Qty));
        QVERIFY(edit);
        env.prompts.clear();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-2"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("出库数量不能为0或负数,请检查！")});
        QCOMPARE(d.form.editors()->openEditor(), static_cast<QWidget*>(edit));
        QCOMPARE(d.cell(1, Qty), QStringLiteral("30"));
    }

    // The checks before a save in their order: nothing is written, the document stays new. A line
    // without an amount may be saved.
    void refusedBeforeSaving_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no site") << "site"
                                 << "工地名称不能为空！";
        QTest::newRow("no stage") << "stage"
                                  << "工程进度不能为空！";
        QTest::newRow("no receiver") << "receiver"
                                     << "领料人不能为空！";
        QTest::newRow("a gap between lines") << "gap"
                                             << "入库明细必须顺序填写不能空行或隔行填写！";
        QTest::newRow("the same material twice") << "twice"
                                                 << "材料‘铁钉50mm’重复,请检查!";
        QTest::newRow("a quantity of 0") << "zero"
                                         << "出库明细第1行的出库数量不能为0或负数,请检查！";
    }
    void refusedBeforeSaving() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kNails, kN50, QStringLiteral("10"));
        FlexGrid* g = d.lines();
        if (change == QLatin1String("site")) d.cmb(0)->setEditText(QStringLiteral(" "));
        if (change == QLatin1String("stage")) d.cmb(2)->setEditText(QString());
        if (change == QLatin1String("receiver")) d.cmb(3)->setEditText(QString());
        if (change == QLatin1String("gap")) g->setTextMatrix(3, Name, kWire);
        if (change == QLatin1String("twice")) d.line(2, kNails, kN50, QStringLiteral("5"));
        if (change == QLatin1String("zero")) g->setTextMatrix(1, Qty, QStringLiteral("0"));
        d.refusedOnSave({message});
        QCOMPARE(issueRows(), 0);
        QCOMPARE(sundryStock(kNails, kN50), 30.0);
        QVERIFY(d.form.isNewDocument());
    }
    void lineWithoutAmountIsSaved() {
        TestEnv env;
        prepare();
        IssueDriver d(env);
        d.start();
        d.line(1, kNails, kN50, QStringLiteral("10"));
        d.lines()->setTextMatrix(1, Amount, QString());
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 数量, 金额 FROM 零星材料出库表")), QStringList{"10|0"});
    }

    // 删除行 takes out the line chosen and keeps that place chosen: pressed again it takes out the
    // line that moved up into it, not the grid's last one.
    void secondDeleteRowRemovesTheChosenRow() {
        TestEnv env;
        prepare();
        setStock(QStringLiteral("螺丝"), QStringLiteral("M6"), 9, 1, QStringLiteral("公斤"), kSundry);
        setStock(QStringLiteral("胶带"), QStringLiteral("宽"), 9, 3, QStringLiteral("公斤"), kSundry);
        IssueDriver d(env);
        d.start();
        d.line(1, kNails, kN50, QStringLiteral("1"));
        d.line(2, kWire, kW8, QStringLiteral("1"));
        d.line(3, QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("1"));
        d.line(4, QStringLiteral("胶带"), QStringLiteral("宽"), QStringLiteral("1"));
        const int rows = d.lines()->rows();
        d.lines()->setCurrentCell(2, Name);
        click(d.w(QStringLiteral("CmbDeleteRow")));
        click(d.w(QStringLiteral("CmbDeleteRow")));
        QCOMPARE(d.lines()->row(), 2);
        QStringList names;
        for (int r = 1; r <= 2; ++r)
            names << d.cell(r, Name);
        QCOMPARE(names, (QStringList{kNails, QStringLiteral("胶带")}));
        QCOMPARE(d.lines()->rows(), rows - 2); // no empty line comes back for a removed one
        d.save();
        QCOMPARE(queryRows(QStringLiteral("SELECT 品名 FROM 零星材料出库表 ORDER BY ID")),
                 (QStringList{kNails, "胶带"}));
    }

    // The picker lists the sundry materials in stock and fills free lines with their stock and
    // price, the amounts following.
    void pickerFillsLinesFromTheStock() {
        TestEnv env;
        prepare();
        setStock(QStringLiteral("螺丝"), QStringLiteral("M6"), 0, 1, QStringLiteral("公斤"), kSundry);
        setStock(QStringLiteral("水泥"), QStringLiteral("325#"), 100, 5);
        IssueDriver d(env);
        d.start();
        QStringList listed;
        env.dialogs.then([&](QDialog* dlg) {
            CheckListModel* m = dlg->findChild<CheckListView*>(QStringLiteral("List"))->listModel();
            for (int r = 0; r < m->count(); ++r)
                listed << m->text(r, 2);
            return pickerTicks({QStringLiteral("铁钉/50mm"), QStringLiteral("铁丝/8#")})(dlg);
        });
        click(d.w(QStringLiteral("CmdPl")));
        QCOMPARE(listed, (QStringList{kWire, kNails}));
        QCOMPARE(gridRows(d.lines()).mid(0, 2),
                 (QStringList{"地材|铁丝|8#|公斤|2|7.5|15.00", "地材|铁钉|50mm|公斤|30|2|60.00"}));
    }

    // DocOwnerRule: another user sees 删除 and 保存 off, and the store refuses him as well.
    void ownerRule() {
        TestEnv env;
        prepare();
        {
            IssueDriver d(env);
            d.issueBoth();
        }
        env.signIn(QStringLiteral("020001"), QStringLiteral("张三"));
        IssueDriver d(env);
        d.search();
        d.load(1);
        QCOMPARE(d.enabled(), (QStringList{"查找", "打印"}));
        QCOMPARE(DocStore::remove(SundryIssueStore::docSpec(), kNo1).message, DocStore::kNotOwner);
        QCOMPARE(issueRows(), 2);
    }

    // The menu item and the toolbar's 出库单 entry open the form, its right checked first.
    void openedFromMenuAndToolbar_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("menu") << "lxOut";
        QTest::newRow("出库单 ▾") << "lxck";
    }
    void openedFromMenuAndToolbar() {
        QFETCH(QString, opener);
        TestEnv env;
        opensWithItsRightOnly(env, opener, QStringLiteral("零星材料出库管理"),
                              QStringLiteral("零星材料出库管理"), 33);
    }

    // The issue slip on both papers, from the rows the save stored; an empty form prints nothing.
    void printOnBothPapers_data() { paperRows(QStringLiteral("LxCkdBig")); }
    void printOnBothPapers() {
        QFETCH(int, paper);
        QFETCH(QString, name);
        TestEnv env;
        prepare();
        PrintGate::ScopedPrinterCount printers(1);
        IssueDriver d(env);
        d.start();
        d.line(1, kNails, kN50, QStringLiteral("10"));
        d.line(2, kWire, kW8, QStringLiteral("2"));
        QString text;
        printShows(
            env, paper, name, [&] { d.save(true); },
            {QStringLiteral("零星材料出库单"), kNo1, QStringLiteral("一号工地"), QStringLiteral("张氏班组"),
             QStringLiteral("基础"), QStringLiteral("张大"), QStringLiteral("50mm"), QStringLiteral("35.00"),
             QStringLiteral("叁拾伍元整"), QStringLiteral("vorel")},
            &text);
        // the form the save emptied prints the voucher just saved again
        emptiedFormPrintsTheSavedSlip(env, paper, name, QStringLiteral("零星材料出库单"), kNo1,
                                      {QStringLiteral("35.00")}, [&] { d.press(QStringLiteral("打印")); });
    }
};

CORVANE_TEST(TstSundryIssue)
#include "tst_sundryissue.moc"
