/*
 * Shows a progress dialog that works in one of two ways, chosen by m_work. Through run() a
 * timeline moves the bar for kDurationMs and then accepts the form. After showWork() the timeline
 * stays still, and the working code moves the bar itself by calling advance(), which also lets the
 * form repaint and take clicks.
 */
#include "app/ProgressForm.h"

#include "common/DialogRunner.h"
#include "common/FormSize.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeLine>
#include <QVBoxLayout>

namespace {
bool g_skipped = false;

// Built at its first use, so it does not depend on the order in which globals are initialised.
ProgressForm::Hook& testHook() {
    static ProgressForm::Hook hook;
    return hook;
}
} // namespace

ProgressForm::ProgressForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("加载"));
    setWindowTitle(QStringLiteral("系统初始化.........."));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("正在进行系统初始化，请稍候......"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    // Both the timeline's frames and the share worked out in advance() run from 0 to 1000.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setVisible(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("取消"));
    m_cancel->setVisible(false);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressForm::reject);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    resize(420, 110);

    m_time = new QTimeLine(kDurationMs, this);
    m_time->setFrameRange(0, 1000);
    m_time->setEasingCurve(QEasingCurve::Linear);
    connect(m_time, &QTimeLine::frameChanged, m_bar, &QProgressBar::setValue);
    connect(m_time, &QTimeLine::finished, this, [this] {
        m_bar->setVisible(false);
        m_bar->setValue(m_bar->minimum());
        accept();
    });

    FormSize::place(this, 0.5, 0.38);
}

void ProgressForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_bar->setValue(0);
    m_bar->setVisible(true);
    // QTimeLine does not start again while it is running, so it is stopped first. Over a work it
    // must not start at all: after 300 ms it would accept the form while the work still runs.
    m_time->stop();
    if (!m_work) m_time->start();
}

// Escape and the window's close button arrive here too, as QDialog sends both to reject().
void ProgressForm::reject() {
    // Over a step of work, closing the form asks the work to stop; the caller closes it after.
    if (m_work) {
        m_cancelled = true;
        m_cancel->setEnabled(false);
        return;
    }
    QDialog::reject();
}

void ProgressForm::showWork(const QString& what) {
    // Set before show(), because showEvent() reads it to decide whether the timeline runs.
    m_work = true;
    m_cancelled = false;
    m_label->setText(what);
    m_label->setWordWrap(true);
    m_cancel->setVisible(true);
    m_cancel->setEnabled(true);
    resize(480, 150);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    // Painted now: the work that follows keeps this thread in its own loop.
    QCoreApplication::processEvents();
    if (testHook()) testHook()(this);
}

// Multiplying before dividing keeps the fraction: 1 of 4 gives 250, and 5 of 4 would give 1250 but
// stops at 990. An unknown total (0) leaves the bar where it is.
bool ProgressForm::advance(qint64 done, qint64 expected) {
    // Short of the end until the work says it is done: a file may take more reads than expected.
    if (expected > 0) m_bar->setValue(int(std::min<qint64>(done * 1000 / expected, 990)));
    // A click on 取消 is delivered here and sets m_cancelled through reject(), so the same call
    // already answers false.
    QCoreApplication::processEvents();
    if (testHook()) testHook()(this);
    return !m_cancelled;
}

void ProgressForm::setTestHook(Hook hook) {
    testHook() = std::move(hook);
}

void ProgressForm::run(QWidget* parent) {
    if (g_skipped) return;
    ProgressForm form(parent);
    DialogRunner::exec(&form);
}

void ProgressForm::setSkipped(bool skip) {
    g_skipped = skip;
}
bool ProgressForm::skipped() {
    return g_skipped;
}
