#include "documents/UnsavedWork.h"

#include "common/Prompt.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
const char* const kShownText = "unsavedWorkShownText";
} // namespace

UnsavedWork::UnsavedWork(QObject* owner) : QObject(owner) {}

QString UnsavedWork::question() {
    return QStringLiteral("您添加或修改的数据未保存，是否保存?");
}

void UnsavedWork::watch(QWidget* area, bool buttonsEdit) {
    if (!area) return;
    m_areas.append({area, buttonsEdit});
    area->installEventFilter(this);
    connectInputs(area, buttonsEdit);
}

void UnsavedWork::choiceMade() {
    auto* c = qobject_cast<QComboBox*>(sender());
    if (!c) return;
    if (c->currentText() != c->property(kShownText).toString()) touch();
    c->setProperty(kShownText, c->currentText());
}

bool UnsavedWork::eventFilter(QObject* watched, QEvent* e) {
    // What a box shows when the user comes to it is what a choice there is measured against.
    if (e->type() == QEvent::FocusIn)
        if (auto* c = qobject_cast<QComboBox*>(watched)) c->setProperty(kShownText, c->currentText());
    // Fields a form adds after it made this are in place once the area shows.
    if (e->type() == QEvent::Show)
        for (const Area& a : std::as_const(m_areas))
            if (a.widget == watched) connectInputs(a.widget, a.buttonsEdit);
    return QObject::eventFilter(watched, e);
}

void UnsavedWork::textTouched() {
    // A text set by the form while the user is elsewhere is no typing.
    auto* w = qobject_cast<QWidget*>(sender());
    auto* date = qobject_cast<QDateTimeEdit*>(w);
    if (w && (w->hasFocus() || (date && date->calendarWidget() && date->calendarWidget()->isVisible())))
        touch();
}

void UnsavedWork::connectInputs(QWidget* area, bool buttonsEdit) {
    QList<QWidget*> all = area->findChildren<QWidget*>();
    all.prepend(area);
    for (QWidget* w : std::as_const(all)) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect(e, &QLineEdit::textEdited, this, &UnsavedWork::touch, Qt::UniqueConnection);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Typing into an editable box is its line edit's; a choice counts when it changes the
            // text: Enter, which moves the focus on, also "activates" the text the box holds.
            c->installEventFilter(this);
            c->setProperty(kShownText, c->currentText());
            connect(c, &QComboBox::activated, this, &UnsavedWork::choiceMade, Qt::UniqueConnection);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            connect(p, &QPlainTextEdit::textChanged, this, &UnsavedWork::textTouched, Qt::UniqueConnection);
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            connect(t, &QTextEdit::textChanged, this, &UnsavedWork::textTouched, Qt::UniqueConnection);
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            connect(d, &QDateTimeEdit::dateTimeChanged, this, &UnsavedWork::textTouched,
                    Qt::UniqueConnection);
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            connect(s, &QSpinBox::valueChanged, this, &UnsavedWork::textTouched, Qt::UniqueConnection);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A toolbar's buttons save, find or close; they change nothing typed.
            if (qobject_cast<QToolBar*>(b->parentWidget())) continue;
            if (buttonsEdit || b->isCheckable() || qobject_cast<QToolButton*>(b))
                connect(b, &QAbstractButton::clicked, this, &UnsavedWork::touch, Qt::UniqueConnection);
        }
    }
}

bool UnsavedWork::hasWork() const {
    if (pending && pending()) return true;
    return m_touched && (!canSave || canSave());
}

bool UnsavedWork::ask() {
    if (!hasWork()) return true;
    if (!discardQuestion.isEmpty()) {
        if (!Prompt::question(discardQuestion)) return false;
        markClean();
        return true;
    }
    switch (Prompt::questionYesNoCancel(question())) {
    case QMessageBox::Yes:
        return save && save();
    case QMessageBox::No:
        markClean();
        return true;
    default:
        return false;
    }
}

bool UnsavedWork::mayClose(QObject* form) {
    for (UnsavedWork* w : form->findChildren<UnsavedWork*>())
        if (!w->ask()) return false;
    return true;
}
