#include "common/InputFilters.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <algorithm>
#include <optional>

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
        if (w->window() != window || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(window) && w->isEnabled())
            return w;
    }
    return nullptr;
}

class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget* form) : QObject(form) {
        // An editable combo box is watched from when it first gets the focus, wherever it was made.
        connect(qApp, &QApplication::focusChanged, this, [this, form](QWidget*, QWidget* now) {
            auto* box = qobject_cast<QComboBox*>(now);
            if (!box || !box->isEditable() || !form->isAncestorOf(box)) return;
            // Installing it again only moves it to the front.
            box->installEventFilter(this);
            // What is typed stays as typed: completion would turn a new name into a longer listed one.
            if (box->completer()) box->setCompleter(nullptr);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(e))) return false;
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            // Entered with its text selected (as Tab and Enter enter it), the box would take its
            // completer's last completion instead, which after a refill or a choice from the list
            // is another item.
            if (box->lineEdit() && !box->view()->isVisible()) box->lineEdit()->deselect();
            return false;
        }
        auto* form = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != form && !form->isAncestorOf(focus))) return false;
        if (QWidget* next = nextInTabOrder(focus)) next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

// Eats the Escape that no child took, which the dialog would take as 退出.
class EscapeKeepsForm : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        return watched == parent() && e->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(e)->matches(QKeySequence::Cancel);
    }
};

void collectStops(QLayout* layout, QList<QWidget*>* out);

void collectStops(QWidget* w, QList<QWidget*>* out) {
    if (w->focusPolicy() & Qt::TabFocus)
        *out << w;
    else if (w->layout())
        collectStops(w->layout(), out);
}

void collectStops(QLayout* layout, QList<QWidget*>* out) {
    // A grid's items in the order of their cells; any other layout's as they were added.
    QList<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0, col = i, span = 0;
        if (grid) grid->getItemPosition(i, &row, &col, &span, &span);
        items.append({{row, col}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, item] : items) {
        if (QLayout* inner = item->layout())
            collectStops(inner, out);
        else if (QWidget* w = item->widget())
            collectStops(w, out);
    }
}

class NumKeys : public QObject {
public:
    NumKeys(QObject* parent, Sign sign, Message message)
        : QObject(parent), m_sign(sign), m_message(message) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Backspace || isEnter(key) || accepted(key->text())) return false;
            Prompt::message(numberMessage(m_message));
            return true;
        }
        if (e->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(e);
            if (accepted(im->commitString())) return false;
            Prompt::message(numberMessage(m_message));
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // A text the key or input method would type; control characters type nothing.
    bool accepted(const QString& text) const {
        for (const QChar c : text) {
            if (c.category() == QChar::Other_Control) continue;
            const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                            (c == QLatin1Char('-') && m_sign == Sign::Allowed);
            if (!ok) return false;
        }
        return true;
    }

    Sign m_sign;
    Message m_message;
};

void paintFocusBase(QWidget* w, bool focused) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, focused ? QColor(239, 239, 239) : QColor(Qt::white));
    w->setPalette(p);
}

// The box shown as having the focus. One that lost it while its window was inactive (a message
// box up, the focus moved by the program) gets no leaving of its own, so the next box entered
// takes the colour from it.
QPointer<QWidget> focusColoured;

class FocusColour : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return false;
        // A combo's own list or another window taking the focus is no leaving.
        if (e->type() == QEvent::FocusOut && !leftByUser(e)) return false;
        auto* w = static_cast<QWidget*>(watched);
        const bool entered = e->type() == QEvent::FocusIn;
        if (entered && focusColoured && focusColoured != w) paintFocusBase(focusColoured, false);
        if (entered)
            focusColoured = w;
        else if (focusColoured == w)
            focusColoured = nullptr;
        paintFocusBase(w, entered);
        return false;
    }
};

} // namespace

QString numberMessage(Message m) {
    return m == Message::Exclaim ? QStringLiteral("必须为数字!") : QStringLiteral("必须为数字");
}

QString dateMessage() {
    return QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。");
}

void enterAsTab(QWidget* form) {
    if (form) form->installEventFilter(new EnterAsTab(form));
}

void escapeKeepsForm(QWidget* form) {
    if (form) form->installEventFilter(new EscapeKeepsForm(form));
}

void tabInReadingOrder(QLayout* layout, const QList<QWidget*>& after) {
    if (!layout) return;
    QList<QWidget*> stops;
    collectStops(layout, &stops);
    stops << after;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

namespace {
// The reason of a focus event of this type; nullopt for any other event.
std::optional<Qt::FocusReason> focusReason(const QEvent* e, QEvent::Type type) {
    if (e->type() != type) return std::nullopt;
    return static_cast<const QFocusEvent*>(e)->reason();
}

// A message box, another window or a list taking the focus or giving it back.
bool throughWindowOrList(Qt::FocusReason r) {
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
} // namespace

bool enteredByUser(const QEvent* e) {
    const auto r = focusReason(e, QEvent::FocusIn);
    return r && !throughWindowOrList(*r);
}

bool enteredByHand(const QEvent* e) {
    return enteredByUser(e) && *focusReason(e, QEvent::FocusIn) != Qt::OtherFocusReason;
}

bool enteredNotFromList(const QEvent* e) {
    const auto r = focusReason(e, QEvent::FocusIn);
    return r && *r != Qt::PopupFocusReason;
}

bool leftByUser(const QEvent* e) {
    const auto r = focusReason(e, QEvent::FocusOut);
    return r && !throughWindowOrList(*r);
}

bool movedByTabOrMouse(const QEvent* e) {
    auto r = focusReason(e, QEvent::FocusIn);
    if (!r) r = focusReason(e, QEvent::FocusOut);
    return r && (*r == Qt::TabFocusReason || *r == Qt::BacktabFocusReason || *r == Qt::MouseFocusReason);
}

namespace {
class FocusStep : public QObject {
public:
    FocusStep(QWidget* w, bool (*when)(const QEvent*), std::function<void()> step)
        : QObject(w), m_when(when), m_step(std::move(step)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (m_when(e)) m_step();
        return false;
    }

private:
    bool (*m_when)(const QEvent*);
    std::function<void()> m_step;
};
} // namespace

void onEnter(QWidget* w, std::function<void()> step) {
    w->installEventFilter(new FocusStep(w, enteredByUser, std::move(step)));
}

void onLeave(QWidget* w, std::function<void()> step) {
    w->installEventFilter(new FocusStep(w, leftByUser, std::move(step)));
}

void NumKeyOnly(QWidget* box, Sign sign, Message message) {
    if (box) box->installEventFilter(new NumKeys(box, sign, message));
}

void moneyBox(QLineEdit* box) {
    if (!box) return;
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        // A typed text leaves the box modified; a text the form set does not.
        if (box->isModified()) return;
        const QString shown = Num::moneyShown(text);
        if (shown != text) box->setText(shown);
    });
    if (const QString shown = Num::moneyShown(box->text()); shown != box->text()) box->setText(shown);
}

bool DateTextCheck(const QString& text) {
    if (DateUtil::isDate(text.trimmed())) return true;
    Prompt::information(dateMessage());
    return false;
}

bool DateTextCheck(QLineEdit* box) {
    if (!box) return false;
    if (DateTextCheck(box->text())) return true;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

void focusColour(QWidget* input) {
    if (input) input->installEventFilter(new FocusColour(input));
}

void focusColourAll(QWidget* form) {
    if (!form) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w);
        if (!input || qobject_cast<FlexGrid*>(w->parentWidget())) continue;
        // The line edit inside a combo or spin box follows its owner's palette.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        focusColour(w);
    }
}

} // namespace InputFilters
