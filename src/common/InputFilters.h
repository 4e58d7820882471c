#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

class QDateEdit;
class QDialog;
class QEvent;
class QLayout;
class QLineEdit;
class QWidget;

// The input behaviours of the entry forms, each installed in one line:
//
//   InputFilters::enterAsTab(this);                      // Enter moves on as Tab does
//   InputFilters::escapeKeepsForm(this);                 // Escape does not close the form
//   InputFilters::focusColourAll(this);                  // focused inputs turn light grey
//   InputFilters::NumKeyOnly(ui.Txt2, InputFilters::Sign::Refused, InputFilters::Message::Exclaim);
//   if (!InputFilters::DateTextCheck(ui.Txt1)) return;  // message, focus back, refuse the save
namespace InputFilters {

// Whether "-" passes a number box, and which of the two messages a refused key gets.
enum class Sign { Refused, Allowed };
enum class Message { Plain, Exclaim }; // "必须为数字" / "必须为数字!"

QString numberMessage(Message m);
// "日期格式输入不正确，正确格式" and "应为( ####-##-##)。" on two lines.
QString dateMessage();
// The date message naming its box ("<field>：" and the two lines), as every date refusal says it.
QString dateMessageFor(const QWidget* box);

// Enter (Return or the keypad's) moves the focus to the next input of the form's tab order,
// wherever it was not used by the focused widget itself: multi-line edits keep their new
// lines, a dialog's buttons are still pressed by Enter, grid editors write back. An editable
// combo box keeps the text it shows, and what is typed into it is not completed from its list.
void enterAsTab(QWidget* form);

// Escape never closes the form, so no typed work is lost to it: an open list, completion or
// line editor still takes its Escape and closes alone.
void escapeKeepsForm(QWidget* form);

// The focus tests every form makes of a focus event (any other event answers false):
// Whether the event is the user entering a widget: a focus-in that is not the focus coming back
// from a message box, another window or a list.
bool enteredByUser(const QEvent* e);
// enteredByUser, and not the program's own setFocus() either: the user's step into the widget.
bool enteredByHand(const QEvent* e);
// A focus-in that is not the widget's own list closing (another window coming back counts).
bool enteredNotFromList(const QEvent* e);
// Whether the event is the user leaving a widget: a focus-out that is not a message box,
// another window or a list taking the focus.
bool leftByUser(const QEvent* e);
// A focus-in or focus-out by Tab, Backtab or the mouse: the user moving the focus by hand.
bool movedByTabOrMouse(const QEvent* e);

// Runs `step` each time the user enters the widget (enteredByUser).
void onEnter(QWidget* w, std::function<void()> step);
// Runs `step` each time the user leaves the widget (leftByUser).
void onLeave(QWidget* w, std::function<void()> step);

// Tab (and so Enter) runs through the widgets of a layout as they stand, row by row and left to
// right (nested layouts and panels in place), not in the order they were made; then through
// `after`.
void tabInReadingOrder(QLayout* layout, const QList<QWidget*>& after = {});

// A number box: what is typed or pasted goes in only while the text stays the start of a number
// (digits, one ".", "-" in front when allowed; full-width digits go in as digits); anything else
// is dropped with the message. Keys that type nothing (arrows, Delete, shortcuts) are left alone.
// `field` names it in a refusal at a save; empty: its label's text.
void NumKeyOnly(QWidget* box, Sign sign, Message message, const QString& field = {});
// Whether NumKeyOnly made the widget a number box.
bool isNumberBox(const QWidget* box);
// True when the number box holds a plain number or nothing (a full-width one is put back as
// half-width digits); otherwise "<field>“<text>”不是数字", the focus back in the box, and false.
bool NumberCheck(QWidget* box);
// NumberCheck of every number box on the form (a grid's editors excepted): a save refuses the
// first that holds no number.
bool checkNumbers(QWidget* form);

// A box of an amount: a number the form writes into it (a proposal, a sum, a loaded record) shows
// to the cent with both places ("2900" -> "2900.00", "3236.825" -> "3236.83"); what the user types
// stays as typed while the box is being typed in, and shows to the cent once it is left.
void moneyBox(QLineEdit* box);

// True when the box's trimmed text is a date the program reads; otherwise the two-line
// message, the focus back in the box, and false.
bool DateTextCheck(QLineEdit* box);
// The same check of a text, with the message but without a box to return to.
bool DateTextCheck(const QString& text);

// The name refusals give a box or a grid's editor (a grid's column caption, a hand-made field).
void setFieldName(QWidget* box, const QString& name);

// A date picker that takes a typed date whole, read by the date rule ("2014-3-1", "2014/03/01",
// "20140301"), when it is left or Enter is pressed (`taken` told then); a text that is no date
// is refused naming the field ("<field>：" and the date message) and the picker keeps its date.
// Its calendar speaks Chinese.
void typedDates(QDateEdit* edit, std::function<void()> taken = {});
// Takes a date typed and not yet taken (a save by the toolbar leaves no picker); false when it
// was refused.
bool takeTypedDate(QDateEdit* edit);
// takeTypedDate of every date picker on the form.
bool checkTypedDates(QWidget* form);
// The calendars' language.
QLocale calendarLocale();
// A date box (a line edit): a date typed at the end of a whole date replaces it, never follows it.
void dateBox(QLineEdit* box);

// The first click into a box whose whole text is selected (an editor opened on its text, a
// proposal) keeps the whole text selected, so that what is typed replaces it; the clicks after it
// place the caret as usual. A line edit, or an editable combo box's line.
void keepWholeSelection(QWidget* box);
// Puts a value the form proposes into a box the clerk is expected to change: the whole proposal is
// selected whenever the box gets the focus while it holds it (by the mouse or the keyboard), so
// typing replaces it.
void propose(QLineEdit* box, const QString& text);

// Escape closes an open list or editor of the dialog, never the dialog while one of its boxes holds
// text (a condition typed or picked stays; its 退出 closes it). An empty dialog closes as before.
void escapeKeepsTyping(QDialog* dialog);

// Light grey (239, 239, 239) while the input has the focus, white when it leaves.
void focusColour(QWidget* input);
// focusColour on every line edit, combo box, spin or date box and text edit of the form
// (the grids' own editors excepted).
void focusColourAll(QWidget* form);

} // namespace InputFilters
