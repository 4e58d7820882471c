/*
 * Puts figures with more than two decimals into the report sources, lays the result out in the
 * report templates and searches the rendered text for what must and must not be printed. fillFrom
 * prepares the data of one source and returns the PrintTable that source wrote; pricedReport goes
 * on to the finished text for reports that show unit prices. A Report is used in a fixed order:
 * load the template, hand over the rows, render, read the text. Each test creates its TestEnv
 * before calling a helper, and a helper that fails returns nullopt.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "TestRows.h"

#include "common/Report.h"
#include "core/db/ScratchTable.h"
#include "core/purchase/PlanQueryStore.h"
#include "core/reports/MaterialReportStore.h"
#include "core/stock/SiteSummaryStore.h"
#include "core/suppliers/SupplierDueStore.h"
#include "core/suppliers/SupplierReportStore.h"
#include "core/suppliers/SupplierStore.h"
#include "core/transport/TripStore.h"
#include "machines/MachineReport.h"

#include <QRegularExpression>
#include <QTest>

// The supplier payment and purchase plan reports print the money their sources write as the
// sources declare it: the templates name it bare, and only the declaration takes it to the cent.

namespace {

using TestRows::exec;

// The supplier and the site are both written into the inserted rows and passed to the sources as
// filters, so one constant for each keeps the two sides equal.
const QString kSupplier = QStringLiteral("宏达建材");
const QString kSite = QStringLiteral("一号工地");
// Two amounts past the cent, as a price times a quantity leaves them (12 × 4066.667 and
// 0.5 × 4066.667): printed 48800.00 and 2033.33, they add up to 50833.33, not the raw 50833.34.
const QStringList kAmounts = {QStringLiteral("48800.004"), QStringLiteral("2033.3335")};

// One set of rows serves two sources, the supplier payments and the unsettled payments. Both rows
// carry the same supplier, site and 结算标志 0, so both appear in either report.
void addPayments() {
    for (int i = 0; i < kAmounts.size(); ++i)
        exec(QStringLiteral(
                 "INSERT INTO 供应商帐目明细 (工资编号, 姓名, 日期, 支取金额, 类别, 工地名称, 付款类别, "
                 "结算标志) VALUES (?, ?, '2014-06-03', ?, '现金', ?, '应付', 0)"),
             {i + 1, kSupplier, kAmounts[i].toDouble(), kSite});
}

// A plan's lines as a view prints them, each amount of the plan and of its arrivals past the cent.
QList<QVariantMap> planLines() {
    QList<QVariantMap> rows;
    // Runs parallel to kAmounts: entry i times the price 4066.667 must give amount i, and the two
    // lists must have the same length.
    const QStringList quantities = {QStringLiteral("12"), QStringLiteral("0.5")};
    for (int i = 0; i < kAmounts.size(); ++i) {
        const double amount = kAmounts[i].toDouble(), quantity = quantities[i].toDouble();
        // The arrived quantity, price and amount repeat the planned ones, so everything has
        // arrived and 未到货数量 is 0. Both money columns therefore have to print the same figures to
        // the cent.
        rows << QVariantMap{{QStringLiteral("工地名称"), kSite},
                            {QStringLiteral("物资类别"), QStringLiteral("大材")},
                            {QStringLiteral("序号"), i + 1},
                            {QStringLiteral("品名"), QStringLiteral("钢筋%1").arg(i + 1)},
                            {QStringLiteral("规格"), QStringLiteral("HRB400")},
                            {QStringLiteral("单位"), QStringLiteral("吨")},
                            {QStringLiteral("数量"), quantity},
                            {QStringLiteral("计划单价"), 4066.667},
                            {QStringLiteral("计划金额"), amount},
                            {QStringLiteral("到货数量"), quantity},
                            {QStringLiteral("到货平均单价"), 4066.667},
                            {QStringLiteral("到货金额"), amount},
                            {QStringLiteral("未到货数量"), 0}};
    }
    return rows;
}

// The source named writes its rows into the scratch table, with what they hold; nullopt after a failure.
std::optional<PrintTable> fillFrom(const QString& source) {
    QString err;
    std::optional<PrintTable> rows;
    if (source == QLatin1String("supplier payments")) {
        addPayments();
        rows = SupplierReportStore::fillPayments(false, {}, {}, {}, {}, {}, &err);
        // Nothing narrows this fill, so it must bring exactly the two payments just inserted.
        // Another count would change the total the test expects and is turned into a failure here.
        if (rows && rows->rows != kAmounts.size()) rows.reset();
    } else if (source == QLatin1String("unsettled payments")) {
        addPayments();
        rows = SupplierDue::fillPaymentDetail(kSupplier, kSite, &err);
    } else if (source == QLatin1String("payment voucher")) {
        // The voucher is written from this struct and no payment row is inserted. It carries the
        // first amount only, which is why its row in the test table expects one line and no total.
        SupplierStore::Payment p;
        p.no = 1;
        p.date = QStringLiteral("2014-06-03");
        p.supplier = kSupplier;
        p.method = QStringLiteral("现金");
        // Parsed from the text, so 48800.004 arrives as an exact decimal without passing through a
        // double.
        p.amount = Num::Decimal::parse(kAmounts[0]);
        p.site = kSite;
        rows = SupplierStore::writeVoucher(p, &err);
    } else if (source == QLatin1String("unpaid deliveries")) {
        // The quantities are 12 and 0.5, matching the two amounts, and the lines are numbered
        // JC001 and JC002. 付款标志 is 未付 on both, so both belong to the unpaid detail.
        for (int i = 0; i < kAmounts.size(); ++i)
            exec(QStringLiteral(
                     "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 单位, 单价, 总量, 金额, "
                     "付款标志, 工地名称) VALUES (?, ?, '2014-06-03', '钢筋', 'HRB400', '吨', "
                     "4066.667, ?, ?, '未付', ?)"),
                 {QStringLiteral("JC00%1").arg(i + 1), kSupplier, i == 0 ? 12 : 0.5, kAmounts[i].toDouble(),
                  kSite});
        rows = SupplierDue::fillUnpaidDetail(kSupplier, kSite, &err);
    } else if (source == QLatin1String("plan execution")) {
        // The execution view has no arrived amount.
        QList<QVariantMap> lines = planLines();
        // Taken by reference, so the keys are removed from the maps in the list and not from
        // copies.
        for (QVariantMap& r : lines) {
            r.remove(QStringLiteral("到货平均单价"));
            r.remove(QStringLiteral("到货金额"));
        }
        rows = PlanQueryStore::writePrint(PlanQueryStore::PrintLayout::Execution, lines, &err);
    } else if (source == QLatin1String("plan with arrivals")) {
        rows = PlanQueryStore::writePrint(PlanQueryStore::PrintLayout::Single, planLines(), &err);
    } else if (source == QLatin1String("merged plans")) {
        rows = PlanQueryStore::writePrint(PlanQueryStore::PrintLayout::Merged, planLines(), &err);
    }
    // The caller sees only nullopt, so the reason is logged here. A source name that matches no
    // branch also ends as nullopt, but with nothing logged.
    if (!err.isEmpty()) qWarning().noquote() << err;
    return rows;
}

// The report of the source named laid out over its rows: the machine rental detail, the merged
// plans, the transport detail or the site materials query, each over lines priced past the cent as
// they were typed.
std::optional<QString> pricedReport(const QString& source) {
    Report r;
    QString err;
    if (source == QLatin1String("machine rental detail")) {
        // 2 pieces × 7.5 × 980.255 is 14703.825, stored as 14703.83. From the price rounded to
        // 980.26 it would be 14703.90, so a rounded price on the page would not fit its amount.
        exec(QStringLiteral(
            "INSERT INTO 设备租赁表 (编号, 日期, 工地名称, 供应商名称, 付款标志, 设备名称, 规格, 计价方式, "
            "数量, "
            "单价, 计价数量, 金额, 单位, 起租日期, 付款方式, 经办人, 制单人) VALUES ('SBZL140601001', "
            "'2014-06-01', '一号工地', '华建租赁', '已付', '塔吊', 'QTZ40', '天', 2, 980.255, 7.5, 14703.83, "
            "'台', '2014-06-01', '现金', '李四', 'vorel')"));
        // Only the definition and the maker are set; dates and conditions keep their defaults.
        MaterialReportStore::Request q;
        q.def = &MachineReport::definition();
        q.maker = QStringLiteral("vorel");
        const MaterialReportStore::Outcome o = MaterialReportStore::run(q);
        // The order of the conditions counts: the template name is used only once the status is
        // Ready, and the table is handed over only after the template has loaded.
        if (o.status != MaterialReportStore::Outcome::Status::Ready || !r.load(o.templateName) ||
            !r.setTable(o.table))
            return std::nullopt;
        // The outcome carries its formulas as name and value pairs. They are passed to the report
        // before render, which lays out the text.
        ReportFormulas formulas;
        for (const auto& [name, value] : o.formulas)
            formulas.add(name, value);
        r.setFormulas(formulas);
    } else if (source == QLatin1String("merged plans")) {
        // Uses the same rows as the test of amounts, so one report is checked both for its amounts
        // to the cent and for the unrounded price 4066.667.
        const std::optional<PrintTable> rows = fillFrom(source);
        if (!rows || !r.load(QStringLiteral("jhhb")) || !r.setTable(*rows)) return std::nullopt;
    } else if (source == QLatin1String("transport detail")) {
        // 2 × 650.125 is exactly 1300.25; with the price rounded to 650.13 the product would be
        // 1300.26.
        exec(QStringLiteral(
            "INSERT INTO 运力明细表 (编号, 姓名, 日期, 始发地, 目的地, 数量, 运力工具, 工地名称, 单价, "
            "金额, 付款标志) VALUES ('YS001', '顺达运输', '2014-06-03', '料场', '一号工地', 2, "
            "'货车', '一号工地', 650.125, 1300.25, 1)"));
        // All four filters are empty, so the one trip inserted above must be the only row.
        const std::optional<PrintTable> trips = TripStore::fillReport({}, {}, {}, {}, &err);
        if (!trips || trips->rows != 1 || !r.load(QStringLiteral("ylmx")) || !r.setTable(*trips))
            return std::nullopt;
    } else {
        // Any other name lands here; the test table uses it for the site materials query. 20 ×
        // 442.803 is exactly 8856.06, and 14.25 × 4149.454 is 59129.7195, stored as 59129.72.
        exec(
            QStringLiteral(
                "INSERT INTO 材料出库表 (编号, 日期, 工地名称, 承包商名称, 品名, 规格, 总量, 单位, 进度标志, "
                "提货人姓名, 单价, 金额) VALUES ('DC140624001', '2014-06-24', ?, '张氏班组', '水泥', "
                "'P.O42.5', "
                "20, '吨', '基础', '张大', 442.803, 8856.06), ('DC140624002', '2014-06-24', ?, '张氏班组', "
                "'钢筋', 'HRB400', 14.25, '吨', '基础', '张大', 4149.454, 59129.72)"),
            {kSite, kSite});
        // The period covers June 2014, so both issues of 2014-06-24 fall inside it; the three
        // empty fields leave the other conditions open.
        const auto rows =
            SiteSummaryStore::build({kSite, {}, {}, {}, QDate(2014, 6, 1), QDate(2014, 6, 30)}, &err);
        if (!rows || !r.load(QStringLiteral("GdClZh"))) return std::nullopt;
        // This report gets its rows from memory and not from a scratch table, so the columns and
        // the way each field prints are passed along with them.
        r.setRows(SiteSummaryStore::reportRows(*rows), SiteSummaryStore::reportColumns(),
                  printedKinds(SiteSummaryStore::reportFields()));
    }
    if (!r.render()) {
        qWarning().noquote() << r.errorMessage() << r.errorReason();
        return std::nullopt;
    }
    return r.text();
}

// Whether `figure` stands in the text as a whole number (not the start of a longer one).
bool printed(const QString& text, const QString& figure) {
    // The figure is escaped so that its point matches only a point. The lookahead refuses a
    // following digit: 442.80 is not found in 442.803, but is found where a space or the end of
    // the text follows.
    return text.contains(
        QRegularExpression(QRegularExpression::escape(figure) + QStringLiteral("(?![0-9])")));
}

} // namespace

class TstReportSources : public QObject {
    Q_OBJECT
private slots:
    // Each amount to the cent and each total the sum of the amounts printed above it, the raw
    // figures nowhere.
    void sourcesPrintTheirMoneyToTheCent_data() {
        // The source name selects the branch in fillFrom and must match it to the letter. The
        // lines column says how many of the two amounts the report shows, and totalled whether
        // their sum is checked as well.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("totalled");
        QTest::newRow("supplier payments") << "supplier payments"
                                           << "gysfkmx01" << 2 << true;
        QTest::newRow("unsettled payments") << "unsettled payments"
                                            << "gysfkmx" << 2 << true;
        QTest::newRow("payment voucher") << "payment voucher"
                                         << "fkd" << 1 << false;
        QTest::newRow("unpaid deliveries") << "unpaid deliveries"
                                           << "dcgysrkmx" << 2 << true;
        QTest::newRow("plan execution") << "plan execution"
                                        << "jhFind" << 2 << false;
        QTest::newRow("plan with arrivals") << "plan with arrivals"
                                            << "jhZh" << 2 << true;
        QTest::newRow("merged plans") << "merged plans"
                                      << "jhhb" << 2 << true;
    }
    void sourcesPrintTheirMoneyToTheCent() {
        QFETCH(QString, source);
        QFETCH(QString, templateName);
        QFETCH(int, lines);
        QFETCH(bool, totalled);
        // Declared first and so destroyed last: the environment outlives the table and the report
        // that are built on it.
        TestEnv env;
        const std::optional<PrintTable> rows = fillFrom(source);
        QVERIFY(rows);
        Report r;
        QVERIFY(r.load(templateName));
        QVERIFY(r.setTable(*rows));
        QVERIFY2(r.render(), qPrintable(r.errorMessage() + r.errorReason()));
        const QString text = r.text();
        // Cut to the number of lines, so the voucher is asked for 48800.00 only and not for an
        // amount it never received.
        QStringList shown = QStringList{QStringLiteral("48800.00"), QStringLiteral("2033.33")}.mid(0, lines);
        QStringList raw = kAmounts.mid(0, lines);
        if (totalled) {
            // The printed total has to be the sum of the printed amounts, 48800.00 + 2033.33.
            // Adding the stored amounts first gives 50833.3375, which would print as 50833.34.
            shown << QStringLiteral("50833.33");
            raw << QStringLiteral("50833.34");
        }
        // A plain search also finds 48800.00 inside 48800.004, so this loop alone does not prove
        // the rounding. The loop over the raw figures after it rules out the longer form.
        for (const QString& s : shown)
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing in:\n") + text));
        for (const QString& s : raw)
            QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" printed in:\n") + text));
    }

    // A unit price prints as it was typed and stored, beside its amount to the cent, so that
    // quantity × price is the amount on the page; the price rounded to the cent is printed nowhere.
    void sourcesPrintTheirPricesAsStored_data() {
        // The prices are chosen so that rounding changes them in both directions: 980.255 would go
        // up to 980.26 and 442.803 down to 442.80.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("rounded");
        QTest::newRow("machine rental detail")
            << "machine rental detail" << QStringList{"980.255", "14703.83"} << QStringList{"980.26"};
        QTest::newRow("transport detail")
            << "transport detail" << QStringList{"650.125", "1300.25"} << QStringList{"650.13"};
        QTest::newRow("site materials query")
            << "site materials query" << QStringList{"442.803", "8856.06", "4149.454", "59129.72"}
            << QStringList{"442.80", "4149.45"};
        QTest::newRow("merged plans' arrived price")
            << "merged plans" << QStringList{"4066.667", "48800.00"} << QStringList{"4066.67"};
    }
    void sourcesPrintTheirPricesAsStored() {
        QFETCH(QString, source);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, rounded);
        TestEnv env;
        const std::optional<QString> text = pricedReport(source);
        QVERIFY(text);
        for (const QString& s : shown)
            QVERIFY2(printed(*text, s), qPrintable(s + QStringLiteral(" missing in:\n") + *text));
        // The search must respect the end of a figure here: a plain contains would find the
        // rounded 442.80 inside the correctly printed 442.803 and fail the test.
        for (const QString& s : rounded)
            QVERIFY2(!printed(*text, s), qPrintable(s + QStringLiteral(" printed in:\n") + *text));
    }
};

CORVANE_TEST(TstReportSources)
#include "tst_reportsources.moc"
