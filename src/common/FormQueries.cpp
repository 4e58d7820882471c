/*
 * Runs statements and puts the first column of their rows into combo and list boxes, and turns
 * look-up results into a value, a message or an error. Replacing a combo's items reads all the
 * texts first, while appending walks the open query row by row.
 */
#include "common/FormQueries.h"

#include "common/ComboBoxes.h"
#include "common/Prompt.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QSqlQuery>

namespace {

// A failed look-up returns nullopt and shows nothing, so the caller has to report *error; a
// missing row is no failure and still returns r.value.
std::optional<QString> told(const Lookup& r, QString* error) {
    if (!r.ok) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    if (!r.found && !r.missing.isEmpty()) Prompt::information(r.missing);
    return r.value;
}

} // namespace

void FillCombo(QComboBox* combo, const QString& sql, const QVariantList& params) {
    FillCombo(combo, ColumnTexts(sql, params));
}

void FillCombo(QComboBox* combo, const std::optional<QStringList>& items) {
    // Only nullopt stops here: an empty list is a valid result and still replaces the items.
    if (!combo || !items) return;
    // The text the box showed stays: typed text in an editable box, the choice in a list.
    ComboBoxes::replaceItems(combo, *items);
}

void AddCombo(QComboBox* combo, const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    if (!combo || !ok) return;
    const QSignalBlocker block(combo);
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    // A long list keeps the window answering: pending events run after each row, and a box
    // closed meanwhile ends the filling.
    const QPointer<QComboBox> box(combo);
    while (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull()) combo->addItem(ValueText(v));
        QCoreApplication::processEvents();
        if (!box) return;
    }
    // Adding to an empty combo makes Qt select the first item: index -1 becomes 0, and this puts
    // -1 back. Rows are appended, so an earlier index still means the same item.
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(index);
}

void FillList(QListWidget* list, const QString& sql, const QVariantList& params) {
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok);
    if (!list || !ok) return;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (!v.isNull()) list->addItem(ValueText(v));
    }
}

std::optional<QString> GetBhByName(const QString& table, const QString& name, QString* error) {
    return told(LookupBhByName(table, name), error);
}

std::optional<QString> GetNameByBh(const QString& table, const QString& bh, QString* error) {
    return told(LookupNameByBh(table, bh), error);
}
