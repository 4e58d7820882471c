#pragma once

#include "core/common/Numbers.h"
#include "sundry/SundryRegisterForm.h"

#include <optional>

// 借用登记 (title "借(领)用登记"): tools and sundry materials lent to a borrower of a site's
// department. Each line of the list is one loan of 借用表 ("JY" numbers) whose quantity leaves
// the sundry stock when the list is saved; a found list is saved in place, each loan keeping
// its material, its return state and what came back of it.
class LendingForm : public SundryRegisterForm {
    Q_OBJECT
public:
    explicit LendingForm(QWidget* parent = nullptr);

protected:
    bool acceptEntry() override;
    void enteringQuantity() override;
    void completeEntry() override;
    void startingEntry() override;
    void openingSteps() override;

private:
    std::optional<Num::Decimal> available() const;
    // A stored loan's material is fixed: its 品名, 规格 and picker are locked while it is shown.
    void lockMaterial(bool locked);
};
