#pragma once

#include "documents/ListEntryForm.h"

class QComboBox;
class QLineEdit;

// 租赁材料登记: the register of rental movements, one record per number: a firm, "租" or "还",
// one material with its quantity and daily rent, a site and a day. A list of new records is
// saved at once; a found list is saved back row by row (by ID), only in the register's columns.
// It prints nothing.
class RentalRegisterForm : public ListEntryForm {
    Q_OBJECT
public:
    explicit RentalRegisterForm(QWidget* parent = nullptr);

protected:
    void search() override;
    void startingEntry() override;

private:
    QString totalInputs() const;
    QString rentInputs() const;
    void enteringTotal();
    void enteringRent();
    void nameLeft();
    void gradeChosen();

    QComboBox* m_firm = nullptr;  // 姓名
    QComboBox* m_name = nullptr;  // 品名
    QComboBox* m_grade = nullptr; // 规格
    QComboBox* m_unit = nullptr;  // 单位
    QLineEdit* m_qty = nullptr;   // 数量
    QLineEdit* m_total = nullptr; // 总量
    QLineEdit* m_rent = nullptr;  // 日租金
    QLineEdit* m_sub = nullptr;   // 类别2
    // What the 总量 and 日租金 boxes were last filled from: a box is proposed anew only when empty
    // or when these changed.
    QString m_totalFrom, m_rentFrom;
};
