#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// 运力明细报表: the trips of a site, a carrier and a period (each box left empty for any),
// ordered by site and carrier, on the report "ylmx".
class TripReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TripReportForm(QWidget* parent = nullptr);

    // 确定: the trips into the scratch table, then the report; false when none was shown.
    bool run();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QComboBox* m_cmb[2] = {};
    QLineEdit* m_txt[2] = {};
};
