#pragma once

#include "documents/FieldList.h"

#include <QDialog>

// 运力明细报表: the trips of a site, a carrier and a period (each box left empty for any),
// ordered by site and carrier, on the report "ylmx".
class TripReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TripReportForm(QWidget* parent = nullptr);

    // 确定: the trips into the scratch table, then the report; false when none was shown.
    bool run();

private:
    FieldSet m_fields; // the site and carrier boxes, the period's dates
};
