#pragma once

#include "core/lending/LendingQueryStore.h"
#include "documents/FieldList.h"
#include "documents/MasterRegister.h"
#include "documents/QueryDialog.h"

class FlexGrid;

// 借用查询 (caption "借(领)用查询"): the loans that match the conditions given (site, department,
// loan number, material, borrower, returner, return state, the day lent and the day returned),
// exported to a workbook; 明细 opens the movement history of the current loan's material.
class LendingQueryForm : public QueryDialog {
    Q_OBJECT
public:
    explicit LendingQueryForm(QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }
    bool query();
    void clearAll();
    void showHistory();

protected:
    void entered(QComboBox* box) override;

private:
    // The conditions: each box and the member of the query it gives.
    RecordColumns<LendingQueryStore::Criteria> declaredCriteria();
    void clearConditions();
    void resetGrid(bool opening); // the list emptied to its header, as opened or reset

    FlexGrid* m_grid;
    FieldSet m_criteria;
};
