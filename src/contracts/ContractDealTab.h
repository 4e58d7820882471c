#pragma once

#include "contracts/ContractStore.h"

#include <QHash>
#include <QWidget>

class ContractDateBox;
class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class UnsavedWork;

// One transaction tab of 分包合同管理: variations (合同变更表), claims (合同索赔表), rewards
// (合同奖励表) or payments (合同付款表). The user picks a site and one of its contracts, whose
// subcontractor, next serial and history appear; enters the transaction and saves it through
// the tab's toolbar; a row of the history comes back into the inputs to be changed or deleted.
class ContractDealTab : public QWidget {
    Q_OBJECT
public:
    enum Kind { Variations, Claims, Rewards, Payments };

    ContractDealTab(Kind kind, int* mode, QWidget* parent);

    Kind kind() const { return m_kind; }
    QString table() const;
    QToolBar* toolbar() const { return m_bar; }
    FlexGrid* history() const { return m_grid; }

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
    QWidget* control(const QString& name) const { return m_controls.value(name); }
    QLineEdit* txt(int i) const;
    QComboBox* cmb(int i) const;
    QString txtName(int i) const;
    QString cmbName(int i) const;

    void clearInputs();
    void click(int button);
    void contractFocused();
    void chooseContract();
    void pickRow(int row);
    QList<QStringList> historyOf(const QString& no) const;
    void loadHistory();
    bool check();
    StoreOutcome write(ContractStore::Op op);
    void save();
    void remove();
    void printVoucher();
    void paymentAmountFocused();
    bool paymentAmountLeft();
    void methodChosen();

    Kind m_kind;
    int* m_mode;
    UnsavedWork* m_work = nullptr;
    QHash<QString, QWidget*> m_controls;
    QComboBox* m_site = nullptr;
    ContractDateBox* m_date = nullptr;
    QLabel* m_label = nullptr;
    QToolBar* m_bar = nullptr;
    FlexGrid* m_grid = nullptr;
    double m_oldPay = 0;
    bool m_checkingAmount = false;
};
