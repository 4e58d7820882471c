#pragma once

#include "documents/FormParts.h"

#include <QHash>
#include <array>

class ContractDateBox;
class ContractDealTab;
class ContractSettleTab;
class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// 分包合同管理: the subcontracts in one window. On the left the function tree and the list of
// contracts (a chosen one is loaded into every tab); on the right eight tabs: parties, claim
// items, contracts (each saved contract gets its Word document), variations, claims, rewards,
// payments and the settlement. The main window shows the tabs the user's tab rights allow.
class ContractForm : public EntryDialog {
    Q_OBJECT
public:
    explicit ContractForm(QWidget* parent = nullptr);

    // HtEditMode, shared by the tabs: 0 nothing (also while a delete waits for its answer),
    // 1 adding, 2 a saved record shown.
    int editMode() const;
    QTabWidget* tabs() const { return m_tabs; }

    // The contract list refilled, every contract (LoadHtList).
    void loadList();
    // The contract of the list's current row into every tab (LoadHtData).
    void loadContract();

private:
    void buildListPane(QWidget* pane);
    QWidget* buildParties();
    QWidget* buildItems();
    QWidget* buildContract();
    void resetForm();
    void resetParties();
    void resetItems();
    void resetContract();
    void partiesClick(int b);
    void itemsClick(int b);
    void contractClick(int b);
    void pickParty(int row);
    void pickItem(int row);
    void addParty();
    void addItem();
    void saveParty();
    void saveItem();
    void saveContract();
    void loadSite();
    void loadParty(bool partyA);
    bool makeDocument();
    void openDocument();
    void nodeClicked(QTreeWidgetItem* item);
    // Every change of mode starts from what is stored: nothing typed yet.
    void enterMode(int mode);
    void setMode(int mode);

    QWidget* w(const QString& name) const { return m_controls.value(name); }
    QLineEdit* line(const QString& name) const;
    QComboBox* combo(const QString& name) const;

    UnsavedWork* m_work = nullptr;
    bool m_loading = false;
    bool m_limitKnown = false; // the party's 付款限额 was read by the search
    QHash<QString, QWidget*> m_controls;
    QTreeWidget* m_tree = nullptr;
    FlexGrid* m_list = nullptr;
    QTabWidget* m_tabs = nullptr;
    FlexGrid* m_parties = nullptr;
    FlexGrid* m_items = nullptr;
    QToolBar* m_partyBar = nullptr;
    QToolBar* m_itemBar = nullptr;
    QToolBar* m_contractBar = nullptr;
    std::array<ContractDateBox*, 3> m_dtp{};
    QLabel* m_contractLabel = nullptr;
    QPushButton* m_notice = nullptr;
    std::array<ContractDealTab*, 4> m_deals{};
    ContractSettleTab* m_settle = nullptr;
};
