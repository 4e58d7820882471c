#pragma once

#include <QList>
#include <QSet>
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
} // namespace Excel

// Spreadsheet export: a new workbook with the sheet "结果" first and then the default sheets
// "Sheet1", "Sheet2", "Sheet3"; grid cell (i, j), fixed rows included, goes to row i + 1,
// column j + 1 of "结果". A text that is a plain decimal number is written as a number
// (keeping its decimals on show); one with a leading zero ("007") or more than 15 digits
// (codes, account and identity numbers) stays text. Nothing else of the grid is written.
//
//   QString why;
//   if (!ExportExcel(rows, path, &why)) Prompt::failure(Excel::kExportFailed, why);
//   Excel::dialogSave(*grid, this);  // the query forms' export: ask for the file, write, tell
//   OpenExcel(path);                 // shows a workbook in the desktop's spreadsheet program
bool ExportExcel(const QList<QStringList>& cells, const QString& path, QString* error = nullptr);
// The same, with the cells of the given columns always written as text (codes, account and
// identity numbers that would read as numbers).
bool ExportExcel(const QList<QStringList>& cells, const QString& path, const QSet<int>& textColumns,
                 QString* error = nullptr);
// The same, each row of `mergedRows` shown as one cell across its columns (a title row).
bool ExportExcel(const QList<QStringList>& cells, const QString& path, const QSet<int>& textColumns,
                 const QSet<int>& mergedRows, QString* error = nullptr);
bool ExportExcel(const Excel::Rows& rows, const QString& path, const QSet<int>& textColumns,
                 QString* error = nullptr);
bool ExportExcel(const FlexGrid& grid, const QString& path, QString* error = nullptr);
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

// Whether a grid text goes into the workbook as a number.
bool writesAsNumber(const QString& text);

// The save dialog of the export forms ("保存文件的路径及文件名...", starting in the data
// folder, ".xlsx" added to a name typed without an extension); empty when cancelled.
QString chooseExportPath(QWidget* parent);
// Tests only: answers chooseExportPath instead of the dialog; an empty hook restores it.
void setExportPathChooser(std::function<QString(QWidget*)> chooser);

// Asks for the file, exports, and shows "数据导出成功！" or the failure with its reason on a
// second line. False when cancelled or failed.
bool dialogSave(const QList<QStringList>& cells, QWidget* parent);
bool dialogSave(const FlexGrid& grid, QWidget* parent);

// The registers' export: a status button (Cmd(6), light blue, bold) laid over the grid, hidden
// until an export shows it; exportWithStatus asks for the file, writes the cells, tells the
// outcome on the button (a failure also in a box, with its reason) and hides it 300 ms later.
// False when cancelled or failed.
QPushButton* statusButton(FlexGrid* grid);
bool exportWithStatus(const QList<QStringList>& cells, QPushButton* status, QWidget* parent);

} // namespace Excel
