#pragma once

#include "finance/LoanStore.h"

#include <QWidget>

class ContractDateBox;
class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class UnsavedWork;

// One entry tab of 借款还款管理: the loan tab ("借款管理", 借款表) or the repayment tab
// ("还款管理", 还款表). Each tab keeps its own edit state: the record chosen from its own list
// is the one its 保存 rewrites and its 删除 removes.
class LoanTab : public QWidget {
    Q_OBJECT
public:
    enum Mode { Idle = 0, Adding = 1, Shown = 2 };

    LoanTab(Loans::DocKind kind, QWidget* parent = nullptr);

    Loans::DocKind kind() const { return m_kind; }
    int editMode() const { return m_mode; }
    FlexGrid* list() const { return m_list; }
    QToolBar* toolbar() const { return m_bar; }

    void add();
    bool save();
    bool remove();
    void refresh();
    void showRow(int row);

private:
    bool loan() const { return m_kind == Loans::DocKind::Loan; }
    Loans::Record record() const;
    void clearFields();
    void reload();
    void reset();
    void categoryChosen();
    void methodChosen();
    void print(const Loans::Record& r);

    Loans::DocKind m_kind;
    int m_mode = Idle;
    UnsavedWork* m_work = nullptr;
    QToolBar* m_bar = nullptr;
    FlexGrid* m_list = nullptr;
    QLineEdit* m_txt[4] = {};
    QComboBox* m_cmb[5] = {};
    ContractDateBox* m_date = nullptr;
    QComboBox* m_bank = nullptr;
    QLineEdit* m_bankNo = nullptr;
    QToolButton* m_find = nullptr;
    QLabel* m_personLabel = nullptr;
};
