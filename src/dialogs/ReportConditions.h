#pragma once

#include "core/db/ScratchTable.h"

#include "dialogs/GeneralChooser.h"

#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;

// The condition forms of the reports (supplier settlements, payments, fixed assets …): boxes
// with their labels in a grid, a chooser button beside a box, the period with its calendar
// buttons, 确定 and 退出, and the report shown over the rows copied into the scratch table.
namespace ReportConditions {

// An editable box "name" with its label in row `row`.
QComboBox* box(QGridLayout* g, const QString& name, const QString& label, int row,
               QLabel** labelOut = nullptr);
// A chooser button beside a box: the pick, or an empty box when closed without one.
void chooserButton(QGridLayout* g, const QString& name, QComboBox* target, ChooserMode mode,
                   const QString& caption, int row);
// The two date boxes Txt(1) and Txt(2) (today at opening) with their calendar buttons, and 确定
// cmd(0) running `run` / 退出 cmd(1); Enter moves on, Escape keeps the form.
void periodAndButtons(QDialog* form, QGridLayout* g, int row, QLineEdit** from, QLineEdit** to,
                      const std::function<void()>& run);
// The checked period, "yyyy-MM-dd" (empty for a blank box); false after the date message.
bool period(QLineEdit* from, QLineEdit* to, QString* start, QString* end);
// The report over the rows copied, with its period Tjrq; the no-data message when none were, the
// failure with `error` when they could not be copied (nullopt).
void showReport(QDialog* form, const std::optional<PrintTable>& rows, const QString& error,
                const QString& report, const QString& start, const QString& end);

} // namespace ReportConditions
