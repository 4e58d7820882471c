#pragma once

#include "core/purchase/PlanQueryStore.h"

#include <QDialog>

class QComboBox;

// 采购计划合并条件: the site and class whose plans the combined view merges. 确定 checks both and
// reads the merged lines (telling when the site has no plan of the class) and closes; the caller
// reads result() when it was accepted.
class PlanMergeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlanMergeDialog(QWidget* parent = nullptr);

    struct Result {
        QString site, category; // as the boxes showed them
        QList<PlanArrival> lines;
    };
    const Result& result() const { return m_result; }

    void merge();

private:
    QComboBox* m_site;
    QComboBox* m_class;
    Result m_result;
};
