/*
 * Checks how money and prices look on printed vouchers. writeCopy() gets a PrintTable from the
 * store behind a voucher, and a Report loads the template by name, takes the table and renders it,
 * in that order. The first test writes a PDF and searches the text extracted from it; the second
 * searches the report's own text. Both also check that the wrong forms of a number are absent.
 */
#include "AssetFixture.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/Report.h"
#include "core/assets/AssetStore.h"
#include "core/common/Numbers.h"
#include "core/db/ScratchTable.h"
#include "core/documents/DocStore.h"
#include "core/documents/RegisterStore.h"
#include "core/finance/MoneyRecordStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "core/staff/FineStore.h"
#include "core/staff/WageStore.h"
#include "core/sundry/SundryDirectStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "core/transport/TripStore.h"

#include <QRegularExpression>
#include <QTest>

// The receipt-side vouchers print a price held to three places as it is held, beside its
// quantity and the amount to the cent, so that quantity × price is the amount on the page: read
// back from the PDF as a clerk's tools read it.

namespace {

// Kept as text and parsed to Num::Decimal, so the figures never pass through a double, which
// cannot hold 60705.885 exactly.
const QString kQty = QStringLiteral("15");
const QString kPrice = QStringLiteral("4047.059");
const QString kAmount = QStringLiteral("60705.885"); // 15 × 4047.059, as the line computes it

// Says which kind of store makes the print copy. It is unscoped, so its values convert to the int
// that the test data column carries.
enum Source { Document, Register, Asset };

const DocSpec& directDocument() {
    // Here the predicate answers true whatever it is asked. The spec is static because a reference
    // to it is returned.
    static const DocSpec s = DirectDeliveryStore::docSpec([](const QString&) { return true; });
    return s;
}

const DocSpec& sundryDirectDocument() {
    static const DocSpec s = SundryDirectStore::docSpec([](const QString&) { return true; });
    return s;
}

// One line of 15 units at the price, in the columns its store declares.
QVariantMap line(const QString& quantityColumn) {
    // The caller names the quantity column because the stores differ: some use 总量, others 数量. The
    // amount is handed over unrounded, so any rounding to the cent happens after this point.
    return {{QStringLiteral("品名"), QStringLiteral("水泥")},
            {QStringLiteral("规格"), QStringLiteral("P.O42.5")},
            {QStringLiteral("单位"), QStringLiteral("吨")},
            {quantityColumn, Num::Decimal::parse(kQty).toVariant()},
            {QStringLiteral("单价"), Num::Decimal::parse(kPrice).toVariant()},
            {QStringLiteral("金额"), Num::Decimal::parse(kAmount).toVariant()}};
}

// The voucher's print copy as its store writes it into the scratch table.
std::optional<PrintTable> writeCopy(int source, const QString& document, const QString& quantityColumn,
                                    QString* error) {
    switch (source) {
    case Document: {
        // A name other than the first three falls through to the sundry direct spec, so a further
        // document kind needs a branch of its own here.
        const DocSpec& s = document == QLatin1String("bulk")     ? BulkReceiptStore::docSpec()
                           : document == QLatin1String("sundry") ? SundryReceiptStore::docSpec()
                           : document == QLatin1String("direct") ? directDocument()
                                                                 : sundryDirectDocument();
        DocRecord doc;
        doc.no = QStringLiteral("RK261217001");
        doc.header = {{QStringLiteral("编号"), doc.no},
                      {QStringLiteral("日期"), QStringLiteral("2026-12-17")}};
        doc.lines = {line(quantityColumn)};
        return DocStore::writePrintCopy(s, doc, error);
    }
    case Register: {
        // A register has no header and lines: number and date go into the same flat row as the
        // quantity and price.
        QVariantMap row = line(quantityColumn);
        row.insert(QStringLiteral("编号"), QStringLiteral("1"));
        row.insert(QStringLiteral("日期"), QStringLiteral("2026-12-17"));
        return RegisterStore::writePrintCopy(TripStore::registerSpec(), {row}, error);
    }
    case Asset: {
        // Unlike the other two cases this one saves a purchase, and the print copy comes back
        // inside the save's outcome. The error text is filled in only when the save is turned
        // down.
        const StoreOutcome saved =
            AssetStore::savePurchase(AssetFixture::purchase(QStringLiteral("GZ0001"), kQty, kPrice), true);
        if (!saved && error) *error = saved.message;
        return saved ? saved.print : std::nullopt;
    }
    }
    // Reached only with a value outside the enum, which the int parameter allows.
    return std::nullopt;
}

} // namespace

class TstVoucherPrices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A skip in initTestCase skips every test of the class, including the one that needs no
        // PDF.
        if (!havePdfToText()) QSKIP("pdftotext is not installed");
    }

    void priceAsHeldBesideItsAmount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("words");
        const struct {
            const char* name;
            int source;
            const char* document;
            const char* quantity;
            bool words;
        } cases[] = {
            {"rkdBig", Document, "bulk", "总量", true},
            {"LxrkBig", Document, "sundry", "数量", true},
            {"rkdDczjzc", Document, "direct", "总量", true},
            {"rkdlxzjzc", Document, "sundryDirect", "数量", true},
            {"YShDj", Register, "", "数量", false},
        };
        // Each voucher is run on both templates, the plain name and the one ending in (zs), for
        // example rkdBig and rkdBig(zs). Five vouchers give ten rows, and the asset voucher below
        // adds an eleventh.
        for (const auto& c : cases)
            for (const QString& paper : {QString(), QStringLiteral("(zs)")}) {
                const QString name = QString::fromUtf8(c.name) + paper;
                // The values must follow the order of the addColumn calls above. The name serves
                // both as the row's tag and as the template to load.
                QTest::newRow(qPrintable(name)) << name << c.source << QString::fromUtf8(c.document)
                                                << QString::fromUtf8(c.quantity) << c.words;
            }
        QTest::newRow("gdzcdj(zs)") << QStringLiteral("gdzcdj(zs)") << int(Asset) << QString()
                                    << QStringLiteral("数量") << true;
    }
    void priceAsHeldBesideItsAmount() {
        QFETCH(QString, name);
        QFETCH(int, source);
        QFETCH(QString, document);
        QFETCH(QString, quantity);
        QFETCH(bool, words);
        TestEnv env;
        QString err;
        const std::optional<PrintTable> copy = writeCopy(source, document, quantity, &err);
        QVERIFY2(copy, qPrintable(err));

        Report r;
        QVERIFY(r.load(name));
        QVERIFY(r.setTable(*copy));
        QVERIFY2(r.render(), qPrintable(r.errorMessage() + r.errorReason()));
        const QString pdf = env.path(QStringLiteral("voucher.pdf"));
        QVERIFY2(r.writePdf(pdf), qPrintable(r.errorMessage()));
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());

        // 15 × 4047.059 = 60705.885: the line reads 15, the price as held and 60705.89.
        static const QRegularExpression row(QStringLiteral("(^|\\s)15\\s+4047\\.059\\s+60705\\.89(\\s|$)"),
                                            QRegularExpression::MultilineOption);
        // The whitespace or line edge on both sides keeps a longer number, such as 115 or
        // 60705.891, from passing as a match. The three figures must also stand next to each other
        // in this order.
        QVERIFY2(text.contains(row), qPrintable(text));
        // Neither the price cut to two places nor the amount with its third place may appear
        // anywhere on the page.
        QVERIFY2(!text.contains(QStringLiteral("4047.06")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("60705.885")), qPrintable(text));
        // Checks the expected figure itself, apart from the page: the exact product 60705.885 is a
        // tie at the third place and rounds up to 60705.89.
        QCOMPARE(
            Num::Decimal::parse(kQty).times(Num::Decimal::parse(kPrice)).rounded(Num::Decimal::kMoney).text(),
            QStringLiteral("60705.89"));
        // The amount in words must come from the rounded figure as well: 60705 yuan, 8 jiao and 9
        // fen. The YShDj rows have this check switched off.
        if (words) QVERIFY2(text.contains(QStringLiteral("陆万零柒佰零伍元捌角玖分")), qPrintable(text));
    }

    // A whole amount a voucher's store declares as money prints with both places, though the
    // template writes no format around it.
    void declaredMoneyPrintsToTheCent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        // The name chooses both the template and, in the test body, the store that writes the
        // copy; the column is where that store keeps its amount.
        QTest::newRow("settlement ygjs") << "ygjs"
                                         << "结算金额";
        QTest::newRow("money received skd(zs)") << "skd(zs)"
                                                << "金额";
        QTest::newRow("fine fakd(zs)") << "fakd(zs)"
                                       << "金额";
    }
    void declaredMoneyPrintsToTheCent() {
        QFETCH(QString, name);
        QFETCH(QString, column);
        TestEnv env;
        // The amount goes in as 1500 with no decimals, so the two places on the page can only be
        // added on the way to print.
        const QVariantMap row = {{QStringLiteral("编号"), QStringLiteral("7")},
                                 {QStringLiteral("日期"), QStringLiteral("2026-12-17")},
                                 {column, Num::Decimal::parse(QStringLiteral("1500")).toVariant()}};
        QString err;
        std::optional<PrintTable> copy;
        if (name == QLatin1String("ygjs")) {
            copy = RegisterStore::writePrintCopy(WageStore::settlementSpec(), {row}, &err);
        } else if (name == QLatin1String("skd(zs)")) {
            copy = RegisterStore::writePrintCopy(MoneyRecords::registerSpec(MoneyRecords::Kind::Income),
                                                 {row}, &err);
        } else {
            // Every name but the two above lands here. The fine is a document with its amount in
            // the header, so its one line is left empty.
            DocRecord doc;
            doc.no = QStringLiteral("FK261217001");
            doc.header = row;
            doc.lines = {QVariantMap()};
            copy = DocStore::writePrintCopy(FineStore::docSpec(), doc, &err);
        }
        QVERIFY2(copy, qPrintable(err));
        Report r;
        QVERIFY(r.load(name));
        QVERIFY(r.setTable(*copy));
        QVERIFY2(r.render(), qPrintable(r.errorMessage() + r.errorReason()));
        // Finds a bare 1500 after a space, a full-width colon or the start of the text. In 1500.00
        // a point follows the digits, so the correct form does not match.
        static const QRegularExpression whole(QStringLiteral("(^|[\\s：])1500(\\s|$)"));
        QVERIFY2(r.text().contains(QStringLiteral("1500.00")), qPrintable(r.text()));
        QVERIFY2(!r.text().contains(whole), qPrintable(r.text()));
    }
};

CORVANE_TEST(TstVoucherPrices)
#include "tst_voucherprices.moc"
