#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/FlexGrid.h"
#include "core/common/ColumnKind.h"
#include "documents/FormRegistry.h"

#include <QDialog>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(ColumnKind)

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
        QTest::addColumn<ColumnKind>("kind");
        using K = ColumnKind;
        const struct {
            const char* form;
            const char* grid;
            const char* caption;
            K kind;
        } columns[] = {
            {"其它支出登记", "MSH", "序号", K::Number},      {"其它支出登记", "MSH", "编号", K::Text},
            {"其它支出登记", "MSH", "支出金额", K::Money},   {"其它支出登记", "MSH", "发生日期", K::Text},
            {"入帐登记", "MSH", "收款金额", K::Money},       {"工资表登记", "MSH", "支取金额", K::Money},
            {"工资表登记", "MSH", "未还借款", K::Money},     {"工资表登记", "MSH", "奖金", K::Money},
            {"工资表登记", "MSH", "天数", K::Number},        {"工资表登记", "MSH", "应付年份", K::Text},
            {"工资结算", "MSH", "基本工资", K::Money},       {"工资结算", "MSH", "出勤天数", K::Number},
            {"工资结算", "MSH", "结算金额", K::Money},       {"工资结算", "MSH", "银行帐号", K::Text},
            {"运输登记", "MSH", "单价", K::Number},          {"运输登记", "MSH", "金额", K::Money},
            {"租赁材料登记", "MSH", "日租金", K::Number},    {"租赁材料登记", "MSH", "总量", K::Number},
            {"借用登记", "MSH", "数量", K::Number},          {"借用登记", "MSH", "规格", K::Text},
            {"材料报损管理", "MSFBS", "报损金额", K::Money}, {"材料报损管理", "MSFBS", "报损单价", K::Text},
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
        QFETCH(ColumnKind, kind);
        TestEnv env;
        std::unique_ptr<QDialog> dialog(FormRegistry::instance().create(form, nullptr));
        QVERIFY(dialog);
        auto* g = dialog->findChild<FlexGrid*>(grid);
        QVERIFY2(g, qPrintable(grid));
        int c = 0;
        while (c < g->cols() && g->textMatrix(0, c) != caption)
            ++c;
        QVERIFY2(c < g->cols(), qPrintable(caption));
        QCOMPARE(g->colKind(c), kind);
    }
};

CORVANE_TEST(TstListKinds)
#include "tst_listkinds.moc"
