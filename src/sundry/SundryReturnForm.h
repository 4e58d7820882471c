#pragma once

#include "sundry/SundryRegisterForm.h"

// 零星材料退库登记: sundry materials a site's unit hands back to the store (not to the
// supplier), one row of 零星材料退库表 per item, each adding its 数量 to stock.
class SundryReturnForm : public SundryRegisterForm {
    Q_OBJECT
public:
    explicit SundryReturnForm(QWidget* parent = nullptr);
};
