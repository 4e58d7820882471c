#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// 建材退库登记 (caption "大材退库登记"): the register of bulk materials returned to the store by a
// site's departments, the first member of the ListEntryForm family.
class BulkReturnForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit BulkReturnForm(QWidget* parent = nullptr);

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void specChosen();

    QLineEdit* m_txt[6] = {};
    QComboBox* m_cmb[7] = {};
};
