#pragma once

#include "documents/FieldList.h"
#include "documents/FormParts.h"

#include <QList>
#include <array>

class ContractDealTab;
class ContractItemTab;
class ContractPartyTab;
class ContractSettleTab;
class FlexGrid;
class MasterRegisterList;
class QAction;
class QLabel;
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
// The parties and the claim items are register lists, the contract a field list, all declared
// by column; the tabs keep one mode between them.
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
    QWidget* buildContract();
    void resetForm();
    void resetContract();
    void addContract();
    void removeContract();
    void saveContract();
    void loadSite();
    void loadParty(const QString& side);
    bool makeDocument();
    void openDocument();
    bool showDocument(const QString& path);
    void nodeClicked(QTreeWidgetItem* item);
    // Every change of mode starts from what is stored: nothing typed yet.
    void enterMode(int mode);
    void setMode(int mode);

    // The contract's fields by column.
    QWidget* contractField(const QString& column) const { return m_contract.ofColumn(column); }
    QString contractText(const QString& column) const;
    void setContractText(const QString& column, const QString& t) const;

    UnsavedWork* m_work = nullptr; // the contract being typed
    bool m_loading = false;
    QTreeWidget* m_tree = nullptr;
    FlexGrid* m_list = nullptr;
    QTabWidget* m_tabs = nullptr;
    ContractPartyTab* m_parties = nullptr;
    ContractItemTab* m_items = nullptr;
    FieldSet m_contract;
    QList<QAction*> m_contractButtons;
    QToolBar* m_contractBar = nullptr;
    QLabel* m_contractLabel = nullptr;
    QPushButton* m_notice = nullptr;
    std::array<ContractDealTab*, 4> m_deals{};
    ContractSettleTab* m_settle = nullptr;
};
