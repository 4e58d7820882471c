#pragma once

#include "documents/MasterRegister.h"

#include <QDialog>

class FlexGrid;
class QAction;

// 员工登记 (caption " 员工登记"): one 员工表 row at a time in the fields above, every stored row
// in the grid MSF below; its toolbar imports the sheet 员工表 and opens the staff report.
class StaffForm : public QDialog {
    Q_OBJECT
public:
    // The register list's own state: browsing, a new person, a chosen row.
    enum Mode {
        Idle = MasterRegisterList::None,
        Adding = MasterRegisterList::Add,
        Editing = MasterRegisterList::Change
    };

    explicit StaffForm(QWidget* parent = nullptr);

    Mode mode() const { return Mode(m_list->mode()); }
    FlexGrid* grid() const { return m_list->grid(); }

    void reset();
    void startAdd();
    bool save();
    bool remove();
    void importSheet();
    void refresh();
    void print();
    void loadRow(int row);
    void reject() override;

private:
    void loadGrid();

    MasterRegisterList* m_list = nullptr;
};
