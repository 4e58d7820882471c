#pragma once

#include "common/Report.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTimer>
#include <functional>

class QLabel;
class ReportPageView;

// The maximised preview of a report. It shows the first page as soon as that is laid out and lays
// out the rest in short steps from the event loop, the page count filled in once known. Its
// toolbar pages and zooms, prints on paper ("打印": needs an installed printer, else the print
// gate's message) and saves the pages as a PDF file ("保存为PDF": always, printer or not), both
// with a progress that can be cancelled; its status line ("LayoutNotes", shown only then) tells
// where the layout made the type smaller to keep every figure whole. Its objectName is the
// template's name ("rkdBig(zs)"), so a test can see which layout was shown, and report() gives it
// the pages.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // The report rendered or started (Report::start).
    explicit ReportPreviewDialog(Report report, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    const Report& report() const { return m_report; }
    QPrinter* printer() { return &m_printer; }

    // The toolbar's two outputs; false when refused, cancelled or failed (after its message).
    bool printOnPaper();
    bool saveAsPdf();

    // The file the PDF goes to: a save dialog starting on the report's name in the data folder;
    // empty when cancelled.
    QString choosePdfPath();
    // Tests only: answers choosePdfPath instead of the dialog; an empty hook restores it.
    static void setPdfPathChooser(std::function<QString(const QString& suggested)> chooser);

    // The page shown, from 1, and the one to show.
    int currentPage() const;
    void setCurrentPage(int page);

private:
    void layOutMore();
    void showPage();

    Report m_report;
    QPrinter m_printer;
    ReportPageView* m_view = nullptr;
    QLabel* m_page = nullptr;
    QLabel* m_notes = nullptr;
    QTimer m_layout;
    // Since the sheets last grew to the pages laid out.
    QElapsedTimer m_grown;
};
