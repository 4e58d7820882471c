#pragma once

#include <QWidget>
#include <array>

class ContractDateBox;
class MasterRegisterList;
class QComboBox;
class QLineEdit;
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

    QToolBar* m_bar = nullptr; // TobarZJ
    std::array<QLineEdit*, 7> m_txt{};
    std::array<QComboBox*, 3> m_cmb{};
    ContractDateBox* m_arrived = nullptr; // DTP(1)
    ContractDateBox* m_picker = nullptr;  // DTP(2)
    QLineEdit* m_left = nullptr;          // dtptxt
    MasterRegisterList* m_list = nullptr;
};
