#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SearchCondition;

// The small pieces the shared dialogs are built of.
namespace DialogWidgets {

// How much larger the widget's font is than the 9 pt the dialogs' sizes in twips were made
// for (never less than 1): those sizes grow by this factor, so that a column or a window
// holds as much text with a large desktop font.
double fontScale(const QWidget* w);
// A size in twips as pixels, grown by the font scale.
int scaledPixels(const QWidget* w, int twips);

// A push button that Enter never presses by default.
QPushButton* button(const QString& name, const QString& text, QWidget* parent);

// A named strip laying its widgets out in a row; a widget paired with a stretch of 1 takes
// the room left.
QWidget* strip(const QString& name, QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> widgets);

// The three buttons of a search panel, left to right, named and captioned as given
// (captions: the search button's own, then "重置", "退出").
struct SearchButtons {
    QPushButton* search;
    QPushButton* reset;
    QPushButton* quit;
    QHBoxLayout* row;
};
SearchButtons searchButtons(const QString& searchName, const QString& searchCaption, const QString& resetName,
                            const QString& quitName, QWidget* parent);

// Tab runs through the layout's widgets as they are laid out (row by row, nested layouts and
// panels in place), not in the order they were made.
void tabInLayoutOrder(QLayout* layout);

// The picture button beside a date box: the date picker, its pick into the box.
QToolButton* datePickButton(const QString& name, QLineEdit* box, QWidget* parent);

// The date range of a search: a box that is not empty must hold a date (else the date
// message, the focus in it, and false); it tests the column on or after / on or before it.
bool addDateRange(SearchCondition& c, const QString& column, QLineEdit* from, QLineEdit* to);

} // namespace DialogWidgets
