#include "app/ProgressForm.h"

#include "common/DialogRunner.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimeLine>
#include <QVBoxLayout>

namespace {
bool g_skipped = false;
}

ProgressForm::ProgressForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("加载"));
    setWindowTitle(QStringLiteral("系统初始化.........."));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("正在进行系统初始化，请稍候......"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setVisible(false);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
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

    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect free = s->availableGeometry();
        move(free.left() + int((free.width() - width()) * 0.5),
             free.top() + int((free.height() - height()) * 0.38));
    }
}

void ProgressForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_bar->setValue(0);
    m_bar->setVisible(true);
    m_time->stop();
    m_time->start();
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
