#pragma once

#include "documents/FormParts.h"

class DayBookPanel;
class FlexGrid;
class MasterRegisterList;
class QComboBox;
class QLineEdit;
class QTabWidget;

// 现金管理: each site's opening cash balance (tab 0, "期初现金余额登记") and the cash day book
// of a site (tab 1, "现金日记帐"). The main window shows the tabs the user's tab rights allow.
class CashBookForm : public EntryDialog {
    Q_OBJECT
public:
    explicit CashBookForm(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    DayBookPanel* dayBook() const { return m_book; }
    // EditMode of the opening-balance tab: 0 idle, 1 adding, 2 a listed balance chosen.
    int editMode() const;
    // LoadQcList: every opening balance listed, the tab idle.
    void loadQcList();

private:
    QWidget* buildOpenings();
    void deleteOpening();

    QTabWidget* m_tabs = nullptr;
    DayBookPanel* m_book = nullptr;
    QComboBox* m_site = nullptr;   // CmbGdName
    QLineEdit* m_amount = nullptr; // TxtQC
    MasterRegisterList* m_list = nullptr;
};
