#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimeLine;

// The progress form "加载" shown between the password check and the rights: a bar
// that only shows time passing and then closes the form. No work runs meanwhile.
//
// At the start it also stands over a long step (the check of the database after a run that did
// not end cleanly): showWork() says what is being done, advance() is the work's progress callback
// and shows how far it has come, and "取消" stops it.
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

    // Shows the form at once over a step of work, with `what` as its caption and "取消".
    void showWork(const QString& what);
    // done of about `expected`; keeps the form answering. False once "取消" was pressed.
    bool advance(qint64 done, qint64 expected);
    bool cancelled() const { return m_cancelled; }

    // Tests only: called with the form once it shows a work and at each step of it, before it
    // looks whether it was cancelled (a test presses "取消"); empty removes it.
    using Hook = std::function<void(ProgressForm*)>;
    static void setTestHook(Hook hook);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QTimeLine* m_time = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_work = false;
    bool m_cancelled = false;
};
