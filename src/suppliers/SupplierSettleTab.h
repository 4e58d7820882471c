#pragma once

#include "documents/FieldList.h"

#include <QWidget>

class QToolBar;

// 供应商结算, the settlement tab of 供应商管理: a supplier at a site, what it is still owed there,
// what was paid and not yet settled, and 结算, which pays the difference and marks every row
// settled. The amounts are shown for reading; the settlement computes them again itself.
class SupplierSettleTab : public QWidget {
    Q_OBJECT
public:
    explicit SupplierSettleTab(QWidget* parent = nullptr);

    // The four amounts for the supplier and site shown (a site chosen).
    void compute();
    // SettleSupplier.
    void settle();

private:
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& t) const;
    void clearAmounts();
    void printDetail(bool deliveries);

    FieldSet m_fields;
    QToolBar* m_bar = nullptr;
};
