// The material detail report (jcmx: grouped by supplier and by material, subtotals, a page header
// and footer) of 1,000, 5,000 and 20,000 rows: its layout and its PDF against the same cell texts
// drawn bare with QPainter into a QPdfWriter (40 rows a page) in the same run; the time start()
// takes (the template read, the header and footer filled: the body is filled as it is laid out);
// the time to the first page; the longest layOut(40) step; the longest pause of the event loop
// while a preview lays the pages out and while the PDF is written; the peak resident memory.
//
//   build/bench/bench_report [rows …] [--rounds n]

#include "../support/Rounds.h"
#include "common/PrintProgressDialog.h"
#include "common/Report.h"
#include "common/ReportPreviewDialog.h"
#include "core/app/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

const QStringList kColumns = {QStringLiteral("姓名"), QStringLiteral("日期"), QStringLiteral("品名"),
                              QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                              QStringLiteral("总量"), QStringLiteral("单价"), QStringLiteral("金额")};
const QStringList kShown = {QStringLiteral("日期"), QStringLiteral("品名"), QStringLiteral("规格"),
                            QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("总量"),
                            QStringLiteral("单价"), QStringLiteral("金额")};

// Receipt lines of 20 suppliers and 30 materials, in the order the report's query gives them.
QList<QVariantMap> receiptRows(int n) {
    QList<QVariantMap> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int supplier = i * 20 / n, material = (i * 600 / n) % 30;
        const double qty = 10 + i % 17, price = 30 + i % 11;
        QVariantMap r;
        r.insert(QStringLiteral("姓名"), QStringLiteral("宏达砂石场%1").arg(supplier + 1));
        r.insert(QStringLiteral("日期"),
                 QStringLiteral("2014-06-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        r.insert(QStringLiteral("品名"), QStringLiteral("材料%1").arg(material + 1));
        r.insert(QStringLiteral("规格"), QStringLiteral("规格%1").arg(material % 7));
        r.insert(QStringLiteral("单位"), QStringLiteral("吨"));
        r.insert(QStringLiteral("数量"), 1 + i % 5);
        r.insert(QStringLiteral("总量"), qty);
        r.insert(QStringLiteral("单价"), price);
        r.insert(QStringLiteral("金额"), qty * price);
        rows << r;
    }
    return rows;
}

const ReportFormulas kFormulas = {QStringLiteral("Tjrq = '统计日期：2014-06-01至2014-06-30'"),
                                  QStringLiteral("Tjtj = '全部'")};

bool prepared(Report& r, const QList<QVariantMap>& rows) {
    if (!r.load(QStringLiteral("jcmx"))) return false;
    r.setRows(rows, kColumns);
    r.setFormulas(kFormulas);
    return true;
}

double seconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e9;
}

// The same texts drawn bare, 40 rows a page, at the engine's resolution.
double bareDrawing(const QList<QVariantMap>& rows, const QString& path) {
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    writer.setResolution(300);
    QPainter p(&writer);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(9);
    p.setFont(font);
    const double colWidth = writer.width() / double(kShown.size()), rowHeight = writer.height() / 42.0;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0 && i % 40 == 0) writer.newPage();
        const double y = (i % 40 + 1) * rowHeight;
        for (int c = 0; c < kShown.size(); ++c)
            p.drawText(QRectF(c * colWidth, y, colWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       rows[i].value(kShown[c]).toString());
    }
    p.end();
    return seconds(t);
}

// The longest time the event loop went without a turn, seen by a timer of 1 ms; and the most
// processor time the window's thread spent between two turns, which a loaded machine does not
// stretch as it stretches the time on the clock.
class PauseWatch {
public:
    PauseWatch() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_last = 0;
        m_lastCpu = cpuNs();
        m_timer.start();
    }
    void tick() {
        const qint64 now = m_clock.nsecsElapsed(), cpu = cpuNs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    double longestMs() const { return double(m_longest) / 1e6; }
    double longestCpuMs() const { return double(m_longestCpu) / 1e6; }

private:
    static qint64 cpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0, m_lastCpu = 0, m_longestCpu = 0;
};

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Sizes, then the rounds after "--rounds".
    QList<int> sizes;
    int rounds = BenchRounds::kLeastRounds;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = BenchRounds::roundsArg(argc, argv, ++i, rounds);
        else
            sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {1000, 5000, 20000};
    QTemporaryDir dir;
    // The templates beside the program, as the build copies them.
    AppPaths::set(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../..")),
                  dir.path());

    std::printf("%8s %6s %9s %9s %9s %7s %9s %11s %9s %12s %10s %9s\n", "rows", "pages", "layout s", "pdf s",
                "bare s", "ratio", "start s", "1st page s", "step ms", "preview ms", "pdf ms", "peak MB");
    for (int n : sizes) {
        const QList<QVariantMap> rows = receiptRows(n);
        // The preview: its first page, then the rest laid out from the event loop; against an idle
        // event loop as long, the pauses the machine's load makes alone.
        std::vector<double> filled, firstPage, previewMs, previewCpu;
        const BenchRounds::Run preview = [&] {
            Report shown;
            if (!prepared(shown, rows)) {
                std::printf("%s\n",
                            qPrintable(shown.errorMessage() + QLatin1Char(' ') + shown.errorReason()));
                return -1.0;
            }
            QElapsedTimer t;
            t.start();
            shown.start();
            filled.push_back(seconds(t));
            PauseWatch watch;
            ReportPreviewDialog dialog(std::move(shown));
            firstPage.push_back(seconds(t));
            dialog.show();
            while (!dialog.report().laidOut())
                QCoreApplication::processEvents();
            previewMs.push_back(seconds(t) * 1000);
            previewCpu.push_back(watch.longestCpuMs());
            return watch.longestMs();
        };
        const BenchRounds::Run idle = [&] {
            PauseWatch watch;
            QElapsedTimer t;
            t.start();
            while (seconds(t) * 1000 < previewMs.back())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            return watch.longestMs();
        };
        // The layout and the PDF, against the bare drawing.
        int pages = 0;
        const BenchRounds::Run written = BenchRounds::timed([&] {
            Report report;
            prepared(report, rows);
            if (!report.render()) {
                std::printf("%s\n", qPrintable(report.errorReason()));
                return false;
            }
            pages = report.pageCount();
            return report.writePdf(dir.filePath(QStringLiteral("jcmx.pdf")));
        });
        const BenchRounds::Run bare = [&] {
            return bareDrawing(rows, dir.filePath(QStringLiteral("bare.pdf"))) * 1000;
        };
        const std::vector<BenchRounds::Compared> c =
            BenchRounds::compareEach(rounds, {{preview, idle}, {written, bare}}, BenchRounds::Repeat::Once);
        const BenchRounds::Compared &paused = c[0], &whole = c[1];
        // The longest step of the layout, as the preview takes them, and the layout apart from the PDF.
        double longestStep = 0, layout = 0;
        {
            Report stepped;
            prepared(stepped, rows);
            QElapsedTimer all;
            all.start();
            stepped.start();
            for (bool done = false; !done;) {
                QElapsedTimer t;
                t.start();
                done = stepped.layOut(40);
                longestStep = std::max(longestStep, seconds(t) * 1000);
            }
            layout = seconds(all);
        }
        // The PDF with its progress, as the preview writes it.
        double longestPdf = 0;
        {
            Report report;
            prepared(report, rows);
            report.render();
            PauseWatch watch;
            PrintProgressDialog progress(nullptr, QStringLiteral("正在保存PDF文件，请稍候……"));
            report.writePdf(dir.filePath(QStringLiteral("jcmx.pdf")), progress.step());
            longestPdf = watch.longestMs();
        }
        using BenchRounds::median;
        const double total = whole.program.median() / 1000;
        std::printf("%8d %6d %9.2f %9.2f %9.2f %6.2fx %9.3f %11.3f %9.1f %12.1f %10.1f %9.0f\n", n, pages,
                    layout, total - layout, whole.bare.median() / 1000, whole.ratio(), median(filled),
                    median(firstPage), longestStep, paused.program.median(), longestPdf, peakMb());
        std::printf("%8s layout and PDF against the bare drawing: %s; preview pause %.1f ms (processor time "
                    "%.1f ms) against an idle event loop's %.1f ms: %s\n",
                    "", whole.spread().c_str(), paused.program.median(), median(previewCpu),
                    paused.bare.median(), paused.spread().c_str());
        std::fflush(stdout);
    }
    return 0;
}
