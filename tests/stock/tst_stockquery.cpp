#include "ExportCheck.h"
#include "StockFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/common/Numbers.h"
#include "stock/StockLedgerForm.h"
#include "stock/StockQueryForm.h"

using namespace StockFixture;

namespace {

QComboBox* cmb(QWidget* form, int i) {
    return form->findChild<QComboBox*>(QStringLiteral("Cmb(%1)").arg(i));
}

// The rows as the workbook holds them: numbers compared by value.
QStringList normalised(QList<QStringList> rows) {
    QStringList out;
    for (QStringList& r : rows) {
        while (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        for (QString& c : r)
            if (Num::isNumber(c)) c = Num::text15(Num::val(c));
        out << r.join(QLatin1Char('|'));
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TstStockQuery : public QObject {
    Q_OBJECT

private slots:
    // After the receipts, issues and returns the stock row shows what is left, at the moving
    // average, with its value and warehouse; the criteria are emptied for the next query.
    void listsStockAfterTheMovements() {
        TestEnv env;
        scriptedSequence();
        StockQueryForm form;
        cmb(&form, 0)->setEditText(QStringLiteral("大材"));
        cmb(&form, 1)->setEditText(kCement);
        cmb(&form, 2)->setEditText(kGrade);
        press(&form, QStringLiteral("查询"));
        QCOMPARE(gridRows(form.grid()),
                 QStringList{QStringLiteral("1|%1|大材|水泥|P.O42.5|14|吨|一号库|12|168.00")
                                 .arg(stockValue(QStringLiteral("编号"), kCement, kGrade).toString())});
        for (int i = 0; i < 5; ++i)
            QCOMPARE(cmb(&form, i)->currentText(), QString());
        QCOMPARE(env.prompts.texts(), QStringList());
    }

    void criteria_data() {
        QTest::addColumn<QStringList>("boxes"); // Cmb(0) … Cmb(4)
        QTest::addColumn<QStringList>("names");
        QTest::newRow("sundry") << QStringList{"零星材料", "", "", "", ""} << QStringList{"铁钉"};
        QTest::newRow("class") << QStringList{"大材", "", "", "地材", ""} << QStringList{"水泥"};
        QTest::newRow("name and grade") << QStringList{"", "铁钉", "5cm", "", ""} << QStringList{"铁钉"};
        QTest::newRow("warehouse") << QStringList{"", "", "", "", " 一号库 "} << QStringList{"水泥"};
        QTest::newRow("unknown warehouse") << QStringList{"", "", "", "", "三号库"} << QStringList{};
        QTest::newRow("nothing matches") << QStringList{"租赁材料", "", "", "", ""} << QStringList{};
    }
    // Every given criterion must hold; a warehouse name that names none lists nothing.
    void criteria() {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, names);
        TestEnv env;
        scriptedSequence();
        StockQueryForm form;
        for (int i = 0; i < 5; ++i)
            cmb(&form, i)->setEditText(boxes.at(i));
        press(&form, QStringLiteral("查询"));
        QStringList shown;
        for (int r = 1; r < form.grid()->rows(); ++r)
            shown << form.grid()->textMatrix(r, 3);
        QCOMPARE(shown, names);
    }

    // A stock row without quantity or price shows 0 and is worth 0.00; 12.5 at 3.2 is worth
    // 40.00; the value shows to the cent (13 at 6100.0005 is 79300.0065).
    void valuesOfOddRows() {
        TestEnv env;
        setStock(QStringLiteral("钢管"), QStringLiteral("48"), 12.5, 3.2);
        exec(QStringLiteral(
            "UPDATE 材料规格表 SET 数量 = NULL, 单位平均价格 = NULL, 库房编号 = 7 WHERE 规格 = '48'"));
        setStock(QStringLiteral("钢管"), QStringLiteral("60"), 12.5, 3.2);
        setStock(QStringLiteral("钢管"), QStringLiteral("76"), 13, 6100.0005);
        StockQueryForm form;
        cmb(&form, 1)->setEditText(QStringLiteral("钢管"));
        press(&form, QStringLiteral("查询"));
        QStringList shown;
        for (int r = 1; r < form.grid()->rows(); ++r)
            shown << QStringList{form.grid()->textMatrix(r, 4), form.grid()->textMatrix(r, 5),
                                 form.grid()->textMatrix(r, 7), form.grid()->textMatrix(r, 8),
                                 form.grid()->textMatrix(r, 9)}
                         .join(QLatin1Char('|'));
        QCOMPARE(shown, (QStringList{"48|0||0|0.00", "60|12.5||3.2|40.00", "76|13||6100.0005|79300.01"}));
    }

    // A failed read says so and leaves no rows standing; the criteria stay for another try.
    void failedQueryClearsTheGrid() {
        TestEnv env;
        scriptedSequence();
        StockQueryForm form;
        press(&form, QStringLiteral("查询"));
        QVERIFY(form.grid()->rows() > 2);
        cmb(&form, 1)->setEditText(kCement);
        exec(QStringLiteral("ALTER TABLE 库房信息表 RENAME TO 旧库房"));
        press(&form, QStringLiteral("查询"));
        QCOMPARE(form.grid()->rows(), 1);
        QCOMPARE(env.prompts.shown.size(), 1);
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("显示明细表出错，请稍后在试！")));
        QCOMPARE(cmb(&form, 1)->currentText(), kCement);
    }

    // Entering a box reads its list for the criteria before it; without them the message says
    // what is missing. The text shown stays.
    void criteriaLists() {
        TestEnv env;
        scriptedSequence();
        FormDriver<StockQueryForm> d(env);
        QWidget* form = &d.form;
        d.cmb(1)->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("请选择材料类别"));
        QVERIFY(d.cmb(0)->hasFocus());
        d.cmb(0)->setEditText(QStringLiteral("大材"));
        d.cmb(2)->setFocus();
        QCOMPARE(env.prompts.last(), QStringLiteral("请选择材料类别和材料名称！"));
        d.cmb(1)->setEditText(kCement);
        d.cmb(0)->setFocus();
        d.cmb(2)->setFocus();
        QVERIFY(cmb(form, 2)->findText(kGrade) >= 0);
        QCOMPARE(cmb(form, 2)->findText(kNailGrade), -1);
        d.cmb(4)->setFocus();
        QCOMPARE(cmb(form, 4)->itemText(0), QStringLiteral("一号库"));
        QCOMPARE(cmb(form, 1)->currentText(), kCement);
        d.cmb(1)->setFocus();
        QCOMPARE(cmb(form, 1)->findText(QStringLiteral("黄砂")) >= 0, true);
    }

    // 明细 opens the ledger of the selected stock row, and nothing for the header row.
    void ledgerOfTheSelectedRow() {
        TestEnv env;
        scriptedSequence();
        StockQueryForm form;
        press(&form, QStringLiteral("明细"));
        QCOMPARE(env.dialogs.shownNames, QStringList());
        QCOMPARE(env.prompts.shown.size(), 1);
        cmb(&form, 1)->setEditText(kCement);
        press(&form, QStringLiteral("查询"));
        form.grid()->setCurrentCell(1, 3);
        QString title;
        env.dialogs.then([&title](QDialog* d) {
            title = qobject_cast<StockLedgerForm*>(d)->grid()->textMatrix(1, 1);
            return int(QDialog::Rejected);
        });
        press(&form, QStringLiteral("明细"));
        QCOMPARE(env.dialogs.shownNames, QStringList{QStringLiteral("原材料库存明细")});
        QCOMPARE(title, QStringLiteral("水泥入库明细"));
    }

    // The exported workbook holds the grid, header row included.
    void exportReadsBack() {
        TestEnv env;
        scriptedSequence();
        StockQueryForm form;
        press(&form, QStringLiteral("查询"));
        const QList<QStringList> rows = exportedRows(env, &form, QStringLiteral("数据导出"));
        QCOMPARE(env.prompts.last(), QStringLiteral("数据导出成功！"));
        QCOMPARE(normalised(rows), normalised(gridCells(form.grid())));
        QVERIFY(rows.size() > 2);
    }

    // Stock rows "规格/数量/单价" exported: the counts, quantities, prices and values numbers,
    // the values adding up to what the grid shows, a code-like grade text as shown.
    void exportTypesEachCell_data() {
        QTest::addColumn<QStringList>("stock");
        QTest::newRow("amounts") << QStringList{"00010/1000.004/2.5", "0020/0.1/0.1", "A-3/48800/1",
                                                "00040/-3.25/12.345"};
        QTest::newRow("none in stock") << QStringList{"00010/0/0"};
    }
    void exportTypesEachCell() {
        QFETCH(QStringList, stock);
        TestEnv env;
        for (const QString& row : stock) {
            const QStringList p = row.split(QLatin1Char('/'));
            setStock(QStringLiteral("试验砖"), p[0], p[1].toDouble(), p[2].toDouble());
        }
        StockQueryForm form;
        cmb(&form, 1)->setEditText(QStringLiteral("试验砖"));
        press(&form, QStringLiteral("查询"));
        const FlexGrid& grid = *form.grid();
        QCOMPARE(grid.rows(), int(stock.size()) + 1);
        const QString path = env.path(QStringLiteral("导出.xlsx"));
        exportTo(path, [&] { press(&form, QStringLiteral("数据导出")); });
        const ExportCheck read = expectExport(
            path, grid, {"序号", "编号", "库存数量", "单位平均价格", "库存金额"}, {"库存数量", "库存金额"});
        QCOMPARE(read.text(1, gridColumn(grid, QStringLiteral("材料规格"))), QStringLiteral("00010"));
    }

    // The menu item opens the form with its caption, for a user who holds its right only.
    void opensFromTheMenu() {
        TestEnv env;
        opensWithItsRightOnly(env, QStringLiteral("mnuDc"), QStringLiteral("原材料库存查询"),
                              QStringLiteral("原材料查询"), 33);
    }
};

CORVANE_TEST(TstStockQuery)
#include "tst_stockquery.moc"
