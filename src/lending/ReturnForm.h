#pragma once

#include "core/lending/LendingStore.h"
#include "documents/FieldList.h"
#include "documents/FormParts.h"

class FlexGrid;
class QAction;
class QPushButton;
class UnsavedWork;

// 归还登记: the open loans of 借用表 listed (what is still out of each); a loan picked from the
// list fills the fields, and 归还 books one return of it: the quantity brought back now goes
// back into the sundry stock and onto the loan's 已还数量, and the flag "已还" closes the loan.
// The loan's number, material, site, department and borrower are shown, never edited.
class ReturnForm : public EntryDialog {
    Q_OBJECT
public:
    enum Button { Find = 1, Add, Delete, Return, Print, Reset, Calc, Exit };

    explicit ReturnForm(QWidget* parent = nullptr);

    QAction* button(Button b) const { return m_buttons.value(int(b) - 1); }
    FlexGrid* list() const { return m_list; }

    void setUp(); // opening and 重置
    void loadOpenLoans();
    void pickLine(int row);
    void findLoans();
    bool returnLoan(); // 归还
    bool printSlip();  // 打印

protected:
    void arrangeTabOrder() override;

private:
    QList<HeaderField> declaredFields();
    // The text of the field showing this column of 借用表.
    QString shown(const QString& column) const;
    void refillReturners();
    LendingStore::Return entry() const;
    void removeLine(const QString& no);
    void resetList();
    void fill(const std::vector<QStringList>& rows);

    FieldSet m_fields;
    QWidget* m_panel = nullptr;
    QList<QAction*> m_buttons;
    FlexGrid* m_list = nullptr; // MSH
    QPushButton* m_status = nullptr;
    bool m_filling = false;
    UnsavedWork* m_work = nullptr;
    std::optional<PrintTable> m_savedSlip; // the return this form saved last, in the scratch table
};
