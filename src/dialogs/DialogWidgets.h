#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SearchCondition;

// The small pieces the shared dialogs are built of.
namespace DialogWidgets {

// A push button that Enter never presses by default.
QPushButton* button(const QString& name, const QString& text, QWidget* parent);

// A named strip laying its widgets out in a row; a widget paired with a stretch of 1 takes
// the room left.
QWidget* strip(const QString& name, QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> widgets);

// A criteria box "Cmb(index)" of a search: a drop-down list, where editable one whose typed
// text stays as typed (it is not completed from the list, so that "张三" beside a listed "张三丰"
// searches 张三).
QComboBox* criteriaBox(int index, bool editable, QWidget* parent);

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

// The picture button beside a date box: the date picker, its pick into the box.
QToolButton* datePickButton(const QString& name, QLineEdit* box, QWidget* parent);

// The date range of a search: a box that is not empty must hold a date (else the date
// message, the focus in it, and false); it tests the column on or after / on or before it.
bool addDateRange(SearchCondition& c, const QString& column, QLineEdit* from, QLineEdit* to);

} // namespace DialogWidgets
