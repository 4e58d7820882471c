#include "CoreEnv.h"
#include "TestRegistry.h"

#include "LoanFixture.h"

#include <QTest>

using namespace TestRows;
using Loans::DocKind;

namespace {
using namespace LoanFixture;

Loans::Record loan(const QString& no, const QString& kind, const QString& amount) {
    return record(no, QStringLiteral("2026-03-05"), kind, amount);
}

QStringList loanLedger(const QString& no) {
    return queryRows(
        QStringLiteral("SELECT 摘要, 借方金额, 贷方金额, 工地名称 FROM 资金流水表 WHERE 单据编号 = ?"), {no});
}
} // namespace

class TstLoans : public QObject {
    Q_OBJECT

private slots:
    // Lent out, repaid in part, the repayment changed and deleted: debt and GetQkJe follow.
    void lentAndRepaid() {
        CoreEnv env;
        prepare();
        QString err;
        QCOMPARE(Loans::newNo(DocKind::Loan, &err).value_or(QString()).left(2), QStringLiteral("JK"));
        QVERIFY2(Loans::save(DocKind::Loan,
                             loan(QStringLiteral("JK1"), QStringLiteral("借出"), QStringLiteral("100.1")),
                             true, &err),
                 qPrintable(err));
        QCOMPARE(debt(), QStringLiteral("110.1"));
        QCOMPARE(owed(), QStringLiteral("100.1"));
        QCOMPARE(loanLedger(QStringLiteral("JK1")),
                 QStringList{QStringLiteral("李四借款(现金)|0|100.1|一号工地")});

        Loans::Record back = loan(QStringLiteral("HK1"), QStringLiteral("收入"), QStringLiteral("30.2"));
        QVERIFY2(Loans::save(DocKind::Repayment, back, true, &err), qPrintable(err));
        QCOMPARE(debt(), QStringLiteral("79.9"));
        QCOMPARE(owed(), QStringLiteral("69.9"));
        QCOMPARE(loanLedger(QStringLiteral("HK1")),
                 QStringList{QStringLiteral("李四还款(现金)|30.2|0|一号工地")});

        back.amount = Num::Decimal::parse("50");
        QVERIFY2(Loans::save(DocKind::Repayment, back, false, &err), qPrintable(err));
        QCOMPARE(debt(), QStringLiteral("60.1"));
        QCOMPARE(owed(), QStringLiteral("50.1"));
        QCOMPARE(loanLedger(QStringLiteral("HK1")),
                 QStringList{QStringLiteral("李四还款(现金)|50|0|一号工地")});

        QVERIFY2(Loans::remove(DocKind::Repayment, QStringLiteral("HK1"), &err), qPrintable(err));
        QCOMPARE(debt(), QStringLiteral("110.1"));
        QVERIFY(loanLedger(QStringLiteral("HK1")).isEmpty());
        QVERIFY2(Loans::remove(DocKind::Loan, QStringLiteral("JK1"), &err), qPrintable(err));
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(owed(), QStringLiteral("0"));
        QVERIFY(loanLedger(QStringLiteral("JK1")).isEmpty());
    }

    // An amount typed past the cent is booked as it prints: the ledger row holds the cent, so the
    // cash and bank books add up to the figures they show.
    void ledgerBooksToTheCent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("booked");
        QTest::newRow("down") << QStringLiteral("48800.004") << QStringLiteral("48800");
        QTest::newRow("half up") << QStringLiteral("2033.335") << QStringLiteral("2033.34");
        QTest::newRow("at the cent") << QStringLiteral("0.45") << QStringLiteral("0.45");
    }
    void ledgerBooksToTheCent() {
        QFETCH(QString, typed);
        QFETCH(QString, booked);
        CoreEnv env;
        prepare();
        QString err;
        QVERIFY2(Loans::save(DocKind::Loan, loan(QStringLiteral("JK1"), QStringLiteral("借出"), typed), true,
                             &err),
                 qPrintable(err));
        QCOMPARE(loanLedger(QStringLiteral("JK1")),
                 QStringList{QStringLiteral("李四借款(现金)|0|%1|一号工地").arg(booked)});
    }

    // 借出 changed to 借入: the debt loses the loan, the ledger row turns from paid out to received.
    void lentChangedToBorrowed() {
        CoreEnv env;
        prepare();
        QString err;
        Loans::Record r = loan(QStringLiteral("JK2"), QStringLiteral("借出"), QStringLiteral("200"));
        QVERIFY(Loans::save(DocKind::Loan, r, true, &err));
        r.kind = QStringLiteral("借入");
        QVERIFY2(Loans::save(DocKind::Loan, r, false, &err), qPrintable(err));
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(owed(), QStringLiteral("0"));
        QCOMPARE(loanLedger(QStringLiteral("JK2")),
                 QStringList{QStringLiteral("李四借款(现金)|200|0|一号工地")});
        // and back again, to another person: the first keeps nothing of it
        addStaff(2, QStringLiteral("张三"));
        r.kind = QStringLiteral("借出");
        r.person = QStringLiteral("张三");
        QVERIFY(Loans::save(DocKind::Loan, r, false, &err));
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(
            Num::Decimal::of(Sql::scalar(QStringLiteral("SELECT 欠款金额 FROM 员工表 WHERE 姓名 = '张三'")))
                .text(),
            QStringLiteral("200"));
    }

    // The change undoes the stored row, not a figure read earlier: the debt moved meanwhile
    // by another record is kept.
    void changeAddsToCurrentDebt() {
        CoreEnv env;
        prepare();
        QString err;
        Loans::Record r = loan(QStringLiteral("JK3"), QStringLiteral("借出"), QStringLiteral("100"));
        QVERIFY(Loans::save(DocKind::Loan, r, true, &err));
        QVERIFY(Loans::save(DocKind::Loan,
                            loan(QStringLiteral("JK4"), QStringLiteral("借出"), QStringLiteral("5")), true,
                            &err));
        r.amount = Num::Decimal::parse("60");
        QVERIFY(Loans::save(DocKind::Loan, r, false, &err));
        QCOMPARE(debt(), QStringLiteral("75"));
    }

    void refused_data() {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << ""
                                   << "借出"
                                   << "5" << true << "编号不能为空！";
        QTest::newRow("no category") << "JK9"
                                     << ""
                                     << "5" << true << "请选择借款类别";
        QTest::newRow("no amount") << "JK9"
                                   << "借出"
                                   << "0" << true << "填写项目不能为空！";
        QTest::newRow("number taken") << "JK1"
                                      << "借出"
                                      << "5" << true << "编号JK1已经存在！";
        QTest::newRow("changed but gone") << "JK8"
                                          << "借出"
                                          << "5" << false << "编号JK8的记录已不存在！";
    }
    // A refused save changes nothing and says why.
    void refused() {
        QFETCH(QString, no);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(bool, isNew);
        QFETCH(QString, message);
        CoreEnv env;
        prepare();
        QString err;
        QVERIFY(Loans::save(DocKind::Loan,
                            loan(QStringLiteral("JK1"), QStringLiteral("借出"), QStringLiteral("1")), true,
                            &err));
        err.clear();
        QVERIFY(!Loans::save(DocKind::Loan, loan(no, kind, amount), isNew, &err));
        QCOMPARE(err, message);
        QCOMPARE(debt(), QStringLiteral("11"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 资金流水表")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 借款表")), 1);
    }

    // A ledger failure rolls the debt back with the record.
    void ledgerFailureRollsBack() {
        CoreEnv env;
        prepare();
        Loans::Record r = loan(QStringLiteral("JK5"), QStringLiteral("借出"), QStringLiteral("7"));
        r.account = QString(40, QLatin1Char('1'));
        QString err;
        QVERIFY(!Loans::save(DocKind::Loan, r, true, &err));
        QVERIFY(!err.isEmpty());
        QCOMPARE(debt(), QStringLiteral("10"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 借款表")), 0);
    }
};

CORVANE_TEST(TstLoans)
#include "tst_loans.moc"
