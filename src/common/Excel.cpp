#include "common/Excel.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/app/AppPaths.h"
#include "core/common/Desktop.h"
#include "core/common/Numbers.h"
#include "core/common/SpreadsheetReader.h"
#include "core/db/SchemaDef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <xlsxwriter.h>

namespace {

std::function<QString(QWidget*)> g_chooser;

constexpr int kMaxRows = 1'048'576;
constexpr int kMaxColumns = 16'384;
constexpr int kMaxTextLength = 32'767;

QString lxwReason(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The decimals a number text shows, so the sheet shows them too ("12.50" stays 12.50).
int decimalsOf(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

bool writeWorkbook(const Excel::Rows& cells, const QString& path, const QSet<int>& textColumns,
                   const QSet<int>& mergedRows, QString* error);

class Writer {
public:
    explicit Writer(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* formatFor(int decimals) {
        if (decimals <= 0) return nullptr;
        if (lxw_format* f = m_formats.value(decimals)) return f;
        lxw_format* f = workbook_add_format(m_wb);
        const QByteArray pattern = "0." + QByteArray(decimals, '0');
        format_set_num_format(f, pattern.constData());
        m_formats.insert(decimals, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    QHash<int, lxw_format*> m_formats;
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

bool dialogSave(const FlexGrid& grid, QWidget* parent) {
    return dialogSave(gridTexts(grid), parent);
}

bool writesAsNumber(const QString& text) {
    // Plain: an optional minus, ASCII digits and a fraction; "+1", "1e5", " 1", ".5" stay text.
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch()) return false;
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('-'))) digits = digits.mid(1);
    // A leading zero before another digit marks a code ("007"), not an amount ("0.5").
    if (digits.size() > 1 && digits.at(0) == QLatin1Char('0') && digits.at(1).isDigit()) return false;
    int count = 0;
    for (const QChar c : digits)
        if (c.isDigit()) ++count;
    return count <= 15;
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

bool dialogSave(const QList<QStringList>& cells, QWidget* parent) {
    const QString path = chooseExportPath(parent);
    if (path.isEmpty()) return false;
    QString why;
    if (!ExportExcel(cells, path, &why)) {
        Prompt::failure(kExportFailed, why);
        return false;
    }
    Prompt::information(kExportDone);
    return true;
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

bool exportWithStatus(const QList<QStringList>& cells, QPushButton* status, QWidget* parent) {
    const QString path = chooseExportPath(parent);
    if (path.isEmpty()) return false;
    const QWidget* over = status->parentWidget();
    status->resize(over->width() * 2 / 3, 60);
    status->move((over->width() - status->width()) / 2, (over->height() - status->height()) / 2);
    status->setText(kExporting);
    status->show();
    status->repaint();
    QString why;
    const bool done = ExportExcel(cells, path, &why);
    status->setText(done ? kExportDone : kExportFailed);
    if (!done) Prompt::failure(kExportFailed, why);
    QTimer::singleShot(300, status, &QWidget::hide);
    return done;
}

} // namespace Excel

bool ExportExcel(const QList<QStringList>& cells, const QString& path, QString* error) {
    return ExportExcel(cells, path, QSet<int>{}, error);
}

bool ExportExcel(const QList<QStringList>& cells, const QString& path, const QSet<int>& textColumns,
                 QString* error) {
    return ExportExcel(cells, path, textColumns, QSet<int>{}, error);
}

bool ExportExcel(const QList<QStringList>& cells, const QString& path, const QSet<int>& textColumns,
                 const QSet<int>& mergedRows, QString* error) {
    return writeWorkbook({int(cells.size()), [&cells](int r) { return cells.at(r); }}, path, textColumns,
                         mergedRows, error);
}

bool ExportExcel(const Excel::Rows& rows, const QString& path, const QSet<int>& textColumns, QString* error) {
    return writeWorkbook(rows, path, textColumns, {}, error);
}

namespace {

bool writeWorkbook(const Excel::Rows& cells, const QString& path, const QSet<int>& textColumns,
                   const QSet<int>& mergedRows, QString* error) {
    if (path.trimmed().isEmpty()) return fail(error, QStringLiteral("没有指定导出文件"));
    const QFileInfo target(path);
    if (target.isDir())
        return fail(error, QStringLiteral("导出路径是一个目录：") + QDir::toNativeSeparators(path));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(error, QStringLiteral("目录不存在：") + QDir::toNativeSeparators(folder));
    if (cells.count > kMaxRows)
        return fail(error, QStringLiteral("行数超过Excel的上限（%1行）").arg(kMaxRows));

    // Written beside the target and moved over it only when complete: a failure leaves an
    // earlier file of that name as it was.
    const QString partial =
        QDir(folder).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"));
    QFile::remove(partial);
    // The workbook opens the file it is given for writing and keeps its mode: owner-only from the start.
    if (!AppPaths::makeOwnerOnly(partial, error)) return false;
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

    Writer writer(wb);
    QString reason;
    for (int r = 0; r < cells.count && reason.isEmpty(); ++r) {
        const QStringList row = cells.row(r);
        if (row.size() > kMaxColumns) {
            reason = QStringLiteral("列数超过Excel的上限（%1列）").arg(kMaxColumns);
            break;
        }
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString& text = row.at(c);
            if (text.isEmpty()) continue;
            lxw_error e;
            if (!textColumns.contains(int(c)) && Excel::writesAsNumber(text)) {
                e = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), text.toDouble(),
                                           writer.formatFor(decimalsOf(text)));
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
                                           nullptr);
            }
            if (e != LXW_NO_ERROR) {
                reason = lxwReason(e);
                break;
            }
        }
        if (reason.isEmpty() && mergedRows.contains(int(r)) && row.size() > 1) {
            const lxw_error e =
                worksheet_merge_range(sheet, lxw_row_t(r), 0, lxw_row_t(r), lxw_col_t(row.size() - 1),
                                      row.first().toUtf8().constData(), nullptr);
            if (e != LXW_NO_ERROR) reason = lxwReason(e);
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (reason.isEmpty() && closed != LXW_NO_ERROR) reason = lxwReason(closed);
    if (reason.isEmpty()) {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData(),
                                ec);
        if (ec) reason = QString::fromLocal8Bit(ec.message().c_str());
    }
    if (!reason.isEmpty()) {
        QFile::remove(partial);
        return fail(error, reason);
    }
    return true;
}

} // namespace

bool ExportExcel(const FlexGrid& grid, const QString& path, QString* error) {
    return ExportExcel(Excel::gridRows(grid), path, {}, error);
}

bool OpenExcel(const QString& path) {
    if (!QFileInfo(path).isFile() || !SpreadsheetReader::isWorkbook(path)) return false;
    return Desktop::openFile(QFileInfo(path).absoluteFilePath());
}
