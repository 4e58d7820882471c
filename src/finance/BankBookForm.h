#pragma once

#include "documents/FormParts.h"

class DayBookPanel;
class MasterRegisterList;
class QTabWidget;

// 银行帐管理: the bank accounts (tab 0, "帐户信息登记"), the cash paid into or taken out of them
// (tab 1, "银行存取款管理", each movement with its cash-book and bank-book rows in the money
// ledger) and the bank day book of an account (tab 2, "银行日记帐"). Each register keeps its
// own edit mode.
class BankBookForm : public EntryDialog {
    Q_OBJECT
public:
    explicit BankBookForm(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    DayBookPanel* dayBook() const { return m_book; }
    MasterRegisterList* accounts() const { return m_accounts; }
    MasterRegisterList* movements() const { return m_movements; }

    void loadAccounts();  // LoadZhGrid with every account, the register idle
    void loadMovements(); // LoadCqkGrid with every deposit and withdrawal, the register idle

private:
    QWidget* buildAccounts();
    QWidget* buildMovements();
    void kindChanged(const QString& kind);

    QTabWidget* m_tabs = nullptr;
    DayBookPanel* m_book = nullptr;
    MasterRegisterList* m_accounts = nullptr;
    MasterRegisterList* m_movements = nullptr;
};
