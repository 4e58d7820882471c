#pragma once

#include <QString>

class QWidget;

// One value of a picked material, as a form names where it goes.
enum class MaterialValue { Category, SubCategory, Name, Grade, Unit, AvgPrice, Stock, Price };

// A ticked row of the material picker with all its values (code 31 lists product names: 编号,
// category, subCategory and name only).
struct PickedMaterial {
    QString no;
    QString category;
    QString subCategory; // 类别2
    QString name;        // 品名
    QString grade;       // 规格
    QString unit;        // 单位
    QString avgPrice;    // 单位平均价格
    QString stock;       // 数量
    QString price;       // supplier codes: the supplier's price when above 0, else 单位平均价格

    QString value(MaterialValue v) const {
        switch (v) {
        case MaterialValue::Category:
            return category;
        case MaterialValue::SubCategory:
            return subCategory;
        case MaterialValue::Name:
            return name;
        case MaterialValue::Grade:
            return grade;
        case MaterialValue::Unit:
            return unit;
        case MaterialValue::AvgPrice:
            return avgPrice;
        case MaterialValue::Stock:
            return stock;
        case MaterialValue::Price:
            return price;
        }
        return {};
    }
};

// A form's field that takes one value of a picked material.
struct MaterialField {
    QWidget* field;
    MaterialValue value;
};
