/*
 * Seeds contracts with their dealings, then checks the text of the reports drawn from them. One
 * path goes through the form: shown() types the dates, clicks the button and reads the report out
 * of the preview dialog. The other skips the form: rendered() lays a template over the rows that a
 * store save or fillDetail() hands back. Each test slot creates its own TestEnv before it seeds or
 * opens anything, because prompts and dialogs are recorded and answered there.
 */
#include "ContractFixture.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "Typing.h"

#include "common/PrintGate.h"
#include "common/Report.h"
#include "common/ReportPreviewDialog.h"
#include "contracts/ContractReportForm.h"
#include "core/app/AppContext.h"
#include "core/db/ScratchTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace ContractFixture;
using namespace ContractStore;

namespace {

// Everything one contract can have: variations, a claim, a reward, two payments and, on a
// second contract, a settlement.
void everything() {
    world();
    dealings();
    // A failed QVERIFY returns from this helper only, so the calling test carries on with whatever
    // was saved so far.
    QVERIFY(savePayment(payment(1, 30000), Insert));
    // The second payment gets its own date so that periods() can select it alone, without the
    // 30000 one.
    Payment late = payment(2, 500);
    late.date = QStringLiteral("2014-08-10");
    QVERIFY(savePayment(late, Insert));
    // HT002 has to exist before the settlement that refers to it.
    QVERIFY(saveContract(newContract(QStringLiteral("HT002")), Insert));
    QVERIFY(saveSettlement(
        settlementOf(QStringLiteral("HT002"), QStringLiteral("2014-09-01"), QStringLiteral("现金")), Insert));
}

// The report the form shows for the kind and the conditions, as text; empty when none is shown.
QString shown(TestEnv& env, int kind, const QString& from = {}, const QString& to = {},
              QString* caption = nullptr) {
    ContractReportForm form(kind);
    // The caption is optional; only fiveKinds() asks for it.
    if (caption) *caption = form.windowTitle();
    typeInto(form.findChild<QLineEdit*>(QStringLiteral("Txt(1)")), from);
    typeInto(form.findChild<QLineEdit*>(QStringLiteral("Txt(2)")), to);
    QString text;
    // Queued before the click, because the preview opens while the click is being handled. The
    // answer writes into a local of this function, and any other kind of dialog leaves the text
    // empty.
    env.dialogs.then([&text](QDialog* d) {
        if (auto* p = qobject_cast<ReportPreviewDialog*>(d)) text = p->report().text();
        return int(QDialog::Accepted);
    });
    // Fixes the printer count at one for this scope, so the result does not depend on the machine
    // running the test.
    PrintGate::ScopedPrinterCount printers(1);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    return text;
}

// The template over the rows a store wrote for it renders.
QString rendered(const QString& name, const PrintTable& rows) {
    Report r;
    // The steps run in this order and stop at the first that fails. The failure is logged with the
    // report's own error, and the empty result makes the caller's check fail.
    if (!r.load(name) || !r.setTable(rows) || !r.render()) {
        qWarning("%s: %s %s", qPrintable(name), qPrintable(r.errorMessage()), qPrintable(r.errorReason()));
        return {};
    }
    return r.text();
}

} // namespace

class TstContractReports : public QObject {
    Q_OBJECT

private slots:
    void fiveKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("holds");
        QTest::newRow("1 variations")
            << 1 << "合同变更明细报表" << QStringList{"增加隔墙", "2000.00", "500.00", "减少"};
        // The first payment must appear both in figures and in words: 30000.00 and 叁万元整.
        QTest::newRow("2 payments") << 2 << "合同付款明细报表"
                                    << QStringList{"30000.00", "叁万元整", "500.00"};
        QTest::newRow("3 claims") << 3 << "合同索赔明细报表" << QStringList{"返工", "次", "1000.00"};
        QTest::newRow("4 rewards") << 4 << "合同奖励明细报表" << QStringList{"提前完工", "300.00"};
        QTest::newRow("5 settlements") << 5 << "合同结算明细报表" << QStringList{"HT002", "95000.00"};
    }
    void fiveKinds() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, holds);
        TestEnv env;
        everything();
        QString title;
        const QString text = shown(env, kind, {}, {}, &title);
        QCOMPARE(title, caption);
        // No report usually means the form prompted instead, so the prompts are put in the failure
        // message.
        QVERIFY2(!text.isEmpty(), qPrintable(env.prompts.texts().join(QLatin1Char('/'))));
        for (const QString& h : holds)
            QVERIFY2(text.contains(h), qPrintable(h + QStringLiteral(" in ") + text));
        // No dates given: the whole period, said so.
        QVERIFY(text.contains(QStringLiteral("统计日期：全部")));
        // An empty period must not be printed as a range with both ends blank, which would put 至
        // straight after the colon.
        QVERIFY(!text.contains(QStringLiteral("统计日期：至")));
        QVERIFY(text.contains(QStringLiteral("制表人：vorel")));
    }

    // The variation report sets its decreases against its increases: each 变更性质 has its
    // subtotal and the report ends with the net change, as its PDF reads.
    void variationsNetTheirDecreases() {
        // The check reads the finished PDF, so without the tool there is nothing to compare.
        if (!havePdfToText()) QSKIP("pdftotext is not installed");
        TestEnv env;
        world();
        QVERIFY(saveVariation(variation(1, QStringLiteral("增加"), 15210), Insert));
        QVERIFY(saveVariation(variation(2, QStringLiteral("减少"), 2340), Insert));
        ContractReportForm form(1);
        QString name, text;
        env.dialogs.then(previewPdfRead(env.path(QStringLiteral("rptHtBg.pdf")), &name, &text));
        PrintGate::ScopedPrinterCount printers(1);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(name, QStringLiteral("rptHtBg"));
        // Matches a caption, white space, the amount and then the end of the line, so the amount
        // must be the last thing on its line. Both parts are escaped because the captions hold a
        // plus sign and the amounts a dot, which are pattern characters.
        const auto line = [&text](const QString& caption, const QString& amount) {
            return text.contains(
                QRegularExpression(QRegularExpression::escape(caption) + QStringLiteral("\\s+") +
                                   QRegularExpression::escape(amount) + QStringLiteral("\\s*\\n")));
        };
        QVERIFY2(line(QStringLiteral("增加 小计（1 笔）"), QStringLiteral("15210.00")), qPrintable(text));
        QVERIFY2(line(QStringLiteral("减少 小计（1 笔）"), QStringLiteral("2340.00")), qPrintable(text));
        // 15210 − 2340 = 12870.
        QVERIFY2(line(QStringLiteral("变更净额（增加 − 减少，共 2 笔）"), QStringLiteral("12870.00")),
                 qPrintable(text));
        // 17550 is 15210 + 2340, the total that would appear if decreases were added instead of
        // subtracted.
        QVERIFY(!text.contains(QStringLiteral("17550.00")));
    }

    // The period bounds both count; a period without rows shows no report.
    void periods() {
        TestEnv env;
        everything();
        // Both bounds are the same day, so the payment of that day is found only if each bound is
        // inclusive. The second is typed without the leading zero and must still be printed as
        // 2014-08-10.
        QString text = shown(env, 2, QStringLiteral("2014-08-10"), QStringLiteral("2014-8-10"));
        QVERIFY(text.contains(QStringLiteral("统计日期：2014-08-10至2014-08-10")));
        QVERIFY(text.contains(QStringLiteral("500.00")));
        QVERIFY(!text.contains(QStringLiteral("30000.00")));
        // The search table itself must hold one row, so the other payment is left out of the data
        // and not just out of the text.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM %1").arg(QuotedTableName(FindTable()))),
                 QStringList{QStringLiteral("1")});
        // The settlement is dated 2014-09-01, so a start one day later leaves nothing to report.
        text = shown(env, 5, QStringLiteral("2014-09-02"));
        QVERIFY(text.isEmpty());
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查找的记录！")});
        env.prompts.clear();
        // When no preview opens, the answer queued by shown() can remain, still pointing at a
        // local of a call that has ended. It is dropped before the next call queues its own.
        env.dialogs.clear();
        // Month 13 is not a date: one prompt and no report.
        text = shown(env, 1, QStringLiteral("2014-13-01"));
        QVERIFY(text.isEmpty());
        QCOMPARE(env.prompts.shown.size(), 1); // the date message
    }

    // The site narrows both the rows and the contract list.
    void bySite() {
        TestEnv env;
        everything();
        exec(QStringLiteral("INSERT INTO 工地名称 (工地编号, 工地名称) VALUES (2, '西区')"));
        Contract other = newContract(QStringLiteral("HT003"));
        other.site = QStringLiteral("西区");
        QVERIFY(saveContract(other, Insert));
        ContractReportForm form(4);
        auto* site = form.findChild<QComboBox*>(QStringLiteral("Cmbgd"));
        auto* contract = form.findChild<QComboBox*>(QStringLiteral("Cmb"));
        // With no site chosen, all three contracts are listed: HT001, HT002 and HT003.
        QCOMPARE(contract->count(), 3);
        form.show();
        QApplication::setActiveWindow(&form);
        // Focus changes reach the widgets only in an active window, and the narrowed list is
        // checked after focus moves to the contract box.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        site->setEditText(QStringLiteral("西区"));
        contract->setFocus(Qt::MouseFocusReason);
        QCOMPARE(contract->count(), 1);
        QCOMPARE(contract->itemText(0), QStringLiteral("HT003"));
        // HT003 has no reward while HT001 has one, so the "no records" prompt shows that the site
        // limits the rows too. No preview is expected, hence no queued answer.
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("对不起，没有您要查找的记录！")});
    }

    // Every voucher and detail print renders over what its save or its button leaves behind.
    void vouchersAndDetails() {
        TestEnv env;
        everything();
        // A save's outcome carries the print copy it wrote.
        const auto printOf = [](const StoreOutcome& saved) {
            // A refused save, or one without a print copy, gives an empty table, so the text
            // expected from it will be missing below.
            return saved && saved.print ? *saved.print : PrintTable{};
        };
        const PrintTable change = printOf(saveVariation(variation(3, QStringLiteral("增加"), 10), Insert));
        QVERIFY(rendered(QStringLiteral("fbhtbg"), change).contains(QStringLiteral("合同变更单")));
        // The (zs) template is rendered over the same rows as its plain counterpart; here it only
        // has to produce some text.
        QVERIFY(!rendered(QStringLiteral("fbhtbg(zs)"), change).isEmpty());
        Reward r;
        r.contract = QStringLiteral("HT001");
        r.serial = 2;
        r.reason = QStringLiteral("安全文明");
        r.amount = Num::Decimal::of(50);
        const PrintTable reward = printOf(saveReward(r, Insert));
        QVERIFY(rendered(QStringLiteral("fbhtjl"), reward).contains(QStringLiteral("安全文明")));
        QVERIFY(!rendered(QStringLiteral("fbhtjl(zs)"), reward).isEmpty());
        Claim c;
        c.contract = QStringLiteral("HT001");
        c.serial = 2;
        c.item = QStringLiteral("返工");
        c.amount = Num::Decimal::of(50);
        const PrintTable claim = printOf(saveClaim(c, Insert));
        QVERIFY(rendered(QStringLiteral("fbhtsp"), claim).contains(QStringLiteral("返工")));
        QVERIFY(!rendered(QStringLiteral("fbhtsp(zs)"), claim).isEmpty());
        // Serials 1 and 2 were used by everything(). The amount 20 must read 贰拾元整.
        const PrintTable paid = printOf(savePayment(payment(3, 20), Insert));
        QVERIFY(rendered(QStringLiteral("fbhtfkd"), paid).contains(QStringLiteral("贰拾元整")));
        QVERIFY(!rendered(QStringLiteral("fbhtfkd(zs)"), paid).isEmpty());
        // The save below is an Update, so the settlement must already be there.
        QVERIFY(settlement(QStringLiteral("HT002")));
        // The 95000 is not among the values passed here, yet the voucher must show it in words.
        const PrintTable settled = printOf(saveSettlement({QStringLiteral("HT002"),
                                                           kSub,
                                                           {},
                                                           {},
                                                           QStringLiteral("2014-09-02"),
                                                           QStringLiteral("现金"),
                                                           kSite,
                                                           {},
                                                           {},
                                                           {}},
                                                          Update));
        QVERIFY(rendered(QStringLiteral("FbJs"), settled).contains(QStringLiteral("玖万伍仟元整")));
        QString err;
        // Both lists are indexed by the number given to fillDetail(). It starts at 0 and has its
        // own order, with payments last at 4, whereas payments are kind 2 on the form.
        const QStringList details{"htbgzxmx", "htbgjxmx", "htspmx", "htjlmx", "htfkmx"};
        const QStringList holds{"增加隔墙", "增加隔墙", "返工", "提前完工", "叁万元整"};
        for (int i = 0; i < 5; ++i) {
            const std::optional<DetailPrint> detail = fillDetail(i, QStringLiteral("HT001"), &err);
            // Stops the test before an empty result is dereferenced.
            QVERIFY2(detail, qPrintable(err));
            QCOMPARE(detail->report, details[i]);
            QVERIFY2(rendered(details[i], detail->rows).contains(holds[i]), qPrintable(details[i]));
        }
        // This template is given the 分包商 table by name, with no save or fill step beforehand.
        Report parties;
        QVERIFY(parties.load(QStringLiteral("FBSmx")) && parties.setTable({QStringLiteral("分包商"), {}}) &&
                parties.render());
        QVERIFY(parties.text().contains(kOwn));
    }
};

CORVANE_TEST(TstContractReports)
#include "tst_contractreports.moc"
