/*
 * Small helpers for the master-data forms: telling a store's outcome, limiting a text box and
 * making a bold title label.
 */
#include "masterdata/MasterData.h"

#include "common/Prompt.h"
#include "db/SchemaDef.h"

#include <QLabel>
#include <QLineEdit>

namespace MasterData {

bool tell(const StoreOutcome& r, const QString& failed) {
    if (r.ok) return true;
    if (r.refused)
        Prompt::information(r.message);
    else
        Prompt::failure(failed, r.message);
    return false;
}

// An unknown table or column, or a column without a positive size, leaves the box's length as it
// was.
void limitTo(QLineEdit* box, const QString& table, const QString& column, int limit) {
    if (limit <= 0)
        if (const TableDef* t = Schema::table(table))
            if (const ColumnDef* c = t->column(column)) limit = c->size;
    if (limit > 0) box->setMaxLength(limit);
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace MasterData
