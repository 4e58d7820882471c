#pragma once

#include "auth/StoreOutcome.h"

#include <QSize>
#include <QString>
#include <vector>

class FlexGrid;
class QLabel;
class QLineEdit;
class QWidget;

// What the master-data forms share: the title of their continue questions, the failure
// messages, showing a store's answer, and the look-ups of what still names a record.
namespace MasterData {

// The application's title, carried by the continue questions and a few notices.
inline const QString kAppTitle = QStringLiteral("Corvane");
inline const QString kSaveFailed = QStringLiteral("保存信息出现错误！");
inline const QString kDeleteFailed = QStringLiteral("删除信息出现错误！");
inline const QString kContinue = QStringLiteral("保存成功，是否继续添加下一条记录?");

// Shows a store's answer: a refusal in its own words, a failure as `failed` with the reason
// on a second line; true when it succeeded.
bool tell(const StoreOutcome& r, const QString& failed);

// A text box that shows one column: its maxLength is `limit`, or the column's size.
void limitTo(QLineEdit* box, const QString& table, const QString& column, int limit = 0);

// Centres a form, its title bar included, on its screen.
void centre(QWidget* form);

// The form at `preferred` (for a 9-point font; as much larger as its font is), larger where its
// contents need more room, never larger than its screen leaves once a title bar is drawn;
// then centred.
void fitOnScreen(QWidget* form, QSize preferred);

// Column widths in twips as the registers give them for a 9-point font: as much wider as the
// grid's font is larger, and never narrower than the column's title.
void setColWidths(FlexGrid* grid, const std::vector<int>& twips);

// The title over an area of a form, set off from the field labels under it.
QLabel* titleLabel(const QString& text, QWidget* parent);

// A grid just wide enough for its columns and a vertical scroll bar.
void fitWidthToColumns(FlexGrid* grid);

} // namespace MasterData
