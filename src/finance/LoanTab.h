#pragma once

#include "core/finance/LoanStore.h"
#include "documents/MasterRegister.h"

#include <QWidget>

class FlexGrid;
class QLabel;
class QToolBar;

// One entry tab of 借款还款管理: the loan tab ("借款管理", 借款表) or the repayment tab
// ("还款管理", 还款表). Each tab keeps its own edit state: the record chosen from its own list
// is the one its 保存 rewrites and its 删除 removes.
class LoanTab : public QWidget {
    Q_OBJECT
public:
    enum Mode {
        Idle = MasterRegisterList::None,
        Adding = MasterRegisterList::Add,
        Shown = MasterRegisterList::Change
    };

    LoanTab(Loans::DocKind kind, QWidget* parent = nullptr);

    Loans::DocKind kind() const { return m_kind; }
    int editMode() const { return int(m_list->mode()); }
    FlexGrid* list() const { return m_list->grid(); }
    QToolBar* toolbar() const { return m_bar; }

    void add();
    bool save();
    bool remove();
    void refresh();
    void showRow(int row);

private:
    bool loan() const { return m_kind == Loans::DocKind::Loan; }
    QString word() const;
    Loans::Record record() const;
    void reload();
    void reset();
    void showPersonLabel();
    void categoryChosen();
    void methodChosen();
    void print(const Loans::Record& r);

    Loans::DocKind m_kind;
    MasterRegisterList* m_list = nullptr;
    QToolBar* m_bar = nullptr;
    QLabel* m_personLabel = nullptr;
};
