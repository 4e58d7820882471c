#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;

// The three reports of the cash and bank books: 银行存取款报表 (the deposits and withdrawals
// by site, kind, account and period, template "BankBB"), 现金日记账明细报表 (a site's cash
// ledger rows, "XjrjzMx") and 银行日记账明细报表 (the bank-side ledger rows, "YhrjzMx"). 确定
// copies the matching rows into the user's scratch table and shows the template over it.
class DayBookReportForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Movements, CashDetail, BankDetail };

    explicit DayBookReportForm(Kind kind, QWidget* parent = nullptr);
    // The form's Chinese name, its objectName and caption.
    static QString nameOf(Kind kind);

    Kind kind() const { return m_kind; }
    void run(); // 确定

private:
    Kind m_kind;
    QComboBox* m_site = nullptr;          // cmb(0)
    QLineEdit* m_account = nullptr;       // Txtzh / Txt(2)
    std::array<QLineEdit*, 2> m_dates{};  // Txt(0), Txt(1)
    std::array<QRadioButton*, 3> m_opt{}; // Opt(1..3): 全部, 取款, 存款
};
