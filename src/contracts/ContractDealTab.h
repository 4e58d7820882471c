#pragma once

#include "core/contracts/ContractStore.h"

#include <QWidget>

class FlexGrid;
class MasterRegisterList;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

// One transaction tab of 分包合同管理: variations (合同变更表), claims (合同索赔表), rewards
// (合同奖励表) or payments (合同付款表). The user picks a site and one of its contracts, whose
// subcontractor, next serial and history appear; enters the transaction and saves it through
// the tab's toolbar; a row of the history comes back into the inputs to be changed or deleted.
// The inputs are declared by column; the tab's mode is its list's, shared by the form's tabs.
class ContractDealTab : public QWidget {
    Q_OBJECT
public:
    enum Kind { Variations, Claims, Rewards, Payments };

    ContractDealTab(Kind kind, QWidget* parent);

    Kind kind() const { return m_kind; }
    QString table() const;
    QToolBar* toolbar() const { return m_bar; }
    FlexGrid* history() const;
    MasterRegisterList* list() const { return m_list; }

    // The tab emptied (its history kept), its toolbar on again.
    void reset();
    // The form-wide reset: the history emptied too; the toolbar's whole state stays.
    void resetAll();
    // A contract loaded from the contract list: its number, subcontractor and rows when it has any.
    void showContract(const QString& no);
    // The contract settled: its toolbar off and "已结算"; else on and "未结算".
    void showSettled(bool settled);
    // The site chooser into this tab's site box.
    void pickSite();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& t);
    QLineEdit* line(const QString& column) const;
    QComboBox* combo(const QString& column) const;

    void clearInputs();
    void startAdd();
    void save();
    void contractFocused();
    void listContracts();
    void chooseContract();
    void rowChosen();
    QList<QStringList> historyOf(const QString& no) const;
    void loadHistory();
    // After a save or a delete: the tab emptied, the contract's history shown again.
    void showHistoryAgain();
    ContractStore::Payment payment() const;
    StoreOutcome write(ContractStore::Op op);
    void savedSteps();
    void printVoucher();
    void paymentAmountFocused();
    bool paymentAmountLeft();
    void methodChosen();

    Kind m_kind;
    MasterRegisterList* m_list = nullptr;
    QLabel* m_label = nullptr;
    QToolBar* m_bar = nullptr;
    bool m_checkingAmount = false;
};
