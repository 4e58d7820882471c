/*
 * Builds a dialog frame out of a toolbar, a function tree and a tab widget, and ties the tree to
 * the tabs through a numbered tag kept in each item's user data. build makes the widgets, connects
 * them and hands back the pieces that a form goes on to fill. Beside it stand a combo box refill
 * driven by an event filter and two thin lookups of site names and account numbers.
 */
#include "documents/DayBookFrame.h"

#include "common/ComboBoxes.h"
#include "common/FormSize.h"
#include "common/InputFilters.h"
#include "core/db/Sql.h"
#include "core/documents/SiteLists.h"
#include "core/finance/BankStore.h"
#include "documents/FormParts.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace DayBookFrame {
namespace {

class EntryRefill : public QObject {
public:
    EntryRefill(QComboBox* box, std::function<QStringList()> items)
        : QObject(box), m_box(box), m_items(std::move(items)) {}

protected:
    // Returning false lets the event go on to the box, so the list is refilled before the box
    // handles the event itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (InputFilters::enteredNotFromList(e)) ComboBoxes::replaceItems(m_box, m_items());
        return false;
    }

private:
    QComboBox* m_box;
    std::function<QStringList()> m_items;
};

} // namespace

Frame build(QDialog* form, const QString& root, const QStringList& items, const QList<QWidget*>& pages,
            const QStringList& captions, const QStringList& formButtons) {
    QToolBar* top = FormParts::toolbar(form, QStringLiteral("Toolbar1"), formButtons, nullptr, {}, false);
    QObject::connect(top, &QToolBar::actionTriggered, form, &QDialog::reject);

    auto* panel = new QGroupBox(QStringLiteral("功能选择区"), form);
    auto* tree = new QTreeWidget(panel);
    tree->setObjectName(QStringLiteral("Tree"));
    tree->setHeaderHidden(true);
    auto* rootItem = new QTreeWidgetItem(tree, {root});
    rootItem->setData(0, Qt::UserRole, QStringLiteral("bh"));
    for (int i = 0; i < items.size(); ++i) {
        auto* it = new QTreeWidgetItem(rootItem, {items[i]});
        // Tags count from 1 and are padded to two digits: tab 0 gets bh01, tab 9 gets bh10.
        it->setData(0, Qt::UserRole, QStringLiteral("bh%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    tree->expandAll();
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(tree);

    auto* tabs = new QTabWidget(form);
    FormParts::treeListsVisibleTabs(tree, tabs);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    for (int i = 0; i < pages.size(); ++i)
        tabs->addTab(pages[i], captions.value(i));
    QObject::connect(tree, &QTreeWidget::itemClicked, tabs, [tabs](QTreeWidgetItem* it) {
        // Turns the tag back into a tab index: "bh03" gives 3, so tab 2. The root's bare "bh"
        // gives 0, so -1, and is turned away by the next check.
        const int tab = it->data(0, Qt::UserRole).toString().mid(2).toInt() - 1;
        if (tab < 0 || tab >= tabs->count() || !tabs->isTabVisible(tab)) return;
        // setCurrentIndex sends no signal for the tab that is already current, so it is emitted by
        // hand here.
        if (tabs->currentIndex() == tab)
            emit tabs->currentChanged(tab); // the tree shows a tab as a click on it does
        else
            tabs->setCurrentIndex(tab);
    });

    auto* splitter = new QSplitter(form);
    splitter->addWidget(panel);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(1, 1);
    auto* v = new QVBoxLayout(form);
    v->addWidget(top);
    v->addWidget(splitter, 1);
    InputFilters::enterAsTab(form);
    InputFilters::escapeKeepsForm(form);
    FormSize::fitOnScreen(form, QSize(1180, 720));
    return {tree, tabs, panelLayout};
}

void refillOnEntry(QComboBox* box, std::function<QStringList()> items) {
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new EntryRefill(box, std::move(items)));
}

QStringList siteNames() {
    return SiteLists::sites();
}

QStringList accountNumbers() {
    return BankStore::accountNumbers();
}

} // namespace DayBookFrame
