#pragma once

#include "core/common/ValueKind.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class FlexGrid;
class QPushButton;
class QWidget;

namespace Excel {
// Rows handed over one at a time, so that a result too large to hold is written as it is read.
struct Rows {
    int count = 0;
    std::function<QStringList(int row)> row;
};

// What decides how the cells are written besides their texts.
struct Layout {
    // Each column's kind; a column past the end is text. In a number column a text that is a
    // plain decimal number, a unit after it or not ("150元", "12.5吨"), goes in as that number
    // shown with its decimals and its unit; any other text (a title, "合计") stays text.
    QList<ValueKind> kinds;
    int headerRows = 0;  // rows written as text whatever their columns (the grid's fixed rows)
    QList<QRect> merged; // ranges written as one merged cell (x column, y row)
    // Rows whose cells have kinds of their own (a section under captions of its own).
    QHash<int, QList<ValueKind>> rowKinds;
};
} // namespace Excel

// Spreadsheet export: a new workbook with the sheet "结果" first and then the default sheets
// "Sheet1", "Sheet2", "Sheet3"; grid cell (i, j), fixed rows included, goes to row i + 1,
// column j + 1 of "结果". A cell's type follows its column's kind, never its look: codes, phone,
// account and identity numbers stay text. A line break in a text is Excel's "\n", its cell
// wrapped; a merged range is one cell holding its text once; the columns are made wide enough
// for their texts. The workbook is written beside the path and takes its name only when complete
// and on the disk, so a failure leaves an earlier file of that name as it was.
//
//   QString why;
//   if (!ExportExcel(rows, path, layout, &why)) Prompt::failure(Excel::kExportFailed, why);
//   Excel::dialogSave(*grid, this);  // the query forms' export: ask for the file, write, tell
//   OpenExcel(path);                 // shows a workbook in the desktop's spreadsheet program
bool ExportExcel(const QList<QStringList>& cells, const QString& path, const Excel::Layout& layout = {},
                 QString* error = nullptr);
bool ExportExcel(const QList<QStringList>& cells, const QString& path, QString* error);
bool ExportExcel(const Excel::Rows& rows, const QString& path, const Excel::Layout& layout,
                 QString* error = nullptr);
// The grid's cells with its column kinds, fixed rows and merged cells.
bool ExportExcel(FlexGrid& grid, const QString& path, QString* error = nullptr);
// True when the file is a workbook and the desktop was asked to open it.
bool OpenExcel(const QString& path);

namespace Excel {

inline const QString kExportDone = QStringLiteral("数据导出成功！");
inline const QString kExportFailed = QStringLiteral("由于某种原因，导出数据失败，请梢后在试！");
inline const QString kExporting = QStringLiteral("系统正在导出数据，请稍后。。。。。。。。");

// Every cell of the grid, fixed rows and columns included, as rows of texts.
QList<QStringList> gridTexts(const FlexGrid& grid);
// The same rows, each read from the grid when it is written.
Rows gridRows(const FlexGrid& grid);
// The grid's column kinds, fixed rows and merged cells.
Layout gridLayout(FlexGrid& grid);

// The number a cell of a number column goes in as, the decimals it shows and the unit after it
// ("" for none); false for a text that is no plain number with at most a unit after it, or has
// more than 15 digits.
bool numberCell(const QString& text, double* value, int* decimals, QString* unit = nullptr);

enum class Outcome { Written, Failed, Cancelled };
// The export of a form: written on a worker thread while the rows are read here in slices, with a
// progress and "取消" shown when it takes longer than a moment; the window keeps answering. A
// cancelled export leaves no file (and an earlier one as it was).
Outcome exportWithProgress(const Rows& rows, const Layout& layout, const QString& path, QWidget* parent,
                           QString* error);

// The save dialog of the export forms ("保存文件的路径及文件名...", starting in the data
// folder, ".xlsx" added to a name typed without an extension); empty when cancelled.
QString chooseExportPath(QWidget* parent);
// Tests only: answers chooseExportPath instead of the dialog; an empty hook restores it.
void setExportPathChooser(std::function<QString(QWidget*)> chooser);

// Asks for the file, exports with the progress, and shows "数据导出成功！" or the failure with
// its reason on a second line (a cancel shows nothing). False when cancelled or failed.
bool dialogSave(const QList<QStringList>& cells, QWidget* parent, const Layout& layout = {});
bool dialogSave(FlexGrid& grid, QWidget* parent);

// The registers' export: a status button (Cmd(6), light blue, bold) laid over the grid, hidden
// until an export shows it; exportWithStatus asks for the file, writes the cells, tells the
// outcome on the button (a failure also in a box, with its reason) and hides it 300 ms later.
// False when cancelled or failed. The rows are read as they are written, never copied first.
QPushButton* statusButton(FlexGrid* grid);
bool exportWithStatus(const Rows& rows, const Layout& layout, QPushButton* status, QWidget* parent);

} // namespace Excel
