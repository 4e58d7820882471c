#include "common/InputFilters.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <memory>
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

// The property a number box carries (its field's name as refusals say it, " " when unnamed).
constexpr char kNumberField[] = "corvaneNumberField";
// The field's name a box or grid editor is given for refusals, set where the box is known.
constexpr char kFieldName[] = "corvaneFieldName";

// Whether a box's text may still grow into a number: digits, one point, "-" only in front.
bool numberPrefix(const QString& text, Sign sign) {
    qsizetype i = 0;
    if (sign == Sign::Allowed && text.startsWith(QLatin1Char('-'))) i = 1;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The line a box's text is typed into: a line edit's own, an editable combo box's.
QLineEdit* textLineOf(QObject* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
    return nullptr;
}

// Every way text enters a number box is judged by the text it would leave: typed keys, an input
// method's text, a paste by key or by the box's menu (a drop is not taken). Full-width digits go in
// as digits. An editable combo box is judged by its line as a line edit is.
class NumKeys : public QObject {
public:
    NumKeys(QWidget* box, Sign sign, Message message) : QObject(box), m_sign(sign), m_message(message) {
        if (QLineEdit* line = textLineOf(box)) {
            line->setAcceptDrops(false);
            // The combo's line gets the mouse, so its menu.
            if (line != box) line->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        QLineEdit* line = textLineOf(watched);
        if (watched != parent()) {
            // A combo's line: only its menu is judged here, its keys are the combo's.
            if (e->type() != QEvent::ContextMenu || !line) return false;
            contextMenu(line, static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->matches(QKeySequence::Paste)) return line ? paste(line) : refuse();
            if (key->key() == Qt::Key_Backspace || isEnter(key)) return false;
            return typed(line, key->text());
        }
        if (e->type() == QEvent::InputMethod)
            return typed(line, static_cast<QInputMethodEvent*>(e)->commitString());
        if (e->type() == QEvent::ContextMenu && line) {
            contextMenu(line, static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // What a key or input method would type (control characters type nothing): passed as it is,
    // put in by hand as half-width digits, or refused with the message.
    bool typed(QLineEdit* line, const QString& raw) {
        if (line && line->isReadOnly()) return false;
        QString text;
        for (const QChar c : raw)
            if (c.category() != QChar::Other_Control) text += c;
        if (text.isEmpty()) return false;
        const QString half = Num::halfWidth(text);
        if (!line) {
            for (const QChar c : half)
                if (!c.isDigit() && c != QLatin1Char('.') &&
                    !(c == QLatin1Char('-') && m_sign == Sign::Allowed))
                    return refuse();
            return false;
        }
        if (!numberPrefix(after(line, half), m_sign)) return refuse();
        if (half == text) return false;
        line->insert(half);
        return true;
    }

    bool paste(QLineEdit* line) {
        if (line->isReadOnly()) return true;
        const QString text = Num::halfWidth(QGuiApplication::clipboard()->text()).trimmed();
        if (!numberPrefix(after(line, text), m_sign)) return refuse();
        line->insert(text);
        return true;
    }

    // The box's own menu, its 粘贴 judged as a pasting key is.
    void contextMenu(QLineEdit* line, const QPoint& at) {
        const std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste")) {
                disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, this, [this, line] { paste(line); });
            }
        menu->exec(at);
    }

    // The box's text with its selection (else nothing at the cursor) replaced by `text`.
    static QString after(const QLineEdit* line, const QString& text) {
        QString t = line->text();
        if (line->hasSelectedText())
            t.replace(line->selectionStart(), line->selectedText().size(), text);
        else
            t.insert(line->cursorPosition(), text);
        return t;
    }

    bool refuse() const {
        Prompt::message(numberMessage(m_message));
        return true;
    }

    Sign m_sign;
    Message m_message;
};

// The field a box stands for: the name it was given (a label's colon dropped), else its label's text (the
// label whose buddy it is, else the label just before it in its layout), else its objectName.
QString fieldNameOf(const QWidget* box) {
    const auto bare = [](QString t) {
        t.remove(QLatin1Char('&'));
        t = t.trimmed();
        while (t.endsWith(QStringLiteral("：")) || t.endsWith(QLatin1Char(':')))
            t.chop(1);
        return t.trimmed();
    };
    if (const QString given = bare(box->property(kNumberField).toString()); !given.isEmpty()) return given;
    if (const QString given = bare(box->property(kFieldName).toString()); !given.isEmpty()) return given;
    if (QWidget* parent = box->parentWidget()) {
        for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->buddy() == box) return bare(l->text());
        if (QLayout* layout = parent->layout()) {
            QList<QLayout*> open{layout};
            while (!open.isEmpty()) {
                QLayout* l = open.takeFirst();
                for (int i = 0; i < l->count(); ++i) {
                    if (QLayout* inner = l->itemAt(i)->layout()) open << inner;
                    if (l->itemAt(i)->widget() != box) continue;
                    const int at = l->indexOf(box);
                    auto* grid = qobject_cast<QGridLayout*>(l);
                    QLabel* label = nullptr;
                    if (grid) {
                        int row = 0, col = 0, rs = 0, cs = 0;
                        grid->getItemPosition(at, &row, &col, &rs, &cs);
                        if (QLayoutItem* left = col > 0 ? grid->itemAtPosition(row, col - 1) : nullptr)
                            label = qobject_cast<QLabel*>(left->widget());
                    } else if (at > 0) {
                        label = qobject_cast<QLabel*>(l->itemAt(at - 1)->widget());
                    }
                    if (label && !bare(label->text()).isEmpty()) return bare(label->text());
                }
            }
        }
    }
    return box->objectName();
}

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

// A date picker takes what is typed into it as one whole date, read by the program's date rule
// ("2014-3-1", "2014/03/01", "20140301"), never section by section (which keeps parts of the date
// it held); a text that is no date is refused when it is left, naming the field.
class TypedDate : public QObject {
public:
    TypedDate(QDateEdit* edit, std::function<void()> taken)
        : QObject(edit), m_edit(edit), m_taken(std::move(taken)) {}

    // Takes what was typed: true when nothing was or it is a date (now the picker's); otherwise
    // the message, the picker's earlier date back, and false.
    bool take() {
        if (!m_typing) return true;
        m_typing = false;
        const std::optional<QDate> day = DateUtil::parseDate(m_typed);
        if (day && *day >= m_edit->minimumDate() && *day <= m_edit->maximumDate()) {
            m_edit->setDate(*day);
            if (m_taken) m_taken();
            return true;
        }
        m_edit->setDate(m_before);
        Prompt::information(dateMessageFor(m_edit));
        m_edit->setFocus(Qt::OtherFocusReason);
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Its calendar opening or a message box is no leaving.
        if (e->type() == QEvent::FocusOut) {
            if (leftByUser(e)) take();
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (isEnter(key)) return !take();
        if (m_typing && key->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            show();
            return true;
        }
        if (m_typing && key->key() == Qt::Key_Escape) {
            m_typing = false;
            m_edit->setDate(m_before);
            return true;
        }
        const QString text = Num::halfWidth(key->text());
        const bool typesText = !text.isEmpty() && !text.at(0).isNonCharacter() &&
                               text.at(0).category() != QChar::Other_Control &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!typesText) {
            // An arrow or a shortcut works on the date as typed so far.
            if (m_typing && key->key() != Qt::Key_Shift) take();
            return false;
        }
        if (!m_typing) {
            m_typing = true;
            m_before = m_edit->date();
            m_typed.clear();
        }
        m_typed += text;
        show();
        return true;
    }

private:
    void show() {
        if (auto* line = m_edit->findChild<QLineEdit*>()) {
            const QSignalBlocker quiet(line);
            line->setText(m_typed);
            line->setCursorPosition(int(m_typed.size()));
        }
    }

    QDateEdit* m_edit;
    std::function<void()> m_taken;
    QString m_typed;
    QDate m_before;
    bool m_typing = false;
};

// The date message naming its box, the focus back in the box with its text selected.
void refuseDate(QLineEdit* box) {
    Prompt::information(dateMessageFor(box));
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

// A date box showing a whole date takes a date typed at its end in place of it, never after it;
// left holding a text that is no day ("2026-02-30"), it refuses it at once.
class DateBox : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* box = static_cast<QLineEdit*>(watched);
        if (e->type() == QEvent::FocusOut) {
            // A button taking the focus runs its own step (a save checks the date, 退出 leaves it);
            // a tick or a choice is only another box.
            QWidget* next = QApplication::focusWidget();
            const bool toButton = qobject_cast<QPushButton*>(next) || qobject_cast<QToolButton*>(next);
            const QString text = box->text().trimmed();
            if (leftByUser(e) && !toButton && !box->isReadOnly() && !text.isEmpty() &&
                !DateUtil::isDate(text))
                refuseDate(box);
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(e)->text();
        if (text.isEmpty() || !text.at(0).isPrint() || box->hasSelectedText() || box->isReadOnly())
            return false;
        // Only a date shown whole ("yyyy-MM-dd"): "2015-06-3" is still being typed.
        static const QRegularExpression shown(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        if (box->cursorPosition() == box->text().size() && shown.match(box->text()).hasMatch() &&
            DateUtil::isDate(box->text()))
            box->clear();
        return false;
    }
};

} // namespace

QLocale calendarLocale() {
    return QLocale(QLocale::Chinese, QLocale::China);
}

void typedDates(QDateEdit* edit, std::function<void()> taken) {
    if (!edit) return;
    edit->installEventFilter(new TypedDate(edit, std::move(taken)));
    edit->setLocale(calendarLocale());
    if (edit->calendarWidget()) edit->calendarWidget()->setLocale(calendarLocale());
}

bool takeTypedDate(QDateEdit* edit) {
    if (!edit) return true;
    for (QObject* o : edit->children())
        if (auto* t = dynamic_cast<TypedDate*>(o)) return t->take();
    return true;
}

bool checkTypedDates(QWidget* form) {
    if (!form) return true;
    for (QDateEdit* d : form->findChildren<QDateEdit*>())
        if (!takeTypedDate(d)) return false;
    return true;
}

void dateBox(QLineEdit* box) {
    // Once for each box, whichever framework gives it its role.
    if (!box) return;
    for (QObject* o : box->children())
        if (dynamic_cast<DateBox*>(o)) return;
    box->installEventFilter(new DateBox(box));
}

void setFieldName(QWidget* box, const QString& name) {
    if (box) box->setProperty(kFieldName, name);
}

QString numberMessage(Message m) {
    return m == Message::Exclaim ? QStringLiteral("必须为数字!") : QStringLiteral("必须为数字");
}

QString dateMessage() {
    return QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。");
}

QString dateMessageFor(const QWidget* box) {
    const QString field = box ? fieldNameOf(box).trimmed() : QString();
    return field.isEmpty() ? dateMessage() : field + QStringLiteral("：") + dateMessage();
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

void NumKeyOnly(QWidget* box, Sign sign, Message message, const QString& field) {
    if (!box) return;
    box->installEventFilter(new NumKeys(box, sign, message));
    // Judged at a save by what it holds, whatever way the text came in.
    box->setProperty(kNumberField, field.isEmpty() ? QStringLiteral(" ") : field);
}

bool isNumberBox(const QWidget* box) {
    return box && box->property(kNumberField).isValid();
}

bool NumberCheck(QWidget* box) {
    QLineEdit* line = textLineOf(box);
    if (!line) return true;
    const std::optional<QString> number = Num::plainNumber(line->text());
    if (number) {
        // "１２３" is stored as the 123 it reads.
        if (*number != line->text().trimmed()) line->setText(*number);
        return true;
    }
    Prompt::information(Num::notNumberMessage(fieldNameOf(box).trimmed(), line->text().trimmed()));
    box->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    return false;
}

bool checkNumbers(QWidget* form) {
    if (!form) return true;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // A grid's editors are judged as they write their cell.
        if (!isNumberBox(w) || qobject_cast<FlexGrid*>(w->parentWidget())) continue;
        if (!NumberCheck(w)) return false;
    }
    return true;
}

void moneyBox(QLineEdit* box) {
    if (!box) return;
    const auto showToTheCent = [box] {
        if (const QString shown = Num::moneyShown(box->text()); shown != box->text()) box->setText(shown);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, [box, showToTheCent] {
        // A typed text leaves the box modified; a text the form set does not.
        if (!box->isModified()) showToTheCent();
    });
    // A typed amount is taken to the cent when the box is left, as its save stores it.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, showToTheCent] {
        if (!box->isReadOnly() && Num::isNumber(box->text())) showToTheCent();
    });
    showToTheCent();
}

bool DateTextCheck(const QString& text) {
    if (DateUtil::isDate(text.trimmed())) return true;
    Prompt::information(dateMessage());
    return false;
}

bool DateTextCheck(QLineEdit* box) {
    if (!box) return false;
    if (DateUtil::isDate(box->text().trimmed())) return true;
    refuseDate(box);
    return false;
}

namespace {

// Swallows an Escape that would close the dialog while one of its boxes holds text. A list or an
// editor that is open takes its Escape before the dialog sees it.
class EscapeKeepsTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        const auto* dialog = static_cast<QWidget*>(watched);
        const auto boxes = dialog->findChildren<QLineEdit*>();
        const bool typed = std::any_of(boxes.cbegin(), boxes.cend(),
                                       [](const QLineEdit* box) { return !box->text().trimmed().isEmpty(); });
        const auto lists = dialog->findChildren<QComboBox*>();
        const bool picked = std::any_of(lists.cbegin(), lists.cend(), [](const QComboBox* list) {
            return !list->isEditable() && !list->currentText().trimmed().isEmpty();
        });
        return typed || picked;
    }
};

} // namespace

namespace {

// The text a box was proposed, selected whole while the box holds it.
constexpr char kProposal[] = "corvaneProposal";

// The boxes that keep a whole selection are marked; one filter on the application watches them
// all. A filter on the box itself, installed while the box's focus is being delivered (a form
// proposing as its box is entered), would make Qt hand that event to the form's filter again.
constexpr char kKeepsWhole[] = "corvaneKeepsWhole";
constexpr char kClicked[] = "corvaneClickedSinceFocus"; // on the line: a press came since the focus did

class WholeSelection : public QObject {
public:
    static void watch() {
        static WholeSelection* filter = [] {
            auto* f = new WholeSelection(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        Q_UNUSED(filter);
    }

protected:
    explicit WholeSelection(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::FocusIn && type != QEvent::Show && type != QEvent::MouseButtonPress) return false;
        if (!watched->property(kKeepsWhole).toBool()) return false;
        QLineEdit* line = textLineOf(watched);
        if (!line) return false;
        switch (type) {
        case QEvent::FocusIn: {
            line->setProperty(kClicked, false);
            const QVariant proposal = line->property(kProposal);
            if (proposal.isValid() && !line->text().isEmpty() && line->text() == proposal.toString())
                line->selectAll();
            return false;
        }
        case QEvent::Show:
            line->setProperty(kClicked, false); // an editor opened again over another cell
            return false;
        default: {
            const auto* me = static_cast<QMouseEvent*>(e);
            const bool first = !line->property(kClicked).toBool();
            line->setProperty(kClicked, true);
            const bool whole = !line->text().isEmpty() && line->selectedText() == line->text();
            return first && whole && me->button() == Qt::LeftButton && me->modifiers() == Qt::NoModifier;
        }
        }
    }
};

} // namespace

void keepWholeSelection(QWidget* box) {
    QLineEdit* line = textLineOf(box);
    if (!line) return;
    WholeSelection::watch();
    box->setProperty(kKeepsWhole, true);
    line->setProperty(kKeepsWhole, true);
}

void propose(QLineEdit* box, const QString& text) {
    if (!box) return;
    keepWholeSelection(box);
    box->setText(text);
    // As the box shows it: a money box puts it to the cent.
    box->setProperty(kProposal, box->text());
    if (box->hasFocus()) box->selectAll();
}

void escapeKeepsTyping(QDialog* dialog) {
    if (dialog) dialog->installEventFilter(new EscapeKeepsTyping(dialog));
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
