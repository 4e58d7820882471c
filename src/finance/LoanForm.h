#pragma once

#include "documents/FieldList.h"
#include "documents/FormParts.h"

class FlexGrid;
class LoanTab;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

// 借款还款管理: loans (tab "借款管理"), repayments (tab "还款管理") and their query (tab
// "借款还款查询"), chosen by the tree on the left; the main window shows only the tabs the
// user's tab rights allow.
class LoanForm : public EntryDialog {
    Q_OBJECT
public:
    explicit LoanForm(QWidget* parent = nullptr);

    LoanTab* loans() const { return m_entry[0]; }
    LoanTab* repayments() const { return m_entry[1]; }

    void runQuery();   // 统计
    void clearQuery(); // 重置

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildQuery();
    void refillCondition(int i);

    QTreeWidget* m_tree = nullptr;
    QTabWidget* m_tabs = nullptr;
    LoanTab* m_entry[2] = {};
    FieldSet m_conditions;      // the query's conditions
    QComboBox* m_cond[5] = {};  // CmbTj(0) … CmbTj(4)
    QLineEdit* m_dates[2] = {}; // TxtTj(0), TxtTj(1)
    FlexGrid* m_grids[2] = {};  // MSFMX(1), MSFMX(2)
};
