/*
 * Two event filters give fields their keyboard and focus behaviour: one replaces Enter by Tab, the
 * other recolours a field as the focus comes and goes. Each filter is a child of the form or field
 * it serves and is deleted with it.
 */
#include "auth/FormInput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace AuthInput {

namespace {

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(ev);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || qobject_cast<QAbstractButton*>(w))
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
        // The Tab has been handled by now, and true swallows the Enter, which would otherwise
        // travel on and could press a dialog's default button.
        return true;
    }
};

class FocusColour : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
            auto* w = static_cast<QWidget*>(obj);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, ev->type() == QEvent::FocusIn ? QColor(239, 239, 239) : QColor(Qt::white));
            w->setPalette(p);
        }
        // The event is only observed; the field must still receive it to show its cursor.
        return false;
    }
};

} // namespace

void installEnterAsTab(QWidget* form) {
    auto* filter = new EnterAsTab(form);
    // Only children that exist now and accept Tab focus get the filter, so the form has to be
    // built before this call.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            w->installEventFilter(filter);
}

void installFocusColour(QWidget* field) { field->installEventFilter(new FocusColour(field)); }

} // namespace AuthInput
