#pragma once

#include "core/db/StoreOutcome.h"

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The master-data forms' interface helpers: the title of their continue questions, the failure
// messages, and the look-ups of what still names a record.
namespace MasterDataUi {

// The application's title, carried by the continue questions and a few notices.
inline const QString kAppTitle = QStringLiteral("Corvane");
inline const QString kSaveFailed = QStringLiteral("保存信息出现错误！");
inline const QString kDeleteFailed = QStringLiteral("删除信息出现错误！");
inline const QString kContinue = QStringLiteral("保存成功，是否继续添加下一条记录?");

// A text box that shows one column: its maxLength is `limit`, or the column's size. A box of a
// number column gets none: its number is refused by its range when saved, never cut.
void limitTo(QLineEdit* box, const QString& table, const QString& column, int limit = 0);

// The title over an area of a form, set off from the field labels under it.
QLabel* titleLabel(const QString& text, QWidget* parent);
// A note under a form's fields: it wraps to the form's width instead of widening the form.
QLabel* noteLabel(const QString& text, QWidget* parent);

} // namespace MasterDataUi

// Deletes a site with DeleteSiteRecords and tells the user the outcome
// ("您已经成功删除该工地所有信息！" or "错误删除工地数据"); true when deleted.
bool DeleteGd(const QString& siteName, int siteNo);
