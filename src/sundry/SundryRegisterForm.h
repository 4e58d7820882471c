#pragma once

#include "core/documents/ListStore.h"
#include "dialogs/RentalSearch.h"
#include "documents/ListEntryForm.h"

#include <functional>

class QComboBox;
class QLineEdit;

// The entry both sundry-material registers share (the return register 零星材料退库登记 and the
// older issue register 零星材料出库登记): 编号, date, material (品名 with the picker, 规格, 单位),
// 数量, site, department, receiver, maker, stage, remark and the hidden 二级类别, each record one
// row of the list; they differ in their table, texts, lists, picker and search.
class SundryRegisterForm : public ListEntryForm {
    Q_OBJECT
public:
    struct Variant {
        Setup setup;
        QString dateLabel; // beside the date
        QString departmentLabel;
        QString noDepartment; // the receiver entered without site or department
        bool trades = true;   // the departments include the trades, the receivers the staff
        std::function<ListStore::List(const QString& category)> names; // the 品名 list
        PickFor pick = PickFor::SundryReturn;
        bool pickStock = false; // the picker writes the material's stock into 数量
        RentalSearchKind search = RentalSearchKind::SundryReturn;
        QStringList notes;
        bool keyField = false; // a hidden ID field carries the row's stored key
        QString receiverLabel = QStringLiteral("领料人");
        QString noMaterial = QStringLiteral("出库物资的品名和规格不能为空！"); // 数量 entered first
        // Cmb(2) is the site's progress stage (进度标志); a column named here makes it a hidden
        // box carrying that column instead.
        QString hiddenColumn;
        bool subCategory = true; // the hidden 类别2 box Txt(6), filled with the 规格
    };

    explicit SundryRegisterForm(const Variant& variant, QWidget* parent = nullptr);

protected:
    void completeEntry() override;
    void startingEntry() override;
    void search() override;
    // The quantity box entered with its material named.
    virtual void enteringQuantity() {}

private:
    void gradeChosen();
    void quantityEntered();

    Variant m_variant;
    QComboBox* m_name = nullptr;   // 品名
    QComboBox* m_grade = nullptr;  // 规格
    QLineEdit* m_date = nullptr;   // 日期
    QLineEdit* m_maker = nullptr;  // 制单人
    QLineEdit* m_remark = nullptr; // 备注
};
