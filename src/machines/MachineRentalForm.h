#pragma once

#include "documents/DocEntryForm.h"

class QComboBox;
class QLineEdit;

// 租赁机械设备管理 (title "机械设备租赁管理"): the machines and equipment a site rents from a rental
// firm. Header: number, date, site, rental firm, paid flag, handler, payment method and bank,
// remark, maker and the rent total; lines: 设备名称, 规格, 单位, 租赁数量, 计价方式, 单价, 计价数量,
// 起租日期, 结束日期, 租赁金额 (the rent, recomputed from the three numbers whenever one changes).
class MachineRentalForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit MachineRentalForm(QWidget* parent = nullptr);

protected:
    bool checkDocument() override;
    void search() override;
    void linesReplaced() override;
    void lineRemoved(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void wireLines();
    // The rent of the line's three numbers; nullopt while one is empty.
    std::optional<Num::Decimal> rentOf(int row) const;
    void recomputeRent(int row);
    void recomputeTotal();

    QLineEdit* m_total = nullptr;   // Txt(2)
    QComboBox* m_handler = nullptr; // Cmb(3)
};
