#include "common/Excel.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/ImportProgressDialog.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"
#include "core/common/Desktop.h"
#include "core/common/FileCommit.h"
#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/SchemaDef.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <xlsxwriter.h>

namespace {

std::function<QString(QWidget*)> g_chooser;

constexpr int kMaxRows = 1'048'576;
constexpr int kMaxColumns = 16'384;
constexpr int kMaxTextLength = 32'767;
// Excel's own widest column, in characters.
constexpr double kMaxWidth = 60;
constexpr double kDefaultWidth = 8.43;

QString lxwReason(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// A row handed to the writer, or false when there are no more (the export was cancelled).
using NextRow = std::function<bool(int r, QStringList* row)>;

// How far the writer has got, and a cancel it looks at between rows.
struct Control {
    std::atomic<int> written{0};
    std::atomic<bool> cancel{false};
};

// The width a text takes in a column: a Chinese character twice a Latin one; the widest line.
double textWidth(const QString& text) {
    double widest = 0, line = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            widest = std::max(widest, line);
            line = 0;
        } else if (!c.isLowSurrogate()) {
            line += c.unicode() >= 0x1100 ? 2 : 1;
        }
    }
    return std::max(widest, line);
}

// Excel's line break is "\n" alone: "\r\n" and a lone "\r" become it.
QString excelLineBreaks(const QString& text) {
    if (!text.contains(QLatin1Char('\r'))) return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

class Formats {
public:
    explicit Formats(lxw_workbook* wb) : m_wb(wb) {}

    // Null for a plain cell: a number's decimals and unit on show, a text's wrap, a merged cell centred.
    lxw_format* get(int decimals, const QString& unit, bool wrap, bool centred) {
        if (decimals <= 0 && unit.isEmpty() && !wrap && !centred) return nullptr;
        const QString key = QStringLiteral("%1|%2|%3|").arg(decimals).arg(int(wrap)).arg(int(centred)) + unit;
        if (lxw_format* f = m_formats.value(key)) return f;
        lxw_format* f = workbook_add_format(m_wb);
        if (decimals > 0 || !unit.isEmpty()) {
            QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
            // The unit as a literal after the number, as the grid shows it ("150元").
            if (!unit.isEmpty()) pattern += '"' + unit.toUtf8() + '"';
            format_set_num_format(f, pattern.constData());
        }
        if (wrap) format_set_text_wrap(f);
        if (centred) {
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        }
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    QHash<QString, lxw_format*> m_formats;
};

// The checks that need no rows, made before anything is written.
bool checkTarget(const QString& path, int count, QString* error) {
    if (path.trimmed().isEmpty()) return fail(error, QStringLiteral("没有指定导出文件"));
    const QFileInfo target(path);
    if (target.isDir())
        return fail(error, QStringLiteral("导出路径是一个目录：") + QDir::toNativeSeparators(path));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(error, QStringLiteral("目录不存在：") + QDir::toNativeSeparators(folder));
    if (count > kMaxRows) return fail(error, QStringLiteral("行数超过Excel的上限（%1行）").arg(kMaxRows));
    return true;
}

// Writes the workbook at `partial` (already made, owner-only) and moves it over `path`; any
// thread. On failure or cancel the partial file is gone.
bool writeWorkbook(int count, const NextRow& next, const Excel::Layout& layout, const QString& partial,
                   const QString& path, Control* control, QString* error) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(partial).constData(), &options);
    if (!wb) {
        QFile::remove(partial);
        return fail(error, QStringLiteral("无法创建工作簿"));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "结果");
    for (const char* name : {"Sheet1", "Sheet2", "Sheet3"})
        workbook_add_worksheet(wb, name);

    // Merged ranges by their top row; the cells they cover beside their top-left stay empty.
    QHash<int, QList<QRect>> mergedFrom;
    for (const QRect& m : layout.merged)
        if (m.width() * m.height() > 1 && m.top() >= 0 && m.left() >= 0) mergedFrom[m.top()] << m;
    QList<QRect> open; // ranges still covering rows to come
    QList<double> widths;

    Formats formats(wb);
    QString reason;
    bool cancelled = false;
    QStringList row;
    for (int r = 0; r < count && reason.isEmpty(); ++r) {
        if (control && control->cancel.load()) {
            cancelled = true;
            break;
        }
        if (!next(r, &row)) {
            cancelled = true;
            break;
        }
        if (row.size() > kMaxColumns) {
            reason = QStringLiteral("列数超过Excel的上限（%1列）").arg(kMaxColumns);
            break;
        }
        for (const QRect& m : mergedFrom.value(r)) {
            // Registered only: the top-left cell is written with the row, the others stay blank.
            const lxw_error e =
                worksheet_merge_range(sheet, lxw_row_t(m.top()), lxw_col_t(m.left()), lxw_row_t(m.bottom()),
                                      lxw_col_t(m.right()), "", nullptr);
            if (e != LXW_NO_ERROR) reason = lxwReason(e);
            open << m;
        }
        open.erase(std::remove_if(open.begin(), open.end(), [r](const QRect& m) { return m.bottom() < r; }),
                   open.end());
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        const auto own = layout.rowKinds.constFind(r);
        const QList<ValueKind>* kinds = own == layout.rowKinds.cend() ? &layout.kinds : &*own;
        for (qsizetype c = 0; c < row.size() && reason.isEmpty(); ++c) {
            bool merged = false, covered = false;
            for (const QRect& m : open)
                if (m.contains(int(c), r)) {
                    merged = true;
                    covered = m.topLeft() != QPoint(int(c), r);
                }
            if (covered) continue;
            // A caption goes in without the blanks its grid format pads it with (" 序号", "工地名称 ").
            const QString text = excelLineBreaks(r < layout.headerRows ? row.at(c).trimmed() : row.at(c));
            if (text.isEmpty()) continue;
            const bool numberColumn = r >= layout.headerRows && isFigure(kinds->value(c, ValueKind::Text));
            double value = 0;
            int decimals = 0;
            QString unit;
            lxw_error e;
            if (numberColumn && Excel::numberCell(text, &value, &decimals, &unit)) {
                // Money goes in to the cent, both places shown, whatever the text showed.
                if (kinds->value(c) == ValueKind::Money) {
                    value = Num::Decimal::of(value).rounded(Num::Decimal::kMoney).toDouble();
                    decimals = Num::Decimal::kMoney;
                }
                e = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value,
                                           formats.get(decimals, unit, false, merged));
            } else if (const qsizetype bad = Schema::badCharacterAt(text); bad >= 0) {
                // Cut short or changed it would be a different text: nothing is written instead.
                reason = QStringLiteral("第%1行第%2列含有Excel不能保存的字符（U+%3）")
                             .arg(r + 1)
                             .arg(c + 1)
                             .arg(int(text.at(bad).unicode()), 4, 16, QLatin1Char('0'));
                break;
            } else if (text.size() > kMaxTextLength) {
                reason = QStringLiteral("第%1行第%2列的内容超过Excel单元格的上限（%3个字符）")
                             .arg(r + 1)
                             .arg(c + 1)
                             .arg(kMaxTextLength);
                break;
            } else {
                e = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(),
                                           formats.get(0, {}, text.contains(QLatin1Char('\n')), merged));
            }
            if (e != LXW_NO_ERROR) {
                reason = lxwReason(e);
                break;
            }
            // A merged text has the width of its range: it widens no column of its own.
            if (!merged) widths[c] = std::max(widths[c], textWidth(text));
        }
        if (control) control->written.store(r + 1);
    }
    if (cancelled || !reason.isEmpty()) {
        // Nothing of it is wanted: freed without writing the file.
        lxw_workbook_free(wb);
        QFile::remove(partial);
        return cancelled ? fail(error, QString()) : fail(error, reason);
    }
    for (qsizetype c = 0; c < widths.size(); ++c)
        if (widths[c] + 1 > kDefaultWidth)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 1, kMaxWidth),
                                 nullptr);
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        return fail(error, lxwReason(closed));
    }
    if (control && control->cancel.load()) {
        QFile::remove(partial);
        return fail(error, QString());
    }
    return FileCommit::moveIntoPlace(partial, path, error);
}

// The partial file beside the target, owner-only from the start (the workbook keeps its mode).
bool makePartial(const QString& path, QString* partial, QString* error) {
    *partial = FileCommit::partialPath(path);
    QFile::remove(*partial);
    return AppPaths::makeOwnerOnly(*partial, error);
}

// Rows read on the caller's thread and taken by the writer's, at most `kBuffered` at a time. The
// caller sleeps in its event loop while the buffer is full; `wake` rouses it when there is room.
class Feed {
public:
    static constexpr size_t kBuffered = 4096;

    explicit Feed(std::function<void()> wake) : m_wake(std::move(wake)) {}

    bool take(QStringList* row) {
        bool roomMade = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_rows.empty() || m_stopped; });
            if (m_rows.empty()) return false;
            *row = std::move(m_rows.front());
            m_rows.pop_front();
            roomMade = m_rows.size() == kBuffered / 2;
        }
        if (roomMade) m_wake();
        return true;
    }
    void put(std::vector<QStringList>& rows) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (QStringList& r : rows)
                m_rows.push_back(std::move(r));
        }
        rows.clear();
        m_ready.notify_all();
    }
    size_t buffered() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rows.size();
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_ready.notify_all();
    }

private:
    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QStringList> m_rows;
    bool m_stopped = false;
};

} // namespace

namespace Excel {

QList<QStringList> gridTexts(const FlexGrid& grid) {
    QList<QStringList> out;
    out.reserve(grid.rows());
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList row;
        row.reserve(grid.cols());
        for (int c = 0; c < grid.cols(); ++c)
            row << grid.textMatrix(r, c);
        out << row;
    }
    return out;
}

Rows gridRows(const FlexGrid& grid) {
    return {grid.rows(), [&grid](int r) {
                QStringList row;
                row.reserve(grid.cols());
                for (int c = 0; c < grid.cols(); ++c)
                    row << grid.textMatrix(r, c);
                return row;
            }};
}

Layout gridLayout(FlexGrid& grid) {
    Layout l;
    for (int c = 0; c < grid.cols(); ++c)
        l.kinds << grid.colKind(c);
    l.headerRows = grid.fixedRows();
    for (const QRect& m : grid.mergedRanges())
        l.merged << m;
    return l;
}

bool numberCell(const QString& text, double* value, int* decimals, QString* unit) {
    const std::optional<QString> number = Num::numberBeforeUnit(text);
    if (!number) return false;
    int digits = 0;
    for (const QChar c : *number)
        if (c.isDigit()) ++digits;
    // More digits than a double keeps would change the number: it stays text.
    if (digits > 15) return false;
    *value = number->toDouble();
    if (*value == 0) *value = 0; // no "-0"
    const qsizetype dot = number->indexOf(QLatin1Char('.'));
    *decimals = dot < 0 ? 0 : int(number->size() - dot - 1);
    if (unit) {
        const QString t = text.trimmed();
        *unit = t.mid(t.indexOf(*number) + number->size()).trimmed();
        // A unit a number format cannot quote stays off the sheet.
        if (unit->contains(QLatin1Char('"')) || unit->contains(QLatin1Char('\\'))) unit->clear();
    }
    return true;
}

Outcome exportWithProgress(const Rows& rows, const Layout& layout, const QString& path, QWidget* parent,
                           QString* error) {
    if (!checkTarget(path, rows.count, error)) return Outcome::Failed;
    QString partial;
    if (!makePartial(path, &partial, error)) return Outcome::Failed;

    ImportProgressDialog progress(parent, QStringLiteral("正在导出数据，请稍候……"));
    progress.setObjectName(QStringLiteral("导出进度"));
    progress.setWindowTitle(QStringLiteral("数据导出"));
    // The closing of the workbook (packing the sheet) counts as one step after the rows.
    const qint64 total = qint64(rows.count) + 1;

    // The worker's news (room in the feed, the workbook done) wakes this thread's event loop.
    QAbstractEventDispatcher* const events = QAbstractEventDispatcher::instance();
    const auto wake = [events] {
        if (events) events->wakeUp();
    };
    Feed feed(wake);
    Control control;
    std::atomic<bool> done{false};
    bool written = false;
    QString why;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        written = writeWorkbook(
            rows.count, [&feed](int, QStringList* row) { return feed.take(row); }, layout, partial, path,
            &control, &why);
        done.store(true);
        wake();
    }));
    worker->start();
    // The rows written show while the worker packs the workbook, which sends no news until done.
    QTimer refresh;
    refresh.start(100);

    bool cancelled = !progress.advance(0, total);
    int fed = 0;
    std::vector<QStringList> batch;
    QElapsedTimer slice;
    while (!done.load()) {
        if (cancelled) {
            control.cancel.store(true);
            feed.stop();
        } else if (fed < rows.count) {
            // A slice of rows, short enough for the window to answer between slices.
            slice.start();
            size_t room = Feed::kBuffered - std::min(Feed::kBuffered, feed.buffered());
            while (fed < rows.count && room > 0 && slice.elapsed() < 8) {
                for (int k = 0; k < 32 && fed < rows.count && room > 0; ++k, --room)
                    batch.push_back(rows.row(fed++));
                feed.put(batch);
            }
        }
        // Nothing to read until the worker takes rows or ends: sleep in the event loop till then.
        const bool idle = cancelled || fed >= rows.count || feed.buffered() > Feed::kBuffered / 2;
        const int at = control.written.load();
        if (!progress.advance(at >= rows.count ? qint64(rows.count) : at, total, idle && !done.load()))
            cancelled = true;
    }
    worker->wait();
    // A cancel that came after the workbook took its name is too late: the file stands whole.
    if (written) {
        if (!cancelled) progress.advance(total, total);
        return Outcome::Written;
    }
    QFile::remove(partial);
    if (cancelled) return Outcome::Cancelled;
    if (error) *error = why;
    return Outcome::Failed;
}

QString chooseExportPath(QWidget* parent) {
    if (g_chooser) return g_chooser(parent);
    return DialogRunner::savePath(parent, QStringLiteral("保存文件的路径及文件名..."), AppPaths::dataDir(),
                                  QStringLiteral("Excel 工作簿 (*.xlsx);;所有文件 (*)"),
                                  QStringLiteral("xlsx"));
}

void setExportPathChooser(std::function<QString(QWidget*)> chooser) {
    g_chooser = std::move(chooser);
}

namespace {

bool saveAndTell(const Rows& rows, const Layout& layout, QWidget* parent) {
    const QString path = chooseExportPath(parent);
    if (path.isEmpty()) return false;
    QString why;
    switch (exportWithProgress(rows, layout, path, parent, &why)) {
    case Outcome::Written:
        Prompt::information(kExportDone);
        return true;
    case Outcome::Failed:
        Prompt::failure(kExportFailed, why);
        return false;
    case Outcome::Cancelled:
        break;
    }
    return false;
}

Rows listRows(const QList<QStringList>& cells) {
    return {int(cells.size()), [&cells](int r) { return cells.at(r); }};
}

} // namespace

bool dialogSave(const QList<QStringList>& cells, QWidget* parent, const Layout& layout) {
    return saveAndTell(listRows(cells), layout, parent);
}

bool dialogSave(FlexGrid& grid, QWidget* parent) {
    return saveAndTell(gridRows(grid), gridLayout(grid), parent);
}

QPushButton* statusButton(FlexGrid* grid) {
    auto* status = new QPushButton(QStringLiteral("       系统正在导出数据，请稍后。。。。。。。。。"), grid);
    status->setObjectName(QStringLiteral("Cmd(6)"));
    status->setFocusPolicy(Qt::NoFocus);
    QFont f = status->font();
    f.setBold(true);
    f.setPointSize(12);
    status->setFont(f);
    status->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 255);"));
    status->hide();
    return status;
}

bool exportWithStatus(const Rows& rows, const Layout& layout, QPushButton* status, QWidget* parent) {
    const QString path = chooseExportPath(parent);
    if (path.isEmpty()) return false;
    const QWidget* over = status->parentWidget();
    status->resize(over->width() * 2 / 3, 60);
    status->move((over->width() - status->width()) / 2, (over->height() - status->height()) / 2);
    status->setText(kExporting);
    status->show();
    status->repaint();
    QString why;
    const Outcome outcome = exportWithProgress(rows, layout, path, parent, &why);
    if (outcome == Outcome::Cancelled) {
        status->hide();
        return false;
    }
    const bool done = outcome == Outcome::Written;
    status->setText(done ? kExportDone : kExportFailed);
    if (!done) Prompt::failure(kExportFailed, why);
    QTimer::singleShot(300, status, &QWidget::hide);
    return done;
}

} // namespace Excel

bool ExportExcel(const QList<QStringList>& cells, const QString& path, const Excel::Layout& layout,
                 QString* error) {
    return ExportExcel(Excel::listRows(cells), path, layout, error);
}

bool ExportExcel(const QList<QStringList>& cells, const QString& path, QString* error) {
    return ExportExcel(cells, path, Excel::Layout{}, error);
}

bool ExportExcel(const Excel::Rows& rows, const QString& path, const Excel::Layout& layout, QString* error) {
    if (!checkTarget(path, rows.count, error)) return false;
    QString partial;
    if (!makePartial(path, &partial, error)) return false;
    return writeWorkbook(
        rows.count,
        [&rows](int r, QStringList* row) {
            *row = rows.row(r);
            return true;
        },
        layout, partial, path, nullptr, error);
}

bool ExportExcel(FlexGrid& grid, const QString& path, QString* error) {
    return ExportExcel(Excel::gridRows(grid), path, Excel::gridLayout(grid), error);
}

bool OpenExcel(const QString& path) {
    if (!QFileInfo(path).isFile() || !SpreadsheetReader::isWorkbook(path)) return false;
    return Desktop::openFile(QFileInfo(path).absoluteFilePath());
}
