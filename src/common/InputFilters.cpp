#include "common/InputFilters.h"

#include "common/DateUtil.h"
#include "common/FlexGrid.h"
#include "common/Prompt.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace InputFilters {

namespace {

bool isEnter(const QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

// The next widget that Tab would give the focus to, within the same window.
QWidget* nextInTabOrder(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(window) && w->isEnabled())
            return w;
    }
    return nullptr;
}

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(e)))
            return false;
        auto* form = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != form && !form->isAncestorOf(focus)))
            return false;
        if (QWidget* next = nextInTabOrder(focus))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

class NumKeys : public QObject {
public:
    NumKeys(QObject* parent, Sign sign, Message message) : QObject(parent), m_sign(sign), m_message(message) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Backspace || isEnter(key) || accepted(key->text()))
                return false;
            Prompt::information(numberMessage(m_message));
            return true;
        }
        if (e->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(e);
            if (accepted(im->commitString()))
                return false;
            Prompt::information(numberMessage(m_message));
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // A text the key or input method would type; control characters type nothing.
    bool accepted(const QString& text) const {
        for (const QChar c : text) {
            if (c.category() == QChar::Other_Control)
                continue;
            const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                            (c == QLatin1Char('-') && m_sign == Sign::Allowed);
            if (!ok)
                return false;
        }
        return true;
    }

    Sign m_sign;
    Message m_message;
};

class FocusColour : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
            return false;
        // A combo's own list or another window taking the focus is no leaving.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (e->type() == QEvent::FocusOut &&
            (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(239, 239, 239) : QColor(Qt::white));
        w->setPalette(p);
        return false;
    }
};

} // namespace

QString numberMessage(Message m) {
    return m == Message::Exclaim ? QStringLiteral("必须为数字!") : QStringLiteral("必须为数字");
}

QString dateMessage() { return QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。"); }

void enterAsTab(QWidget* form) {
    if (form)
        form->installEventFilter(new EnterAsTab(form));
}

void NumKeyOnly(QWidget* box, Sign sign, Message message) {
    if (box)
        box->installEventFilter(new NumKeys(box, sign, message));
}

bool DateTextCheck(const QString& text) {
    if (DateUtil::isDate(text.trimmed()))
        return true;
    Prompt::information(dateMessage());
    return false;
}

bool DateTextCheck(QLineEdit* box) {
    if (!box)
        return false;
    if (DateTextCheck(box->text()))
        return true;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

void focusColour(QWidget* input) {
    if (input)
        input->installEventFilter(new FocusColour(input));
}

void focusColourAll(QWidget* form) {
    if (!form)
        return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w);
        if (!input || qobject_cast<FlexGrid*>(w->parentWidget()))
            continue;
        // The line edit inside a combo or spin box follows its owner's palette.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        focusColour(w);
    }
}

} // namespace InputFilters
