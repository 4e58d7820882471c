/*
 * Sends keys, pastes, input method text and focus events to real Qt widgets and checks what the
 * functions of InputFilters make of them. Most tests build a small form, attach one filter to it,
 * send the events and then compare the text, the date, the focus or the palette. A TestEnv made at
 * the head of a test records the prompts, so a refusal is checked by its wording as well as by
 * what the box holds afterwards. Tests of keyboard focus first wait for their window to become
 * active, because a widget in an inactive window does not report the focus. The tables in the
 * _data slots hold the input beside the expected outcome.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include "common/InputFilters.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace InputFilters;

// QTest::addColumn and QFETCH pass these enums through QVariant, which needs them known as
// metatypes. The macro has to stand at global scope, outside any namespace, and before the first
// use in a table.
Q_DECLARE_METATYPE(InputFilters::Sign)
Q_DECLARE_METATYPE(InputFilters::Message)

namespace {

// Types each character as a key that types it (QTest::keyClicks takes ASCII only).
void typeChars(QWidget* w, const QString& text) {
    // sendEvent() delivers at once and does not take ownership, so the events can live on the
    // stack and the box has handled one character before the next is sent.
    for (const QChar c : text) {
        // The key code is 0 and the character travels in the event's text alone, so a filter that
        // looked at key codes would not see these characters. That is how full-width digits can be
        // typed here.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// An entry form: boxes in tab order, one hidden and one disabled box among them, a note
// box that takes new lines, and a button.
struct EntryForm {
    // Declared first because the members below take it as parent while they are initialised. As
    // their parent it also deletes them, so the raw pointers need no delete.
    QDialog form;
    QLineEdit* a = new QLineEdit(&form);
    QLineEdit* hidden = new QLineEdit(&form);
    QComboBox* b = new QComboBox(&form);
    QLineEdit* disabled = new QLineEdit(&form);
    QTextEdit* note = new QTextEdit(&form);
    QPushButton* ok = new QPushButton(QStringLiteral("确定"), &form);

    // The filter is put on the form after the boxes exist and have their states, and before the
    // form is shown. The window is only asked to become active here; a test still has to wait
    // until it is.
    EntryForm() {
        auto* lay = new QVBoxLayout(&form);
        // The list type is spelled out because the pointers have different types and could not be
        // deduced to one. The order is that of creation, which is also Qt's default tab order, so
        // the layout and the focus chain agree.
        for (QWidget* w : std::initializer_list<QWidget*>{a, hidden, b, disabled, note, ok})
            lay->addWidget(w);
        // An editable combo box gets an inner line edit whose focus proxy is the combo box, so
        // hasFocus() is asked of the box itself in the tests.
        b->setEditable(true);
        hidden->hide();
        disabled->setEnabled(false);
        enterAsTab(&form);
        form.show();
        QApplication::setActiveWindow(&form);
    }
};

} // namespace

class TstInput : public QObject {
    Q_OBJECT

private slots:
    // Walks the form from top to bottom with Enter. Both the main Return key and the keypad Enter
    // key have to move on, and each move also jumps over a box that cannot take the focus.
    void enterMovesLikeTab() {
        TestEnv env;
        EntryForm f;
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        // Counts the button's clicks, so that an Enter which merely left the focus on the button
        // without pressing it would show up as 0.
        QSignalSpy pressed(f.ok, &QPushButton::clicked);
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key_Return);
        QVERIFY(f.b->hasFocus()); // the hidden box is skipped
        QTest::keyClick(f.b, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(f.note->hasFocus()); // the disabled box is skipped

        // A multi-line box keeps its new lines.
        QTest::keyClicks(f.note, QStringLiteral("a"));
        QTest::keyClick(f.note, Qt::Key_Return);
        QVERIFY(f.note->hasFocus());
        // The new line proves that Enter reached the text box; the focus alone would also stay if
        // the key had been swallowed.
        QCOMPARE(f.note->toPlainText(), QStringLiteral("a\n"));

        // A button keeps its own Enter.
        f.ok->setFocus();
        QTest::keyClick(f.ok, Qt::Key_Return);
        QCOMPARE(pressed.size(), 1);
        QVERIFY(f.ok->hasFocus());

        // Shift+Enter is no Tab.
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(f.a->hasFocus());
        QVERIFY(env.prompts.shown.isEmpty());
    }

    // An editable combo box keeps the text it shows on Enter, also one made after the form was
    // set up, entered by Tab with its text selected after a choice from its list.
    void enterKeepsComboText() {
        // The two listed names share a beginning, so a completion or a fall back to the chosen row
        // would show as the longer name in place of the shorter one.
        TestEnv env;
        EntryForm f;
        auto* late = new QComboBox(&f.form);
        late->setEditable(true);
        late->addItems({QStringLiteral("水泥"), QStringLiteral("水泥砂浆")});
        f.form.layout()->addWidget(late);
        // Without this the box made last would stand at the end of the tab chain, and the Tab from
        // the first box would not land on it.
        QWidget::setTabOrder(f.a, late);
        // A child made after its form is on screen is not shown along with it, and Tab passes over
        // a box that is not visible.
        late->show();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        late->setCurrentIndex(1);
        // Changes the text but not the current index, so the box now shows the name of row 0 while
        // row 1 is still the chosen one. Enter must go by the text.
        late->setEditText(QStringLiteral("水泥"));
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), late);
        QTest::keyClick(late, Qt::Key_Return);
        QCOMPARE(late->currentText(), QStringLiteral("水泥"));
        QVERIFY(!late->hasFocus());

        // A name typed that begins a listed one stays as typed.
        late->addItem(QStringLiteral("PVC管"));
        late->setEditText(QString());
        late->setFocus();
        // Typing "PV" lets the box's completer offer the rest of "PVC管"; Enter has to keep the two
        // typed letters and not accept the offer.
        QTest::keyClicks(late, QStringLiteral("PV"));
        QTest::keyClick(late, Qt::Key_Return);
        QCOMPARE(late->currentText(), QStringLiteral("PV"));
    }

    // Tab runs through a grid layout row by row, left to right, nested layouts in place, then
    // through the widgets given after it, whatever order they were made in.
    void tabInReadingOrderFollowsTheLayout() {
        // The creation order, the order of adding to the grid and the reading order all differ
        // here, so only an order taken from the cells gives the expected list.
        QWidget form;
        auto* grid = new QGridLayout(&form);
        QLineEdit* boxes[5];
        // Made from 4 down to 0, so the default tab order is the reverse of the wanted one and a
        // call that did nothing would fail.
        for (int i = 4; i >= 0; --i) {
            boxes[i] = new QLineEdit(&form);
            boxes[i]->setObjectName(QString::number(i));
        }
        auto* label = new QLabel(QStringLiteral("名称"), &form);
        auto* row = new QHBoxLayout;
        // These two boxes share cell (1, 0) through the nested row, so they come before box 4 in
        // cell (1, 1) although the grid does not hold them directly.
        row->addWidget(boxes[2]);
        row->addWidget(boxes[3]);
        grid->addWidget(boxes[4], 1, 1);
        grid->addWidget(label, 0, 0);
        grid->addLayout(row, 1, 0);
        grid->addWidget(boxes[1], 0, 2);
        grid->addWidget(boxes[0], 0, 1);
        auto* ok = new QPushButton(QStringLiteral("确定"), &form);
        grid->addWidget(ok, 2, 0);
        auto* after = new QLineEdit(&form);
        after->setObjectName(QStringLiteral("after"));
        tabInReadingOrder(grid, {after});
        QStringList order;
        // The focus chain is a ring without an end, so the walk stops after seven names: five
        // boxes, the button and the box given after the grid. The label and the form are walked
        // over too, but take no Tab and are left out.
        for (QWidget* w = boxes[0]; w && order.size() < 7; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) order << (w == ok ? QStringLiteral("ok") : w->objectName());
        QCOMPARE(order, (QStringList{"0", "1", "2", "3", "4", "ok", "after"}));
    }

    // The column "refused" counts the characters turned away, and "kept" is what the box holds
    // after the others went in one by one.
    void numKeys_data() {
        QTest::addColumn<InputFilters::Sign>("sign");
        QTest::addColumn<InputFilters::Message>("message");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("refused");
        // 1, 2, the point and 5 go in, the second point is refused, and 3 still goes in behind:
        // "12.53" with one refusal.
        QTest::newRow("digits and one point") << Sign::Refused << Message::Plain << "12.5.3"
                                              << "12.53" << 1;
        QTest::newRow("minus refused") << Sign::Refused << Message::Plain << "-3"
                                       << "3" << 1;
        // The first minus stands at the front and is kept; the second would follow the 3 and is
        // refused, which leaves "-31".
        QTest::newRow("minus allowed in front only") << Sign::Allowed << Message::Plain << "-3-1"
                                                     << "-31" << 1;
        // Both the e and the minus behind the 1 are refused, so 19 is left with two refusals.
        // Typing is judged character by character, whereas the same text pasted is refused whole.
        QTest::newRow("an exponent") << Sign::Allowed << Message::Plain << "1e-9"
                                     << "19" << 2;
        // Full-width digits and the full-width point are turned into their ASCII forms without a
        // prompt, so the box ends up with text that reads as a number.
        QTest::newRow("full-width digits") << Sign::Refused << Message::Plain << "１２３．５"
                                           << "123.5" << 0;
        // The blank counts as a refused character like the two letters, hence three refusals.
        QTest::newRow("letters, plain") << Sign::Allowed << Message::Plain << "1a b2"
                                        << "12" << 3;
        QTest::newRow("letters, exclaim") << Sign::Refused << Message::Exclaim << "x9"
                                          << "9" << 1;
    }
    void numKeys() {
        QFETCH(InputFilters::Sign, sign);
        QFETCH(InputFilters::Message, message);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, refused);
        TestEnv env;
        QLineEdit box;
        NumKeyOnly(&box, sign, message);
        // The events go straight to the box, so it needs neither to be shown nor to have the
        // focus.
        typeChars(&box, typed);
        QCOMPARE(box.text(), kept);
        // One prompt for each refused character, no more and no fewer; the loop below then checks
        // that they all read alike.
        QCOMPARE(env.prompts.shown.size(), refused);
        const QString expected =
            message == Message::Exclaim ? QStringLiteral("必须为数字!") : QStringLiteral("必须为数字");
        for (const auto& r : env.prompts.shown) {
            QCOMPARE(r.text, expected);
            QCOMPARE(r.title, QStringLiteral("砚澄提示"));
            QCOMPARE(r.kind, Prompt::Kind::Message); // no icon
        }
    }

    void numKeysLeaveEditingKeysAlone() {
        TestEnv env;
        QLineEdit box;
        NumKeyOnly(&box, Sign::Refused, Message::Plain);
        // "123" loses its last digit to Backspace, Left puts the cursor between 1 and 2, and
        // Delete takes the 2. Only "1" is left, and Enter does not change it.
        QTest::keyClicks(&box, QStringLiteral("123"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.text(), QStringLiteral("1"));
        // Text from an input method is judged the same way.
        QInputMethodEvent chinese(QString(), {});
        // Text from an input method arrives as a commit string in its own kind of event and not as
        // a key press, so a filter on key presses alone would let it in.
        chinese.setCommitString(QStringLiteral("五"));
        QApplication::sendEvent(&box, &chinese);
        QCOMPARE(box.text(), QStringLiteral("1"));
        // One prompt over the whole test: the character from the input method raised it, and the
        // editing keys before it raised none.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("必须为数字")});
    }

    // A paste goes through the same judge as typing: into the text the box would hold.
    void pastedNumbers_data() {
        // A paste is taken or refused as a whole. The column "before" is there because the same
        // clip can be good in an empty box and bad behind other text.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("refused");
        // Nothing of the clip is kept. Dropping just the comma would leave 1000, a number the user
        // may not have meant.
        QTest::newRow("thousands separator") << ""
                                             << "1,000"
                                             << "" << true;
        QTest::newRow("full-width digits") << ""
                                           << "１２３"
                                           << "123" << false;
        QTest::newRow("NaN") << ""
                             << "NaN"
                             << "" << true;
        QTest::newRow("exponent") << ""
                                  << "1e-9"
                                  << "" << true;
        QTest::newRow("blanks around") << ""
                                       << " 12.5 "
                                       << "12.5" << false;
        // The clip ".5" would do alone, but at the end of "1.5" it gives "1.5.5", so the box keeps
        // what it had.
        QTest::newRow("a second point") << "1.5"
                                        << ".5"
                                        << "1.5" << true;
        // The box allows a sign, yet "15-2" is no number: the sign may stand only in front of the
        // whole text.
        QTest::newRow("a sign after digits") << "15"
                                             << "-2"
                                             << "15" << true;
    }
    void pastedNumbers() {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(bool, refused);
        TestEnv env;
        QLineEdit box;
        NumKeyOnly(&box, Sign::Allowed, Message::Exclaim);
        // setText() leaves the cursor at the end, so the paste that follows is added behind this
        // text.
        box.setText(before);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), kept);
        QCOMPARE(env.prompts.texts(), refused ? QStringList{QStringLiteral("必须为数字!")} : QStringList{});
    }

    // At a save a number box holds a plain number or nothing, whatever way its text came in; the
    // refusal names the field by its label.
    void numberCheckAtSave_data() {
        // In the refused rows "kept" is not compared and stays empty; the test looks at the prompt
        // instead.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << " 12.50 " << false << "12.50";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("full-width") << "１２３" << false << "123";
        // Leading zeros are taken off as text and the digits behind the point stay as they are, so
        // "04047.059" becomes "4047.059".
        QTest::newRow("typed after a 0") << "04047.059" << false << "4047.059";
        // The zeros go from behind the sign and the sign stays. The box below is set to refuse a
        // typed minus, so this row also shows that the check at save does not hold to that
        // setting.
        QTest::newRow("zeros before a sign's digits") << "-007" << false << "-7";
        // The zero directly before the point is kept, and so is the last zero: the text is not
        // rebuilt from a numeric value.
        QTest::newRow("a zero before the point") << "0.50" << false << "0.50";
        // One zero has to remain, otherwise a box holding 0 would turn into an empty one.
        QTest::newRow("zero alone") << "000" << false << "0";
        QTest::newRow("thousands") << "1,000" << true << "";
        QTest::newRow("NaN") << "NaN" << true << "";
        QTest::newRow("exponent") << "1e-9" << true << "";
        QTest::newRow("unit") << "12吨" << true << "";
    }
    void numberCheckAtSave() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QString, kept);
        TestEnv env;
        QWidget form;
        auto* grid = new QGridLayout(&form);
        // The label is no buddy of the box and merely stands in the cell to its left. Its colon
        // does not appear in the prompt expected below.
        grid->addWidget(new QLabel(QStringLiteral("单价："), &form), 0, 0);
        auto* box = new QLineEdit(&form);
        grid->addWidget(box, 0, 1);
        NumKeyOnly(box, Sign::Refused, Message::Plain);
        // Text set by the program does not pass through the key filter, so the box can hold text
        // that could not be typed, and the check at save has to judge it.
        box->setText(text);
        QCOMPARE(checkNumbers(&form), !refused);
        if (refused) {
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("单价“%1”不是数字").arg(text)});
        } else {
            // Compared without outer blanks, so the row " 12.50 " does not settle whether the
            // check takes them out of the box.
            QCOMPARE(box->text().trimmed(), kept);
            QVERIFY(env.prompts.shown.isEmpty());
        }
    }

    // A date typed into a picker is taken whole by the date rule, or refused naming the field and
    // the picker keeps the date it had.
    void typedDateIntoAPicker_data() {
        // An invalid QDate() marks the rows that must be refused; the test derives the expected
        // result, the date and the prompt from it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dashes") << "2026-12-03" << QDate(2026, 12, 3);
        QTest::newRow("single digits") << "2014-3-1" << QDate(2014, 3, 1);
        QTest::newRow("slashes") << "2014/03/01" << QDate(2014, 3, 1);
        QTest::newRow("digits only") << "20140301" << QDate(2014, 3, 1);
        QTest::newRow("full-width") << "２０１４－３－１" << QDate(2014, 3, 1);
        QTest::newRow("no month 13") << "2026-13-01" << QDate();
        // Month and day without a year are refused and not completed from the year the picker
        // shows.
        QTest::newRow("a part of a date") << "12-03" << QDate();
        QTest::newRow("eight digits, no month 13") << "20261301" << QDate();
    }
    void typedDateIntoAPicker() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        TestEnv env;
        QWidget form;
        auto* row = new QHBoxLayout(&form);
        row->addWidget(new QLabel(QStringLiteral("进场日期："), &form));
        // This start date differs from the dates in the table, so finding it again after a refusal
        // proves that the old date was kept.
        auto* picker = new QDateEdit(QDate(2026, 7, 12), &form);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Without the popup calendarWidget() returns null, so this has to come before the
        // calendar's language is checked.
        picker->setCalendarPopup(true);
        row->addWidget(picker);
        typedDates(picker);
        QCOMPARE(picker->calendarWidget()->locale().language(), QLocale::Chinese);
        form.show();
        picker->setFocus();
        // The picker still has the focus and no Enter follows, so the typed text is still pending
        // when the check below is called.
        typeChars(picker, typed);
        // A save by the toolbar takes it as leaving or Enter would.
        QCOMPARE(checkTypedDates(&form), date.isValid());
        QCOMPARE(picker->date(), date.isValid() ? date : QDate(2026, 7, 12));
        // A refusal gives one prompt: the label with its colon, then the text of dateMessage().
        // The number check drops the colon.
        QCOMPARE(env.prompts.texts(),
                 date.isValid() ? QStringList{} : QStringList{QStringLiteral("进场日期：") + dateMessage()});
        // Enter takes a second typing too.
        env.prompts.clear();
        // Follows a refused first typing as well as an accepted one, so an earlier refusal must
        // not leave the picker unable to take a new date.
        QTest::keyClicks(picker, QStringLiteral("2015-1-2"));
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(picker->date(), QDate(2015, 1, 2));
    }

    // A date typed at the end of a date box that shows a whole date replaces it.
    void dateTypedAtTheEndReplacesTheDate() {
        TestEnv env;
        QLineEdit box;
        dateBox(&box);
        box.setText(QStringLiteral("2026-12-17"));
        // Position 10 is the end of the ten characters of "2026-12-17".
        box.setCursorPosition(10);
        // The first digit has to clear the old date and the other nine have to be added behind it;
        // clearing at every key would leave just the last digit.
        QTest::keyClicks(&box, QStringLiteral("2026-12-01"));
        QCOMPARE(box.text(), QStringLiteral("2026-12-01"));
        // Typed into the middle, it is the user's own editing.
        box.setCursorPosition(9);
        // The cursor stands between the 0 and the 1 of the day. Backspace takes the 0, leaving
        // "2026-12-1", and the 2 goes in before the 1: the 21st, with the rest of the date
        // untouched.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, QStringLiteral("2"));
        QCOMPARE(box.text(), QStringLiteral("2026-12-21"));
    }

    void dateTextCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("short form") << "2014-03-05" << true;
        // Outer blanks and single digits pass, but the text is not rewritten; the last line of the
        // test expects it back exactly as set.
        QTest::newRow("single digits") << " 2014-3-5 " << true;
        QTest::newRow("slashes") << "2014/3/5" << true;
        QTest::newRow("13th month") << "2014-13-01" << false;
        QTest::newRow("30 February") << "2014-02-30" << false;
        // An empty box fails here, while the number check at save accepts one.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("words") << "昨天" << false;
        QTest::newRow("eight digits") << "20140305" << true;
        QTest::newRow("eight digits, 13th month") << "20141301" << false;
    }
    void dateTextCheck() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        TestEnv env;
        QWidget form;
        // Declared after the form and so destroyed before it. Each takes itself off its parent,
        // and the form does not try to delete an object on the stack.
        QLineEdit other(&form), box(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The focus starts in the other box, so that finding it in the checked box afterwards is
        // the doing of DateTextCheck().
        other.setFocus();
        box.setText(text);
        QCOMPARE(DateTextCheck(&box), valid);
        if (valid) {
            QVERIFY(env.prompts.shown.isEmpty());
            QVERIFY(other.hasFocus());
        } else {
            QCOMPARE(env.prompts.texts(),
                     QStringList{QStringLiteral("日期格式输入不正确，正确格式\n应为( ####-##-##)。")});
            // This refusal is of the Information kind, unlike the refusals of the number keys,
            // which are plain messages.
            QCOMPARE(env.prompts.shown.first().kind, Prompt::Kind::Information);
            QVERIFY(box.hasFocus());
        }
        QCOMPARE(box.text(), text); // nothing typed is lost
    }

    // The focus tests over every reason a focus event carries, entering and leaving: another
    // window, a message box or a list coming and going is no step of the user's; only Tab,
    // Backtab and the mouse move by hand; the program's setFocus() enters, but not by hand.
    void focusTests_data() {
        // "in" and "out" list the tests that say yes to a FocusIn and a FocusOut event with the
        // reason of the row, in the order the lambda below asks them.
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        const QString moved = QStringLiteral("user hand notFromList tabOrMouse");
        const QString stepped = QStringLiteral("user hand notFromList");
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << moved << "left tabOrMouse";
        QTest::newRow("tab") << int(Qt::TabFocusReason) << moved << "left tabOrMouse";
        QTest::newRow("backtab") << int(Qt::BacktabFocusReason) << moved << "left tabOrMouse";
        // A shortcut is a step by hand but neither Tab nor mouse, so it lacks the last word of the
        // rows above.
        QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << stepped << "left";
        QTest::newRow("menu bar") << int(Qt::MenuBarFocusReason) << stepped << "left";
        QTest::newRow("no reason") << int(Qt::NoFocusReason) << stepped << "left";
        // OtherFocusReason is what setFocus() sends when called without an argument.
        QTest::newRow("program") << int(Qt::OtherFocusReason) << "user notFromList"
                                 << "left";
        QTest::newRow("another window") << int(Qt::ActiveWindowFocusReason) << "notFromList"
                                        << "";
        QTest::newRow("list") << int(Qt::PopupFocusReason) << ""
                              << "";
    }
    void focusTests() {
        QFETCH(int, reason);
        QFETCH(QString, in);
        QFETCH(QString, out);
        // Joins the name of each test that says yes into one string. The whole string is compared,
        // so a yes too many fails just as a missing one does.
        const auto answers = [](const QEvent& e) {
            QStringList said;
            if (enteredByUser(&e)) said << QStringLiteral("user");
            if (enteredByHand(&e)) said << QStringLiteral("hand");
            if (enteredNotFromList(&e)) said << QStringLiteral("notFromList");
            if (leftByUser(&e)) said << QStringLiteral("left");
            if (movedByTabOrMouse(&e)) said << QStringLiteral("tabOrMouse");
            return said.join(QLatin1Char(' '));
        };
        QCOMPARE(answers(QFocusEvent(QEvent::FocusIn, Qt::FocusReason(reason))), in);
        QCOMPARE(answers(QFocusEvent(QEvent::FocusOut, Qt::FocusReason(reason))), out);
        // A plain QEvent carries no focus reason, so the tests have to look at the event type
        // before they read one; here none may say yes.
        QCOMPARE(answers(QEvent(QEvent::Show)), QString());
    }

    // Moves the focus between two boxes, first within the active window and then while another
    // window is in front, and expects the grey base on the focused box and white on the other.
    void focusColourFollowsTheFocus() {
        QWidget form;
        QLineEdit* a = new QLineEdit(&form);
        QComboBox* b = new QComboBox(&form);
        b->setEditable(true);
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(a);
        lay->addWidget(b);
        focusColourAll(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QColor grey(239, 239, 239);
        a->setFocus();
        QCOMPARE(a->palette().color(QPalette::Base), grey);
        b->setFocus();
        QCOMPARE(a->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(b->palette().color(QPalette::Base), grey);
        // The text area of an editable combo box is a line edit with a palette of its own, so the
        // colour has to reach it as well.
        QCOMPARE(b->lineEdit()->palette().color(QPalette::Base), grey);

        // The focus moved while a message box is up: the box left then gets no leaving of its
        // own, and still only the box with the focus is grey once the form is back.
        QWidget message;
        message.show();
        QApplication::setActiveWindow(&message);
        QVERIFY(QTest::qWaitForWindowActive(&message));
        // Losing the focus to another window does not take the colour away; the box is still the
        // one the form will return to.
        QCOMPARE(b->palette().color(QPalette::Base), grey);
        // In an inactive window this only sets which box gets the focus when the window is active
        // again, so no focus events go to the two boxes now.
        a->setFocus();
        message.hide();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The focus event that colours the box can come a little after the window is active, so
        // the comparison is repeated until it holds or times out.
        QTRY_COMPARE(a->palette().color(QPalette::Base), grey);
        QCOMPARE(b->palette().color(QPalette::Base), QColor(Qt::white));
    }
};

CORVANE_TEST(TstInput)
#include "tst_input.moc"
