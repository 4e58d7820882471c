#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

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

private:
    void specChosen();

    QComboBox* m_site = nullptr;   // 工地名称
    QComboBox* m_name = nullptr;   // 品名
    QComboBox* m_grade = nullptr;  // 规格
    QComboBox* m_unit = nullptr;   // 单位
    QLineEdit* m_remark = nullptr; // 备注
    QLineEdit* m_sub = nullptr;    // 类别2
};
