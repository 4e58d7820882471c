#pragma once

#include "documents/DocEntryForm.h"

class QComboBox;
class QLineEdit;
class SearchView;

// 罚款单: fines on staff, one per document, paid in cash or deducted from pay. The find fields
// sit in the list panel over the list of found fines; 查询 lists the fines they match.
class FineForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit FineForm(QWidget* parent = nullptr);

protected:
    void openingSteps() override;
    bool checkDocument() override;
    void startedNew() override;
    void loaded(const DocRecord& doc) override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showWords();

    // The fields the form works on, taken once from their declaration by column.
    QComboBox* m_trade = nullptr;  // 部门
    QComboBox* m_payWay = nullptr; // 付款方式
    QLineEdit* m_amount = nullptr; // 金额
    QLineEdit* m_words = nullptr;  // 大写
    SearchView* m_search = nullptr;
};
