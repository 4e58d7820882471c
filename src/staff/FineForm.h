#pragma once

#include "documents/DocEntryForm.h"

class QComboBox;
class QLineEdit;

// 罚款单: fines on staff, one per document, paid in cash or deducted from pay. The find fields
// sit in the list panel over the list of found fines.
class FineForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit FineForm(QWidget* parent = nullptr);

    // 查询: the fines matching the find fields into the list.
    void runQuery();

protected:
    bool checkDocument() override;
    void startedNew() override;
    void loaded(const DocRecord& doc) override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildFindPanel();
    QLineEdit* txt(int i) const;
    QComboBox* cmb(int i) const;
    void showWords();

    QComboBox* m_find[5] = {};
    QLineEdit* m_findDate[2] = {};
};
