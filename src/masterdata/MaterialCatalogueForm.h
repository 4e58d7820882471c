#pragma once

#include "core/masterdata/CatalogueStore.h"
#include "documents/MasterRegister.h"

#include <QDialog>
#include <array>
#include <optional>

class FlexGrid;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// 原材料参数设置: the material catalogue on three tabs of SSTab1 — warehouses (库房设置,
// toolbar TobarKF), product names (材料品名设置, TobarPM) and material items with their opening
// stock and price (材料信息维护, TobarSL, with the import of 材料库表 and 清空) — and a tree
// that selects the tabs. Opened on a tab by its opener; the picker's 增加 opens it on tab 2
// with CmdLoad hidden.
class MaterialCatalogueForm : public QDialog {
    Q_OBJECT
public:
    enum Mode { ModeNone = 0, ModeAdd = 1, ModeChange = 2, ModeDelete = 3 };

    explicit MaterialCatalogueForm(QWidget* parent = nullptr);

    int editMode() const;
    QString tabCode() const { return m_tabCode; }

    void InitCatalogue();
    // Reloads the register TabCode names and resets its toolbar; the mode becomes none.
    void ReloadTab();
    void LoadKfGrid();
    void LoadPmGrid();
    void LoadSlGrid(const QList<CatalogueStore::Item>& items);

    // The validation and the write of the register TabCode names, each with its messages.
    bool CheckCatalogInput();
    bool SaveCatalogRecord();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    enum Tab { KF = 0, PM = 1, SL = 2 };
    void buildTree();
    void nodeChosen(QTreeWidgetItem* item);
    void tabShown(int index);
    void declareLists();

    void add(Tab tab);
    void save(Tab tab);
    void remove(Tab tab);
    void refresh(Tab tab);
    void importItems();
    void clearItems();
    void searchItems();
    void setTab(Tab tab) { m_tabCode = kCodes[tab]; }
    Tab currentTab() const { return m_tabCode == kCodes[PM] ? PM : m_tabCode == kCodes[SL] ? SL : KF; }

    CatalogueStore::Item itemFromInputs(int warehouseNo) const;
    // The number shown in the tab's 编号 box.
    int numberOf(Tab tab) const;
    // The number of the warehouse named in 所属库房 (0 when none is named).
    StoreOutcome warehouseOfInputs(int* warehouseNo) const;

    static inline const QString kCodes[3] = {QStringLiteral("KF"), QStringLiteral("PM"),
                                             QStringLiteral("SL")};

    QTreeWidget* m_tree = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<FlexGrid*, 3> m_grid{};
    std::array<QToolBar*, 3> m_bar{};
    std::array<MasterRegisterList*, 3> m_lists{};
    // Each tab's list, its inputs and the record they show.
    std::optional<RecordColumns<CatalogueStore::Warehouse>> m_kfColumns;
    std::optional<RecordColumns<CatalogueStore::ProductName>> m_pmColumns;
    std::optional<RecordColumns<CatalogueStore::Item>> m_slColumns;

    QString m_tabCode;
};
