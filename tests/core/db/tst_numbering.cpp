#include "CoreEnv.h"
#include "RowFixture.h"
#include "TestRegistry.h"

#include "core/common/Clock.h"
#include "core/db/Numbering.h"
#include "core/db/SchemaDef.h"
#include "core/db/Sql.h"

#include <QTest>

// Registers DocKind with Qt's meta-type system, through which the rows of everyKind carry it.
Q_DECLARE_METATYPE(DocKind)

namespace {
const QString kDayLimit = QStringLiteral("今天的单据编号已经用完（每天最多999个），不能再新建单据！");

// Makes a number count as used, as if a document had been saved under it; the other columns are
// not given.
void saveNo(const QString& table, const QString& no) {
    addRow(table, {{QStringLiteral("编号"), no}});
}

// Turns the optional into plain text, so that a refusal can be compared and printed like a number.
QString numberOrEmpty(const std::optional<QString>& no) {
    return no.value_or(QStringLiteral("<none>"));
}
} // namespace

class TstNumbering : public QObject {
    Q_OBJECT

private slots:
    void datedNumbersFollowTheDay() {
        CoreEnv env;
        const QString t = QStringLiteral("材料入库表");
        const QString dr = QStringLiteral("DR");
        Clock::set(QDate(2014, 6, 19));
        QCOMPARE(numberOrEmpty(GetNewNo(t, dr)), QStringLiteral("DR140619001"));
        saveNo(t, QStringLiteral("DR140619007"));
        // The higher serial 012 belongs to the day before, so the next number is 008 after 007,
        // not 013.
        saveNo(t, QStringLiteral("DR140618012"));
        QCOMPARE(numberOrEmpty(GetNewNo(t, dr)), QStringLiteral("DR140619008"));
        // Nothing is reserved: asking again gives the same number.
        QCOMPARE(numberOrEmpty(GetNewNo(t, dr)), QStringLiteral("DR140619008"));
        // A new day starts again at 001, although the table still holds the numbers of earlier
        // days.
        Clock::set(QDate(2014, 6, 20));
        QCOMPARE(numberOrEmpty(GetNewNo(t, dr)), QStringLiteral("DR140620001"));
    }

    void atMost999aDay() {
        CoreEnv env;
        Clock::set(QDate(2014, 6, 19));
        // Serial 999 uses up 19 June only: that day gets no number and a reason, while the next
        // day starts at 001.
        saveNo(QStringLiteral("材料入库表"), QStringLiteral("DR140619999"));
        QString why;
        QVERIFY(!GetNewNo(QStringLiteral("材料入库表"), QStringLiteral("DR"), &why));
        QCOMPARE(why, kDayLimit);
        Clock::set(QDate(2014, 6, 20));
        QCOMPARE(numberOrEmpty(GetNewNo(QStringLiteral("材料入库表"), QStringLiteral("DR"))),
                 QStringLiteral("DR140620001"));
    }

    void longerPrefixes() {
        CoreEnv env;
        saveNo(QStringLiteral("员工工资结算表"), QStringLiteral("GzJ140701004"));
        // A serial of 009 also tests the carry with its padding: the next is 010.
        saveNo(QStringLiteral("设备租赁表"), QStringLiteral("SBZL140701009"));
        QCOMPARE(numberOrEmpty(GetNewNo3(QStringLiteral("员工工资结算表"), QStringLiteral("GzJ"))),
                 QStringLiteral("GzJ140701005"));
        QCOMPARE(numberOrEmpty(GetNewNo4(QStringLiteral("设备租赁表"), QStringLiteral("SBZL"))),
                 QStringLiteral("SBZL140701010"));
    }

    // 借用表 holds the lending (JY) and the return (LT) registers' numbers.
    void prefixesSharingATableKeepTheirOwnSerial() {
        CoreEnv env;
        const QString t = QStringLiteral("借用表");
        // The two serials differ on purpose: a maximum taken over the whole table would continue
        // LT from 005 instead of 003.
        saveNo(t, QStringLiteral("JY140701005"));
        saveNo(t, QStringLiteral("LT140701003"));
        QCOMPARE(numberOrEmpty(GetNewNo(t, QStringLiteral("JY"))), QStringLiteral("JY140701006"));
        QCOMPARE(numberOrEmpty(GetNewNo(t, QStringLiteral("LT"))), QStringLiteral("LT140701004"));
        saveNo(t, QStringLiteral("JY140701006"));
        QCOMPARE(numberOrEmpty(GetNewNo(t, QStringLiteral("JY"))), QStringLiteral("JY140701007"));
    }

    void refusedArguments() {
        CoreEnv env;
        QString why;
        // GetNewNo is used with two-letter prefixes, so the three-letter DZJ must be refused with
        // a reason.
        QVERIFY(!GetNewNo(QStringLiteral("材料入库表"), QStringLiteral("DZJ"), &why));
        QVERIFY(!why.isEmpty());
        why.clear();
        // SQL cannot bind a table name as a parameter, so text that holds more than a name must be
        // refused.
        QVERIFY(!GetNewNo(QStringLiteral("材料入库表; DROP TABLE 工种"), QStringLiteral("DR"), &why));
        QVERIFY(!why.isEmpty());
        // With the table gone the lookup itself fails, and this must come back as a reason, not as
        // the first number of the day.
        QVERIFY(Sql::exec(QStringLiteral("DROP TABLE 盘点表")));
        why.clear();
        QVERIFY(!GetNewNo(QStringLiteral("盘点表"), QStringLiteral("PD"), &why));
        QVERIFY(why.startsWith(QStringLiteral("无法生成单据编号：")));
    }

    // Every kind's first number fits its table, is saved, and the next one follows it.
    void everyKind_data() {
        QTest::addColumn<DocKind>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // For DR the row expects DR140701001 and then DR140701002.
        const auto dated = [](DocKind k, const char* prefix) {
            const QString p = QString::fromUtf8(prefix);
            QTest::newRow(prefix) << k << p + QStringLiteral("140701001") << p + QStringLiteral("140701002");
        };
        // These kinds carry no date: FBS gives FBS001 and then FBS002.
        const auto serial = [](DocKind k, const char* prefix) {
            const QString p = QString::fromUtf8(prefix);
            QTest::newRow(prefix) << k << p + QStringLiteral("001") << p + QStringLiteral("002");
        };
        dated(DocKind::BulkReceipt, "DR");
        dated(DocKind::BulkIssue, "DC");
        dated(DocKind::BulkReturn, "DT");
        dated(DocKind::SundryReceipt, "LR");
        dated(DocKind::SundryIssue, "LC");
        dated(DocKind::SundryReturn, "LT");
        dated(DocKind::ToolLending, "JY");
        // ToolReturn shares the prefix LT with SundryReturn, so its row is named by table to keep
        // the two apart in the results.
        QTest::newRow("LT of 借用表") << DocKind::ToolReturn << "LT140701001"
                                      << "LT140701002";
        dated(DocKind::MaterialRental, "ZL");
        dated(DocKind::PurchasePlan, "JH");
        dated(DocKind::LossWriteOff, "BS");
        dated(DocKind::Stocktake, "PD");
        dated(DocKind::Depreciation, "ZJ");
        dated(DocKind::Loan, "JK");
        dated(DocKind::Repayment, "HK");
        dated(DocKind::BankMovement, "CK");
        dated(DocKind::BulkDirectDelivery, "DZJ");
        dated(DocKind::SundryDirectDelivery, "LZJ");
        dated(DocKind::SupplierSettlement, "GJS");
        dated(DocKind::WageSettlement, "GzJ");
        dated(DocKind::Fine, "FAK");
        dated(DocKind::MachineRental, "SBZL");
        serial(DocKind::ContractParty, "FBS");
        serial(DocKind::Contract, "HT");
        serial(DocKind::ClaimItem, "XM");
        serial(DocKind::FixedAsset, "ZC");
        serial(DocKind::Staff, "YG");
        serial(DocKind::BankAccount, "ZH");
    }
    void everyKind() {
        CoreEnv env;
        QFETCH(DocKind, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString why;
        const auto no = NewDocNo(kind, &why);
        QVERIFY2(no, qPrintable(why));
        QCOMPARE(*no, first);
        // Saving into the table that docKindInfo names ties it to the one NewDocNo reads: if they
        // differed, the second request would return the first number again.
        saveNo(docKindInfo(kind).table, *no);
        QCOMPARE(numberOrEmpty(NewDocNo(kind)), second);
    }

    void getNewBh_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("FBS") << "分包商"
                             << "FBS041"
                             << "FBS"
                             << "FBS042";
        QTest::newRow("XM") << "项目表"
                            << "XM009"
                            << "XM"
                            << "XM010";
        QTest::newRow("empty table") << "员工表"
                                     << ""
                                     << "YG"
                                     << "YG001";
        // An unfamiliar prefix is accepted while the table is empty, but the next row shows QQ
        // refused once YG004 is saved.
        QTest::newRow("any prefix on an empty table") << "员工表"
                                                      << ""
                                                      << "QQ"
                                                      << "QQ001";
        QTest::newRow("prefix outside the list") << "员工表"
                                                 << "YG004"
                                                 << "QQ"
                                                 << "<none>";
        QTest::newRow("past 999") << "员工表"
                                  << "YG999"
                                  << "YG"
                                  << "<none>";
    }
    void getNewBh() {
        CoreEnv env;
        QFETCH(QString, table);
        QFETCH(QString, saved);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        // An empty value means no row at all, not a row with an empty number.
        if (!saved.isEmpty()) saveNo(table, saved);
        QCOMPARE(numberOrEmpty(GetNewBh(table, prefix)), expected);
    }

    void getNewNoPlus() {
        CoreEnv env;
        const QString t = QStringLiteral("供应商结算表");
        const QString gjs = QStringLiteral("GJS");
        // GetNewNoPlus adds its last argument to today's highest serial and gives nothing when
        // today has none, so the number of 30 June saved next does not help either.
        QVERIFY(!GetNewNoPlus(t, gjs, 1));
        saveNo(t, QStringLiteral("GJS140630008"));
        QVERIFY(!GetNewNoPlus(t, gjs, 1));
        saveNo(t, QStringLiteral("GJS140701004"));
        // 004 plus 3 gives 007, while 004 plus 996 would be 1000, which no longer fits three
        // digits.
        QCOMPARE(numberOrEmpty(GetNewNoPlus(t, gjs, 3)), QStringLiteral("GJS140701007"));
        QVERIFY(!GetNewNoPlus(t, gjs, 996));
    }

    void nextNo_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("9") << "DR140619009"
                           << "DR140619010";
        QTest::newRow("99") << "DR140619099"
                            << "DR140619100";
        // The date is taken from the number given, not from the clock.
        QTest::newRow("keeps its own date") << "DT140618005"
                                            << "DT140618006";
        QTest::newRow("999 is the last") << "DR140619999"
                                         << "<none>";
        // Read by its last three digits alone this would be serial 000, so the extra digit has to
        // be noticed.
        QTest::newRow("four digits") << "DR1406191000"
                                     << "<none>";
        QTest::newRow("too short") << "DR14"
                                   << "<none>";
    }
    void nextNo() {
        CoreEnv env;
        QFETCH(QString, last);
        QFETCH(QString, expected);
        QCOMPARE(numberOrEmpty(NextNo(last)), expected);
    }
};

// The class is defined in a .cpp file, so its moc output is included below it, where the type is
// complete.
CORVANE_TEST(TstNumbering)
#include "tst_numbering.moc"
