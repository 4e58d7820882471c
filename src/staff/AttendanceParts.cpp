/*
 * Builds the attendance tabs' boxes as plain HeaderField values and gives them one common way to
 * refuse an entry. nameBox() and dayBox() both start from box() and override what differs, so a
 * change to box() reaches them too.
 */
#include "staff/AttendanceParts.h"

#include "common/Prompt.h"

#include <QWidget>

namespace AttendanceParts {

HeaderField box(const QString& column, const QString& name, const char* label, int row, int col,
                std::function<ListStore::List()> fill, const QStringList& items) {
    return HeaderField{.column = column,
                       .name = name,
                       .kind = HeaderField::Kind::Combo,
                       .label = QString::fromUtf8(label),
                       .row = row,
                       .col = col,
                       .items = items,
                       .fill = std::move(fill)};
}

HeaderField nameBox(const QString& name, int row, int col, std::function<QString()> department) {
    HeaderField f = box(kName, name, "姓名", row, col);
    // The department is asked inside the lambda, at each fill, so whatever the callable refers to
    // must live as long as the field.
    f.fill = [department] { return ListStore::distinctStaffOfTradeOrAll(department()); };
    return f;
}

HeaderField dayBox(const QString& column, const QString& name, const char* label, int row, int col,
                   const QString& button) {
    HeaderField f = box(column, name, label, row, col);
    f.kind = HeaderField::Kind::Date;
    f.button = button;
    f.buttonText = QStringLiteral("...");
    f.buttonTakesFocus = true;
    return f;
}

// The focus widget must exist; the constant false lets a check end in "return refuse(...)".
bool refuse(const QString& message, QWidget* focus) {
    focus->setFocus();
    Prompt::message(message);
    return false;
}

} // namespace AttendanceParts
