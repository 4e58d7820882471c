#pragma once

#include "materials/DirectDeliveryForm.h"

// 零星材料直进直出管理 (heading "零星材料直进直出登记"): sundry materials a sundry supplier delivers
// straight to a site's department, past the store: the sundry receipt's purchase side (supplier,
// paid flag, payment, plan, prices on lines without trucks) with the delivery's receiving side,
// which may be left empty. No stock moves, a paid delivery is credited in the money ledger, and
// a material the catalogue lacks may be created with the line's price.
class SundryDirectForm : public DirectDeliveryForm {
    Q_OBJECT
public:
    explicit SundryDirectForm(QWidget* parent = nullptr);

protected:
    void search() override;
};
