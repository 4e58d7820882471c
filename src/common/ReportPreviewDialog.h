#pragma once

#include "common/Report.h"

#include <QPrintPreviewDialog>

// The maximised preview of a laid-out report, from which the user prints. Its objectName is
// the template's name ("rkdBig(zs)"), so a test can see which layout was shown, and report()
// gives it the pages.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(Report report, QWidget* parent = nullptr);

    const Report& report() const { return m_report; }

private:
    Report m_report;
};
