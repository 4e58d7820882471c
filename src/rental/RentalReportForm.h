#pragma once

#include "documents/FieldList.h"

#include <QDialog>

class FormRegistry;
class QComboBox;
class QLineEdit;

// The three rental reports, one condition panel each: the rental firm Combo1 and the site CmbGd,
// the date boxes Txt(i) with their calendar buttons Command1(i), 确定 (cmd) and 退出 (cmd1).
//   租赁材料明细报表 ("租赁材料报表明细"): settlement period Txt(0)–Txt(1) and discount period
//     Txt(2)–Txt(3); the rent of every movement (zlclmx) with the balance and the item totals;
//   租赁材料统计报表: settlement date Txt(1) and the discount period; the movements summed (zlcltj);
//   租赁材料结余清单报表: Txt(0)–Txt(1); what is still out (zljyqd).
// The box 优惠天数 (Text1) shows the discount days the last run counted.
class RentalReportForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Detail, Statistics, Balance };

    explicit RentalReportForm(Kind kind, QWidget* parent = nullptr);
    static void registerAll(FormRegistry& registry);

    // 确定: the checks, the table and the report.
    bool run();

private:
    bool runRent();
    bool runBalance();

    Kind m_kind;
    FieldSet m_fields;
    QComboBox* m_firm = nullptr;
    QComboBox* m_site = nullptr;
    QLineEdit* m_start = nullptr; // the settlement period, Txt(0)–Txt(1)
    QLineEdit* m_end = nullptr;
    QLineEdit* m_discountStart = nullptr; // the discount period, Txt(2)–Txt(3)
    QLineEdit* m_discountEnd = nullptr;
    QLineEdit* m_days = nullptr;
};
