#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QComboBox;
class QListWidget;

// The reads a form makes into its own widgets, over db/QueryHelpers.h: filling lists from a
// store's list (nullopt: the store could not read it) or from a statement with "?" markers
// and its values, and the look-ups that tell the user of a missing row.
//
//   FillCombo(cmb, ListStore::staff());

// Clears the combo box's list (its edit text stays) and adds the first column of every
// row; NULL rows are skipped. When the query fails the list is left as it was.
// These fills emit no change signals, as a filled list is no choice of the user.
void FillCombo(QComboBox* combo, const QString& sql, const QVariantList& params = {});
void FillCombo(QComboBox* combo, const std::optional<QStringList>& items);
// As FillCombo, without clearing first.
void AddCombo(QComboBox* combo, const QString& sql, const QVariantList& params = {});
// Adds the first column of every row to the list box, without clearing first.
void FillList(QListWidget* list, const QString& sql, const QVariantList& params = {});

// LookupBhByName / LookupNameByBh: the value, or an empty text after showing the table's
// message for a missing row; nullopt (no message) with the reason in *error on a database
// error or a table the look-up does not know.
std::optional<QString> GetBhByName(const QString& table, const QString& name, QString* error = nullptr);
std::optional<QString> GetNameByBh(const QString& table, const QString& bh, QString* error = nullptr);
