#pragma once

#include "core/documents/ListStore.h"
#include "documents/FieldList.h"

#include <QString>
#include <QStringList>
#include <functional>

// What the three tabs of 员工考勤管理 share: the columns their boxes show, the messages, and the
// boxes themselves.
namespace AttendanceParts {

inline const QString kSite = QStringLiteral("工地名称");
inline const QString kDepartment = QStringLiteral("部门");
inline const QString kName = QStringLiteral("姓名");
inline const QString kBadDate =
    QStringLiteral("输入的日期格式不合法，请重新输入！正确的格式应为：YYYY-MM-DD");

// A box of one of the tabs' panels: its column, objectName, label and place; a list box's list
// is read anew from `fill` each time the user enters it.
HeaderField box(const QString& column, const QString& name, const char* label, int row, int col,
                std::function<ListStore::List()> fill = {}, const QStringList& items = {});
// The names are those of the department the panel's department box shows, of everyone when it is empty.
HeaderField nameBox(const QString& name, int row, int col, std::function<QString()> department);
// A day box with its picker button beside it, reached by Tab.
HeaderField dayBox(const QString& column, const QString& name, const char* label, int row, int col,
                   const QString& button);

// The refusal told as a plain message, the focus sent to the box to mend; false.
bool refuse(const QString& message, QWidget* focus);

} // namespace AttendanceParts
