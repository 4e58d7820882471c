#pragma once

#include <QWidget>

class ContractDateBox;
class MasterRegisterList;
class QToolBar;

// The tab 固定资产折旧管理 of 固定资产管理: where the units of an asset are in use, from the day
// they came onto a site to the day they left, and the depreciation each use charges. A saved
// or deleted use changes the asset's state, so the form then sets itself up again (changed).
class AssetUseTab : public QWidget {
    Q_OBJECT
public:
    explicit AssetUseTab(QWidget* parent = nullptr);

    MasterRegisterList* list() const { return m_list; }
    // The use list reloaded, the inputs emptied, the toolbar as after opening.
    void reload();
    // An asset chosen from the list of asset numbers or the form's left list: its free units
    // proposed, or the message that none are free.
    void assetChosen(const QString& no);

signals:
    void changed();

private:
    void computeDepreciation();
    void clearInputs();
    bool checkLeaveDate();
    // DTP(2), the leave date's picker beside its box dtptxt.
    ContractDateBox* picker() const;

    QToolBar* m_bar = nullptr; // TobarZJ
    MasterRegisterList* m_list = nullptr;
};
