/*
 * Builds the shared parts of a query dialog: its toolbar, labels and criteria boxes. Boxes made
 * through criteriaBox join the criteria list and are watched by the dialog's own event filter,
 * which passes a user's entry on to the virtual entered().
 */
#include "documents/QueryDialog.h"

#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>

QueryDialog::QueryDialog(QWidget* parent) : QDialog(parent) {
    InputFilters::enterAsTab(this);
    InputFilters::escapeKeepsTyping(this);
}

QToolBar* QueryDialog::toolbar(const QStringList& captions, QList<QAction*>* actions,
                               const QList<std::function<void()>>& steps) {
    QToolBar* bar = FormParts::toolbar(this, QStringLiteral("Toolbar1"), captions, actions, steps, false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

QComboBox* QueryDialog::criteriaBox(int index) {
    QComboBox* box = DialogWidgets::criteriaBox(index, true, this);
    box->installEventFilter(this);
    criteria << box;
    return box;
}

HeaderField QueryDialog::criterion(int index, HeaderField f, std::function<QStringList()> items) {
    f.name = QStringLiteral("Cmb(%1)").arg(index);
    f.kind = HeaderField::Kind::Combo;
    // The box is made only when make is called, so it joins criteria then, not at the declaration,
    // and items is read at that moment. The widget handed in is ignored, because criteriaBox
    // passes the dialog itself.
    f.make = [this, index, items = std::move(items)](QWidget*) -> QWidget* {
        QComboBox* box = criteriaBox(index);
        if (items) FieldAccess::refill(box, items());
        return box;
    };
    return f;
}

QLabel* QueryDialog::label(const QString& text) {
    return new QLabel(text, this);
}

bool QueryDialog::eventFilter(QObject* watched, QEvent* e) {
    if (auto* box = qobject_cast<QComboBox*>(watched);
        box && criteria.contains(box) && InputFilters::enteredNotFromList(e))
        entered(box);
    return QDialog::eventFilter(watched, e);
}

void QueryDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show centres the dialog; a later one leaves its position alone.
    if (!m_centred) {
        m_centred = true;
        FormSize::centre(this);
    }
}
