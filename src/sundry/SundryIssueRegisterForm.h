#pragma once

#include "core/common/Numbers.h"
#include "sundry/SundryRegisterForm.h"

// 零星材料出库登记 (caption "零星材料出库单"): the older register of sundry materials issued to a
// site's unit, reached from no menu. Each record is one row of 零星材料出库表 (the table of the
// issue documents, whose "LC" numbers it shares) and takes its 数量 out of stock; 确认 refuses a
// quantity above what the material's stock leaves after the list's other rows.
class SundryIssueRegisterForm : public SundryRegisterForm {
    Q_OBJECT
public:
    explicit SundryIssueRegisterForm(QWidget* parent = nullptr);

protected:
    bool acceptEntry() override;
    void enteringQuantity() override;

private:
    std::optional<Num::Decimal> available() const;
};
