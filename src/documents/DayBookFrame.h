#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QDialog;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// The frame the cash form 现金管理 and the bank form 银行帐管理 share: the toolbar Toolbar1
// whose one button closes the form, the function tree Tree (root "bh", one item "bh0N" per tab)
// in a panel titled "功能选择区", and the tabs SSTab1 whose visibility the main window sets.
namespace DayBookFrame {

struct Frame {
    QTreeWidget* tree;
    QTabWidget* tabs;
    QVBoxLayout* panel; // the 功能选择区, where a list may go under the tree
};

// `items` are the tree texts of tabs 0, 1 …; a tree item selects its tab only while it is shown.
// Every button of Toolbar1 (`formButtons`, by caption) closes the form.
Frame build(QDialog* form, const QString& root, const QStringList& items, const QList<QWidget*>& pages,
            const QStringList& captions, const QStringList& formButtons = {QStringLiteral("退出")});

// Refills the box's list from `items` each time the user enters it; the text it shows stays.
void refillOnEntry(QComboBox* box, std::function<QStringList()> items);

// Every 工地名称 of the site table; the account numbers of 银行帐户.
QStringList siteNames();
QStringList accountNumbers();

} // namespace DayBookFrame
