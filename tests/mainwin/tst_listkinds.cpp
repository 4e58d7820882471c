#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"
#include "core/common/ValueKind.h"
#include "documents/FormRegistry.h"
#include "mainwin/MenuTable.h"

#include <QDialog>
#include <QTest>
#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(ValueKind)

// A register's or list's column holds what its declaration says, whatever its caption names: an
// amount the register declares money shows to the cent and is exported as money, a count or a
// price is a number, a code is text; no caption is read for it.
class TstListKinds : public QObject {
    Q_OBJECT

private slots:
    void eachColumnAsDeclared_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<ValueKind>("kind");
        using K = ValueKind;
        const struct {
            const char* form;
            const char* grid;
            const char* caption;
            K kind;
        } columns[] = {
            {"其它支出登记", "MSH", "序号", K::Number},
            {"其它支出登记", "MSH", "编号", K::Text},
            {"其它支出登记", "MSH", "支出金额", K::Money},
            {"其它支出登记", "MSH", "发生日期", K::Text},
            {"入帐登记", "MSH", "收款金额", K::Money},
            {"工资表登记", "MSH", "支取金额", K::Money},
            {"工资表登记", "MSH", "未还借款", K::Money},
            {"工资表登记", "MSH", "奖金", K::Money},
            {"工资表登记", "MSH", "天数", K::Number},
            {"工资表登记", "MSH", "应付年份", K::Text},
            {"工资结算", "MSH", "基本工资", K::Money},
            {"工资结算", "MSH", "出勤天数", K::Number},
            {"工资结算", "MSH", "结算金额", K::Money},
            {"工资结算", "MSH", "银行帐号", K::Text},
            {"运输登记", "MSH", "单价", K::Number},
            {"运输登记", "MSH", "金额", K::Money},
            {"租赁材料登记", "MSH", "日租金", K::Number},
            {"租赁材料登记", "MSH", "总量", K::Number},
            {"借用登记", "MSH", "数量", K::Number},
            {"借用登记", "MSH", "规格", K::Text},
            {"材料报损管理", "MSFBS", "报损金额", K::Money},
            {"材料报损管理", "MSFBS", "报损单价", K::Number},
            // The registers and views that lay out their own grids: an amount is money, a price,
            // a rate or a count a number as held, a code or a name text.
            {"固定资产管理", "MSFZC", "编号", K::Text},
            {"固定资产管理", "MSFZC", "数量", K::Number},
            {"固定资产管理", "MSFZC", "单价", K::Number},
            {"固定资产管理", "MSFZC", "金额", K::Money},
            {"固定资产管理", "MSFZC", "已提折旧", K::Money},
            {"固定资产管理", "MSF", "金额", K::Money},
            {"固定资产管理", "MSF", "规格型号", K::Text},
            {"固定资产管理", "MSFZJ", "日折旧额", K::Number},
            {"固定资产管理", "MSFZJ", "折旧额", K::Money},
            {"固定资产管理", "MSFZJ", "固定资产编号", K::Text},
            {"固定资产管理", "MSFMX(1)", "采购金额", K::Money},
            {"固定资产管理", "MSFMX(1)", "资产编号", K::Text},
            {"固定资产管理", "MSFMX(2)", "日折旧额", K::Number},
            {"固定资产管理", "MSFMX(2)", "折旧额", K::Money},
            {"银行帐管理", "MSFZH", "期初帐户余额", K::Money},
            {"银行帐管理", "MSFZH", "帐户", K::Text},
            {"银行帐管理", "MSFCQK", "金额", K::Money},
            {"银行帐管理", "MSFCQK", "编号", K::Text},
            {"借款还款管理", "MSFMX(1)", "借款金额", K::Money},
            {"借款还款管理", "MSFMX(2)", "还款金额", K::Money},
            {"借款还款管理", "MSFMX(2)", "编号", K::Text},
            {"建筑工地参数设置", "Fgd1(0)", "预算金额", K::Money},
            {"建筑工地参数设置", "Fgd1(0)", "材料费预算", K::Money},
            {"建筑工地参数设置", "Fgd1(0)", "建筑面积", K::Number},
            {"建筑工地参数设置", "Fgd1(0)", "工地编号", K::Text},
            {"采购计划执行情况查询", "MSH", "单价(元)", K::Number},
            {"采购计划执行情况查询", "MSH", "金额(元)", K::Money},
            {"采购计划执行情况查询", "MSH", "未到货数量", K::Number},
            {"采购计划执行情况查询", "MSF", "计划编号", K::Text},
            {"采购计划综合查询", "MSH", "计划单价(元)", K::Number},
            {"采购计划综合查询", "MSH", "到货平均单价", K::Number},
            {"采购计划综合查询", "MSH", "到货金额", K::Money},
            {"采购计划综合查询", "MSH", "品名", K::Text},
            {"结算查询", "MSF", "入库未付款金额", K::Money},
            {"结算查询", "MSF", "结算金额", K::Money},
            {"结算查询", "MSF", "编号", K::Text},
            {"供应商管理", "MSFFK", "支取金额", K::Money},
            {"供应商管理", "MSFFK", "编号", K::Text},
            {"分包合同管理", "MSF", "合同编号", K::Text},
            // The grids whose stores declare what their columns hold, the form saying it no more.
            {"固定资产管理", "MSFZJ", "数量", K::Number},
            {"固定资产管理", "MSFMX(1)", "累计折旧额", K::Money},
            {"固定资产管理", "MSFMX(1)", "数量", K::Number},
            {"现金管理", "MSFQc", "现金期初余额", K::Money},
            {"现金管理", "MSFQc", "工地名称", K::Text},
            {"现金管理", "MSFMX(3)", "借方金额", K::Money},
            {"现金管理", "MSFMX(3)", "余额", K::Money},
            {"现金管理", "MSFMX(3)", "单据号码", K::Text},
            {"银行帐管理", "MSFMX(1)", "贷方金额", K::Money},
            {"银行帐管理", "MSFMX(1)", "月份", K::Text},
            {"银行帐管理", "MSFCQK", "序号", K::Number},
            {"借款还款管理", "MSFJK", "借款金额", K::Money},
            {"借款还款管理", "MSFJK", "编号", K::Text},
            {"借款还款管理", "MSFHK", "还款金额", K::Money},
            {"罚款单", "MSF", "罚款金额", K::Money},
            {"罚款单", "MSF", "编号", K::Text},
            {"员工登记", "MSF", "基本工资", K::Money},
            {"员工登记", "MSF", "欠款金额", K::Money},
            {"员工登记", "MSF", "员工编号", K::Text},
            {"建筑工地参数设置", "Fgd1(0)", "人工费预算", K::Money},
            {"建筑工地参数设置", "Fgd1(0)", "其它费预算", K::Money},
            {"结算查询", "MSF", "已付款金额", K::Money},
            {"分包合同管理", "MSFBG", "金额", K::Money},
            {"分包合同管理", "MSFBG", "单价", K::Number},
            {"分包合同管理", "MSFBG", "变更数量", K::Number},
            {"分包合同管理", "MSFSp", "索赔金额", K::Money},
            {"分包合同管理", "MSFSp", "成本单价", K::Number},
            {"分包合同管理", "MSFJY", "奖励金额", K::Money},
            {"分包合同管理", "MSFFK", "支取金额", K::Money},
            {"分包合同管理", "MSFFK", "合同编号", K::Text},
            {"采购计划执行情况查询", "MSH", "计划数量", K::Number},
            {"采购计划执行情况查询", "MSH", "序号", K::Number},
            {"采购计划综合查询", "MSF", "计划日期", K::Text},
            {"员工考勤管理", "MSH", "出勤", K::Number},
            {"员工考勤管理", "MSH", "加班", K::Number},
            {"员工考勤管理", "MSH", "姓名", K::Text},
            {"供应商管理", "MSF", "编号", K::Text},
            // A loss's columns as its store declares them, in the entry's list and the found one.
            {"材料报损管理", "MSFBS", "报损数量", K::Number},
            {"材料报损管理", "MSFBS", "报损日期", K::Text},
            {"材料报损管理", "MSFMX", "报损单价", K::Number},
            {"材料报损管理", "MSFMX", "报损金额", K::Money},
            {"材料报损管理", "MSFMX", "报损编号", K::Text},
            // The loans' lists read their quantities from the loan's declaration; 序号 counts rows.
            {"归还登记", "MSH", "数量", K::Number},
            {"归还登记", "MSH", "序号", K::Number},
            {"归还登记", "MSH", "编号", K::Text},
            {"归还登记", "MSH", "归还日期", K::Text},
            {"借用查询", "MSF", "借用数量", K::Number},
            {"借用查询", "MSF", "已还数量", K::Number},
            {"借用查询", "MSF", "序号", K::Number},
            {"借用查询", "MSF", "最终归还人", K::Text},
            // The summary's figures, named in its second header row, as its rows declare them.
            {"工地材料综合查询", "MSF", "入库总量", K::Number},
            {"工地材料综合查询", "MSF", "入库单价", K::Number},
            {"工地材料综合查询", "MSF", "入库金额", K::Money},
            {"工地材料综合查询", "MSF", "出库金额", K::Money},
            {"工地材料综合查询", "MSF", "退库单价", K::Number},
            {"工地材料综合查询", "MSF", "退库金额", K::Money},
            {"工地材料综合查询", "MSF", "序号", K::Number},
            {"工地材料综合查询", "MSF", "品名", K::Text},
        };
        for (const auto& c : columns)
            QTest::addRow("%s %s", c.form, c.caption)
                << QString::fromUtf8(c.form) << QString::fromUtf8(c.grid) << QString::fromUtf8(c.caption)
                << c.kind;
    }
    void eachColumnAsDeclared() {
        QFETCH(QString, form);
        QFETCH(QString, grid);
        QFETCH(QString, caption);
        QFETCH(ValueKind, kind);
        TestEnv env;
        std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(form, nullptr));
        QVERIFY(dialog);
        auto* g = dialog->findChild<FlexGrid*>(grid);
        QVERIFY2(g, qPrintable(grid));
        // The caption in any header row: a figure under a group's caption is named in the next.
        int c = -1;
        for (int r = 0; r < std::max(g->fixedRows(), 1) && c < 0; ++r)
            for (int k = 0; k < g->cols() && c < 0; ++k)
                if (g->textMatrix(r, k) == caption) c = k;
        QVERIFY2(c >= 0, qPrintable(caption));
        QCOMPARE(g->colKind(c), kind);
        // Said by the declaration, not guessed from a caption.
        QVERIFY(g->kindsDeclared());
    }

    // Every grid of every registered form, as it opens, says what each column whose caption names
    // an amount holds: a figure (money or a number), declared by the form, never left for its
    // caption to tell. The forms opened by menu entries with a variant of their own are opened so too.
    void everyAmountColumnIsDeclared() {
        TestEnv env;
        QList<std::pair<QString, FormVariant>> forms;
        for (const QString& name : FormRegistry::instance().names())
            forms.append({name, FormVariant{}});
        for (const MenuTable::MenuEntry& e : MenuTable::menuEntries())
            if (!e.call.form.isEmpty() &&
                (!e.call.variant.itemKind.isEmpty() || e.call.variant.contractReportKind != 0))
                forms.append({e.call.form, e.call.variant});
        QStringList undeclared;
        int grids = 0, amounts = 0;
        for (const auto& [name, variant] : forms) {
            std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(name, nullptr, variant));
            QVERIFY2(dialog, qPrintable(name));
            for (FlexGrid* g : dialog->findChildren<FlexGrid*>()) {
                ++grids;
                for (int c = 0; c < g->cols(); ++c) {
                    const QString caption = captionOf(g, c);
                    const bool figure = g->colKind(c) != ValueKind::Text;
                    if (!namesAnAmount(caption)) continue;
                    ++amounts;
                    if (!(g->colKindDeclared(c) && figure))
                        undeclared << QStringLiteral("%1 %2 %3").arg(name, g->objectName(), caption);
                }
            }
        }
        QVERIFY(grids > 50 && amounts > 50);
        undeclared.removeDuplicates();
        QCOMPARE(undeclared, QStringList());
    }

private:
    // The column's captions in the grid's fixed rows, one after another.
    static QString captionOf(FlexGrid* g, int c) {
        QStringList heads;
        for (int r = 0; r < g->fixedRows() && r < g->rows(); ++r)
            heads << g->textMatrix(r, c);
        return heads.join(QLatin1Char('/'));
    }
    static bool namesAnAmount(const QString& caption) {
        if (caption.contains(u"单价")) return false;
        for (const char16_t* word : {u"金额", u"余额", u"折旧额", u"合计", u"总计"})
            if (caption.contains(QStringView(word))) return true;
        return false;
    }
};

CORVANE_TEST(TstListKinds)
#include "tst_listkinds.moc"
