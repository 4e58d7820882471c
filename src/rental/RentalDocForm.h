#pragma once

#include "documents/DocEntryForm.h"

class QComboBox;

// 租赁材料管理: the rental document. One movement of rented materials between a rental firm and a
// site on one day, taken in ("租") or given back ("还"), with up to 50 lines; saving writes one row
// of 租赁明细表 per line and moves each line's rental stock. The line's 总量 follows from 数量 and
// the piece length of a "根" item, its 日租金 from the firm's price list; 打印 has no action.
class RentalDocForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit RentalDocForm(QWidget* parent = nullptr);

    // 批量选取: the ticked rental materials into the free lines, with the stock as 数量 of a return.
    void pickMaterials();

protected:
    void search() override;
    void startedNew() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void wireLines();
    // The line's derived cells after its material, unit or quantity changed.
    // 总量 of a line counted in lengths; nullopt where the unit, 规格 or 数量 gives none.
    std::optional<Num::Decimal> lengthTotal(int row) const;
    void fillTotal(int row);
    void fillRent(int row);
    // The line's 品名 or 规格 was set: a known item's unit and rent follow at once.
    void materialSet(int row, bool changed);

    QComboBox* m_firm = nullptr;    // Cmb(1)
    QComboBox* m_handler = nullptr; // Cmb(3)
    bool m_materialChanged = false;
    QString m_entered; // the 品名 or 规格 cell as it was when its editor opened
};
