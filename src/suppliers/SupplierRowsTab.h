#pragma once

#include "core/suppliers/SupplierStore.h"
#include "documents/MasterRegister.h"

#include <QWidget>
#include <functional>
#include <optional>

class FlexGrid;
class QAction;
class QToolBar;

// What the vehicles and the price tabs of 供应商管理 share: a register of rows each known by
// its number and supplier, numbered per supplier, under a toolbar 添加 修改 删除 保存 查询 刷新.
// The list keeps the form's mode and belongs to the form, which asks about every tab's typed
// work in the order the tabs were made.
class SupplierRowsTab : public QWidget {
    Q_OBJECT
public:
    struct Store {
        // The list's rows of all suppliers or the one numbered, and the key of a listed row.
        std::function<QList<QStringList>(std::optional<int> supplierNo)> rows;
        std::function<SupplierStore::RowKey(const MasterRegisterList& list, int row)> key;
        int (*next)(const QString& supplier);
        StoreOutcome (*remove)(const SupplierStore::RowKey& key);
        QString number; // the stored column of the row's number
    };

    MasterRegisterList* list() const { return m_list; }
    // The inputs emptied, every row listed, idle.
    virtual void refresh() = 0;
    // The rows of the supplier of this number.
    void showSupplier(int no);

protected:
    SupplierRowsTab(QWidget* form, Store store);
    // The toolbar (with a 退出 that does nothing when told), its delete asking `deleteQuestion`.
    QToolBar* makeBar(const QString& name, const QString& deleteQuestion, bool withClose);
    // The list made with its buttons and steps, the row key taken from a chosen row.
    void makeList(FlexGrid* grid, MasterRegisterList::Setup s);
    // Every row listed, nothing loaded, idle.
    void showAll();
    // The supplier chosen: its next number, or the loaded row's own under its own supplier;
    // false (after saying so) when no supplier is given.
    bool numberForSupplier();
    // Before a save: a typed supplier, or one other than the loaded row's, gets its next number.
    void renumber();

    std::optional<SupplierStore::RowKey> m_loaded;
    MasterRegisterList* m_list = nullptr;

private:
    QWidget* m_form;
    Store m_store;
    QList<QAction*> m_bar;
};
