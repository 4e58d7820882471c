#pragma once

#include "core/common/Numbers.h"
#include "core/stock/LossStore.h"
#include "documents/FieldList.h"
#include "documents/FormParts.h"
#include "documents/MasterRegister.h"

#include <QList>
#include <QStringList>
#include <optional>

class FlexGrid;
class QAction;
class QComboBox;
class QTabWidget;
class QTreeWidget;

// 材料报损管理: material written off as lost or damaged. Tab 0 "材料报损登记" enters a loss (its
// material taken out of stock), changes or deletes one picked from its list; tab 1 "材料报损查询"
// finds losses by any of its criteria, prints them and hands one over to tab 0.
class LossForm : public EntryDialog {
    Q_OBJECT
public:
    explicit LossForm(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    FlexGrid* entryList() const { return m_msfbs; }
    FlexGrid* resultGrid() const { return m_msfmx; }
    int entryMode() const;

    // The steps of the entry toolbar TobarBS and of the query tab's buttons.
    bool addLoss();
    bool saveLoss();
    bool deleteLoss();
    void refresh();
    bool search();
    void clearCriteria();
    bool printFound();

private:
    QWidget* buildEntryTab();
    // The query tab's criteria: each input and the member of the search it gives.
    RecordColumns<LossStore::Criteria> criteria();
    QWidget* buildQueryTab();
    void wireEntryList(QWidget* panel);
    void wireFoundList();
    // The loss's date from the list row into the entry's date picker.
    void showDateOf(const FlexGrid* list, int row);
    QComboBox* criterion(const QString& column) const;
    void reloadList();
    void resetEntry();
    void specChosen();
    // 数量 × 单价 as money is stored (to the cent); nullopt while either is empty.
    std::optional<Num::Decimal> shownAmount() const;
    void recomputeAmount();
    QVariantMap shownLoss() const;
    void selectTab(int tab);
    void pickForEntry();
    void pickForQuery();

    QTreeWidget* m_tree = nullptr;
    QTabWidget* m_tabs = nullptr; // SSTab1
    QList<QAction*> m_bar;        // TobarBS: 添加, 修改, 删除, 保存, 查询, 刷新
    FlexGrid* m_msfbs = nullptr;
    FlexGrid* m_msfmx = nullptr;
    MasterRegisterList* m_entry = nullptr;
    MasterRegisterList* m_found = nullptr;
    FieldSet m_query; // the query tab's criteria
};
