#pragma once

#include <QWidget>
#include <array>

class ContractDateBox;
class FlexGrid;
class MasterRegisterList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

// The settlement tab of 分包合同管理 (合同结算表): a site and one of its contracts; a settled
// contract shows its saved figures, an open one the figures as they stand. 结算 settles it
// (once), 重新结算 settles it again, 删除 reopens it; the statement below can be exported.
class ContractSettleTab : public QWidget {
    Q_OBJECT
public:
    // `modes`: the list whose mode the form's tabs share.
    ContractSettleTab(MasterRegisterList* modes, QWidget* parent);

    QToolBar* toolbar() const { return m_bar; }
    void reset();
    void resetAll();
    void showSettled(bool settled);
    void pickSite();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void click(int button);
    void chooseContract();
    void showSettlement();
    bool check();
    void save(int mode);
    void fillStatement();
    void exportStatement();
    void printDetail(int which);
    void settledState();
    void stateChosen();

    MasterRegisterList* m_modes; // whose mode the form's tabs share
    QComboBox* m_site = nullptr;
    QComboBox* m_contract = nullptr;
    QComboBox* m_state = nullptr;
    std::array<QLineEdit*, 10> m_txt{};
    QLineEdit* m_bank = nullptr;    // a settlement paid other than in cash: the bank and account,
    QLineEdit* m_account = nullptr; // chosen from the bank accounts
    QPushButton* m_findBank = nullptr;
    ContractDateBox* m_date = nullptr;
    QLabel* m_label = nullptr;
    QToolBar* m_bar = nullptr;
    QWidget* m_panel = nullptr;
    FlexGrid* m_statement = nullptr;
};
