#pragma once

#include "materials/BulkReceiptForm.h"

class QComboBox;
class SiteFields;

// 大材直进直出管理 (heading "大材直进直出登记"): bulk materials a supplier delivers straight to a
// site's department, past the store. The receipt's purchase side (supplier, paid flag, payment,
// plan, trucks and prices on the lines) with the receiving side (领料部门, 领料人, 工程进度);
// no stock moves, a paid delivery is credited in the money ledger, and a material the catalogue
// lacks may be created with the line's price.
class DirectDeliveryForm : public BulkReceiptForm {
    Q_OBJECT
public:
    explicit DirectDeliveryForm(QWidget* parent = nullptr);

    // The receiving side of a delivery, in the row the receipt leaves free: Cmb(4) 领料部门,
    // Cmb(5) 领料人, Cmb(6) 工程进度, each said `required` when left empty (empty: they may be).
    static QList<HeaderField> receivingFields(const QString& required);
    // The list's columns of where the material went.
    static QList<ListColumn> receivingList();

protected:
    // A delivery of another kind (零星材料直进直出管理): its variant bears the receiving fields.
    DirectDeliveryForm(const Variant& variant, QWidget* parent);

    bool confirmSave(const DocRecord& doc) override;
    void clearExtra() override;
    void loaded(const DocRecord& doc) override;
    void search() override;

private:
    QComboBox* box(const QString& name) const;

    QComboBox* m_receiving[3] = {}; // Cmb(4) 领料部门, Cmb(5) 领料人, Cmb(6) 工程进度
    SiteFields* m_siteFields = nullptr;
};
