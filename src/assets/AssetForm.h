#pragma once

#include "documents/FormParts.h"

class AssetStatsTab;
class AssetUseTab;
class FlexGrid;
class MasterRegisterList;
class QTabWidget;
class QToolBar;
class QToolButton;

// 固定资产管理: the fixed assets in one window. On the left the function tree and the list of
// every asset bought (red: in use on a site); on the right three tabs: the purchases
// ("固定资产登记管理"), their uses on sites with depreciation ("固定资产折旧管理") and the
// statistics ("固定资产统计"). The main window shows the tabs the user's tab rights allow.
class AssetForm : public EntryDialog {
    Q_OBJECT
public:
    explicit AssetForm(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // EditMode: 0 nothing pending, 1 a new record, 2 a listed one loaded (shared by both tabs).
    int editMode() const;

    // InitAssetForm: both lists reloaded, every input and the statistics emptied.
    void initForm();

private:
    QWidget* buildPurchases();
    void reloadPurchases(); // 刷新, and after a save or a delete
    void fillAssetLists();
    void purchaseChosen(int row);
    void leftListClicked(int row);
    void paymentChosen();
    bool checkPurchase();

    QTabWidget* m_tabs = nullptr;
    FlexGrid* m_left = nullptr;    // MSF
    QToolBar* m_bar = nullptr;     // TobarZC
    QToolButton* m_find = nullptr; // CmdFind, the bank chooser
    MasterRegisterList* m_purchases = nullptr;
    AssetUseTab* m_uses = nullptr;
    AssetStatsTab* m_stats = nullptr;
};
