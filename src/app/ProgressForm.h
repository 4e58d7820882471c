#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimeLine;

// The progress form "加载" shown between the password check and the rights: a bar
// that only shows time passing and then closes the form. No work runs meanwhile.
class ProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit ProgressForm(QWidget* parent = nullptr);

    // Shows the form modally until its bar has run; returns at once while skipped.
    static void run(QWidget* parent = nullptr);
    // Tests: no progress form at all.
    static void setSkipped(bool skip);
    static bool skipped();

    static constexpr int kDurationMs = 300;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimeLine* m_time = nullptr;
};
