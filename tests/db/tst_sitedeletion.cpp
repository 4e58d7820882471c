/*
 * Exercises the removal of a site: which rows and contract documents go, what stays, and how a
 * refusal or failure is reported. addTwoSites gives two sites matching rows, so a DeleteGd call on
 * the first can be checked against what is left of the second. The table lists drive both the
 * filling and the counting. Tests that need the user's message go through DeleteGd and read
 * env.prompts, while those that need the error or the leftover documents call DeleteSiteRecords
 * and read its result.
 */
#include "RowFixture.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "core/app/AppPaths.h"
#include "core/db/SchemaDef.h"
#include "core/db/SiteDeletion.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "documents/MasterDataUi.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

namespace {
const QString kSite = QStringLiteral("阳光花园");
const QString kOther = QStringLiteral("滨江大厦");

// Tables whose rows name their site in the column 工地名称. A table added here is both filled by
// addTwoSites and counted in deletesTheSiteOnly without further code.
const QStringList kBySiteName{
    "工资表",        "供应商帐目明细", "零星材料入库表",     "零星材料出库表", "零星材料退库表",
    "材料入库表",    "材料出库表",     "材料退库表",         "租赁明细表",     "借用表",
    "其它支出表",    "入帐表",         "员工考核表",         "运力明细表",     "采购计划表",
    "借款表",        "还款表",         "期初金额表",         "资金流水表",     "银行存款表",
    "材料报损表",    "大材直进直出表", "零星材料直进直出表", "供应商结算表",   "员工考勤表",
    "施工日志表",    "罚款表",         "设备租赁表",         "员工工资结算表", "固定资产管理表",
    "固定资产折旧表"};
// These are matched by the number in 工地编号. 工地名称 is a table here, but a column elsewhere.
const QStringList kBySiteNo{"工地名称", "承包商", "提货人", "工程进度表"};
// Rows that hang on a contract; the tests look them up by 合同编号, although they carry a 工地名称 too.
const QStringList kByContract{"合同索赔表", "合同变更表", "合同奖励表", "合同付款表", "合同结算表"};

int rowCount(const QString& table, const QString& where = {}, const QVariantList& params = {}) {
    // A table name cannot be a bound parameter, so it goes into the text, while values used in
    // where are bound through params. The two-argument arg() fills both places in one pass, so a
    // %1 inside where would not be replaced again.
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM \"%1\"%2")
                           .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                       params)
        .toInt();
}

// Two sites, numbered 1 and 2, with a row in every table that names a site and a
// contract each (HT001 of the deleted site, HT002 of the other).
void addTwoSites() {
    for (const auto& [name, no] : {std::pair{kSite, 1}, std::pair{kOther, 2}}) {
        for (const QString& t : kBySiteName)
            addRow(t, {{QStringLiteral("工地名称"), name}});
        for (const QString& t : kBySiteNo)
            addRow(t, {{QStringLiteral("工地编号"), no}});
        const QString contract = no == 1 ? QStringLiteral("HT001") : QStringLiteral("HT002");
        addRow(QStringLiteral("合同表"),
               {{QStringLiteral("编号"), contract}, {QStringLiteral("工程名称"), name}});
        for (const QString& t : kByContract)
            addRow(t, {{QStringLiteral("合同编号"), contract}, {QStringLiteral("工地名称"), name}});
    }
    // A transaction of the other site's contract that names the deleted site stays.
    addRow(QStringLiteral("合同付款表"),
           {{QStringLiteral("合同编号"), QStringLiteral("HT002")}, {QStringLiteral("工地名称"), kSite}});
}

void writeFile(const QString& path) {
    QFile f(path);
    // A failed QVERIFY returns from this helper only; the calling test runs on with the failure
    // already recorded.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("docx");
}

QString contractDoc(const QString& no) {
    return QDir(AppPaths::contractDir()).filePath(no + QStringLiteral(".docx"));
}
} // namespace

class TstSiteDeletion : public QObject {
    Q_OBJECT

private slots:
    void deletesTheSiteOnly() {
        TestEnv env;
        addTwoSites();
        // This stock row and the employee below name no site. They are read back by their exact
        // values, so a recalculation would show as well as a deletion.
        Sql::exec(QStringLiteral("INSERT INTO 材料规格表 (编号, 类别, 品名, 规格, 数量, 单位平均价格) "
                                 "VALUES (900, '大材', '测试钢筋', 'Φ12', 7.5, 3.25)"));
        addRow(QStringLiteral("员工表"),
               {{QStringLiteral("姓名"), QStringLiteral("李四")}, {QStringLiteral("欠款金额"), 80}});
        writeFile(contractDoc(QStringLiteral("HT001")));
        writeFile(contractDoc(QStringLiteral("HT002")));

        QVERIFY(DeleteGd(kSite, 1));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已经成功删除该工地所有信息！")});

        for (const QString& t : kBySiteName) {
            QVERIFY2(rowCount(t, QStringLiteral("工地名称 = ?"), {kSite}) == 0, qPrintable(t));
            QVERIFY2(rowCount(t, QStringLiteral("工地名称 = ?"), {kOther}) == 1, qPrintable(t));
        }
        for (const QString& t : kBySiteNo) {
            QVERIFY2(rowCount(t, QStringLiteral("工地编号 = 1")) == 0, qPrintable(t));
            QVERIFY2(rowCount(t, QStringLiteral("工地编号 = 2")) == 1, qPrintable(t));
        }
        QCOMPARE(rowCount(QStringLiteral("合同表")), 1);
        for (const QString& t : kByContract)
            QVERIFY2(rowCount(t, QStringLiteral("合同编号 = 'HT001'")) == 0, qPrintable(t));
        // Two rows are left: the one HT002 got with its own site, and the extra one that names
        // kSite.
        QCOMPARE(rowCount(QStringLiteral("合同付款表"), QStringLiteral("合同编号 = 'HT002'")), 2);
        QCOMPARE(rowCount(QStringLiteral("材料规格表"),
                          QStringLiteral("编号 = 900 AND 数量 = 7.5 AND 单位平均价格 = 3.25")),
                 1);
        QCOMPARE(rowCount(QStringLiteral("员工表"), QStringLiteral("欠款金额 = 80")), 1);

        QVERIFY(!QFile::exists(contractDoc(QStringLiteral("HT001"))));
        QVERIFY(QFile::exists(contractDoc(QStringLiteral("HT002"))));
    }

    void aFailureDeletesNothing() {
        TestEnv env;
        addTwoSites();
        writeFile(contractDoc(QStringLiteral("HT001")));
        // The last step fails, after the contracts were found and removed in the transaction.
        QVERIFY(Sql::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON 罚款表 BEGIN SELECT RAISE(ABORT, 'locked'); END")));
        // One table reached by site name, one holding the contracts and one reached by site
        // number: a loss in any of them lowers the sum.
        const int before = rowCount(QStringLiteral("工资表")) + rowCount(QStringLiteral("合同表")) +
                           rowCount(QStringLiteral("工地名称"));

        QVERIFY(!DeleteGd(kSite, 1));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("错误删除工地数据")});
        QCOMPARE(rowCount(QStringLiteral("工资表")) + rowCount(QStringLiteral("合同表")) +
                     rowCount(QStringLiteral("工地名称")),
                 before);
        QCOMPARE(rowCount(QStringLiteral("合同索赔表"), QStringLiteral("合同编号 = 'HT001'")), 1);
        // A removed file cannot be rolled back, so it must still be there after a failed deletion.
        QVERIFY(QFile::exists(contractDoc(QStringLiteral("HT001"))));
    }

    void contractsWithoutADocumentOrAnUnsafeNumber() {
        TestEnv env;
        addRow(QStringLiteral("工地名称"),
               {{QStringLiteral("工地编号"), 1}, {QStringLiteral("工地名称"), kSite}});
        addRow(QStringLiteral("合同表"),
               {{QStringLiteral("编号"), QStringLiteral("HT003")}, {QStringLiteral("工程名称"), kSite}});
        // Joined to the contract folder, this number leads out of it. The row must go like any
        // other, but evil.docx must stay, and neither this nor the missing HT003 document changes
        // the success message.
        addRow(QStringLiteral("合同表"),
               {{QStringLiteral("编号"), QStringLiteral("../evil")}, {QStringLiteral("工程名称"), kSite}});
        writeFile(AppPaths::data(QStringLiteral("evil.docx")));
        QVERIFY(DeleteGd(kSite, 1));
        QCOMPARE(rowCount(QStringLiteral("合同表")), 0);
        QVERIFY(QFile::exists(AppPaths::data(QStringLiteral("evil.docx"))));
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您已经成功删除该工地所有信息！")});
    }

    void aDocumentThatCannotBeRemovedIsNamed() {
        TestEnv env;
        addRow(QStringLiteral("合同表"),
               {{QStringLiteral("编号"), QStringLiteral("HT001")}, {QStringLiteral("工程名称"), kSite}});
        // A folder of that name stands in for a document the word processor holds open.
        QVERIFY(QDir().mkpath(contractDoc(QStringLiteral("HT001")) + QStringLiteral("/locked")));
        // The records are gone and ok is true even though a document remains; its full path comes
        // back in documentsLeft.
        const SiteDeletionResult r = DeleteSiteRecords(kSite, 1);
        QVERIFY(r.ok);
        QCOMPARE(r.documentsLeft, QStringList{contractDoc(QStringLiteral("HT001"))});
        QCOMPARE(rowCount(QStringLiteral("合同表")), 0);
    }

    void refused_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("inTransaction");
        // The name is two blanks, so a check for a zero-length string alone would let it through.
        QTest::newRow("empty name") << "  " << false;
        QTest::newRow("inside another transaction") << kSite << true;
    }
    void refused() {
        TestEnv env;
        QFETCH(QString, site);
        QFETCH(bool, inTransaction);
        addRow(QStringLiteral("工资表"), {{QStringLiteral("工地名称"), QString()}});
        addRow(QStringLiteral("工资表"), {{QStringLiteral("工地名称"), kSite}});
        // Opened only for the second data row, and before the call, so that DeleteSiteRecords
        // meets a transaction it did not start.
        std::optional<Transaction> tx;
        if (inTransaction) tx.emplace();
        const SiteDeletionResult r = DeleteSiteRecords(site, 1);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // The refusal must leave the caller's transaction usable: it still commits, and both rows
        // are then counted.
        if (tx) QVERIFY(tx->commit());
        QCOMPARE(rowCount(QStringLiteral("工资表")), 2);
    }
};

CORVANE_TEST(TstSiteDeletion)
#include "tst_sitedeletion.moc"
