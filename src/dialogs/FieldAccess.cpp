/*
 * Reads and writes the text of a form's field by trying its widget class at run time, so callers
 * need only hold a plain widget pointer, and fills grids and combo box lists. find() turns a name
 * into the widget the field functions take; fillGrid() empties the grid and leaves the adding to
 * appendToGrid().
 */
#include "dialogs/FieldAccess.h"

#include "common/ComboBoxes.h"
#include "common/FlexGrid.h"
#include "documents/MasterRegister.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace FieldAccess {

QWidget* find(QWidget* form, const QString& name) {
    if (!form) return nullptr;
    // findChild() looks only at descendants, so the form's own name has to be tested first.
    if (form->objectName() == name) return form;
    return form->findChild<QWidget*>(name);
}

QString text(QWidget* field) {
    return MasterRegister::text(field);
}

bool setText(QWidget* field, const QString& value) {
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        e->setText(value);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(field)) {
        if (c->isEditable()) {
            c->setEditText(value);
        } else {
            // findText() gives -1 for an unlisted value, which is then added last. An unlisted
            // empty value is not added: index -1 leaves nothing selected.
            int i = c->findText(value);
            if (i < 0 && !value.isEmpty()) {
                c->addItem(value);
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        }
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(field)) {
        l->setText(value);
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(field)) {
        t->setPlainText(value);
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(field)) {
        p->setPlainText(value);
        return true;
    }
    return false;
}

void setVisible(QWidget* form, const QString& name, bool visible) {
    if (QWidget* w = find(form, name)) w->setVisible(visible);
}

void fillGrid(FlexGrid* grid, const std::vector<QStringList>& rows, bool numbered) {
    if (!grid) return;
    grid->setRows(grid->fixedRows());
    appendToGrid(grid, rows, numbered);
}

void appendToGrid(FlexGrid* grid, const std::vector<QStringList>& rows, bool numbered) {
    if (!grid) return;
    for (const QStringList& cells : rows) {
        // With one fixed row and three entries rows() is 4, so the next number is 4 - 1 + 1 = 4.
        if (numbered)
            grid->addRow(QStringList{QString::number(grid->rows() - grid->fixedRows() + 1)} + cells);
        else
            grid->addRow(cells);
    }
}

void refill(QComboBox* box, const QStringList& items) {
    ComboBoxes::replaceItems(box, items);
}

} // namespace FieldAccess
