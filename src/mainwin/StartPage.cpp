/*
 * Builds the start page and keeps its hand-placed controls in step with its size. A layout holds
 * only the category strip and m_area; the picture, buttons, links and query frame inside m_area
 * have no layout and are placed by placeControls, which the event filter calls on each resize. A
 * click on a flow-chart button goes to showFlowChart, which swaps m_chart, recolours the captions
 * and places again. The links are plain labels, so their clicks arrive through the same event
 * filter and go on to openLink.
 */
#include "mainwin/StartPage.h"

#include "core/app/AppPaths.h"
#include "core/app/InstallSettings.h"
#include "mainwin/Maintenance.h"
#include "mainwin/QueryPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Twips as the original placed its controls, at 15 to the pixel.
int tw(int twips) {
    // Whole pixels, cut toward zero: 1800 gives 120, 2500 gives 166 and -500 gives -33.
    return twips / 15;
}

const QColor kCaption(Qt::white);
const QColor kShownCaption(255, 0, 0);

} // namespace

const QVector<StartPage::FlowChart>& StartPage::flowCharts() {
    // The position in this table is the index used by Pc(i) and showFlowChart, and the constructor
    // makes one button per entry. The empty picture at index 2 leaves that button without effect.
    static const QVector<FlowChart> charts = {
        {QStringLiteral("网络拓扑图"), QStringLiteral("拓扑图.jpg")},
        {QStringLiteral("如何开始"), QStringLiteral("如何开始.jpg")},
        {QStringLiteral("预算计划流程"), QString()},
        {QStringLiteral("采购流程"), QStringLiteral("采购流程.jpg")},
        {QStringLiteral("材料流程"), QStringLiteral("材料流程.jpg")},
        {QStringLiteral("合同流程"), QStringLiteral("分包合同流程.jpg")},
        {QStringLiteral("其他财务流程"), QStringLiteral("其它资金流程.jpg")},
        {QStringLiteral("固定资产流程"), QStringLiteral("固定资产流程.jpg")},
    };
    return charts;
}

QString StartPage::helpFile() {
    return AppPaths::resource(QStringLiteral("help/vorelhelp.html"));
}

StartPage::StartPage(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame1"));

    auto* frame3 = new QFrame(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    frame3->setFrameShape(QFrame::StyledPanel);
    frame3->setAutoFillBackground(true);
    frame3->setFixedWidth(tw(2500));
    auto* strip = new QVBoxLayout(frame3);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("综合查询"), frame3);
    title->setObjectName(QStringLiteral("Label3"));
    title->setAlignment(Qt::AlignCenter);
    strip->addWidget(title);
    const QStringList categories = {QStringLiteral("人员查询"), QStringLiteral("原材料查询"),
                                    QStringLiteral("支出查询"), QStringLiteral("收款查询"),
                                    QStringLiteral("其它查询")};
    for (int i = 0; i < categories.size(); ++i) {
        auto* b = new QPushButton(categories.at(i), frame3);
        b->setObjectName(indexed("Command2", i));
        connect(b, &QPushButton::clicked, this, [i] { QueryPanel::ShowQueryItems(i); });
        strip->addWidget(b);
    }
    // The query-item buttons belong to the query subsystem, which gives them captions.
    for (int i = 0; i < 20; ++i) {
        auto* b = new QPushButton(frame3);
        b->setObjectName(indexed("Button1", i));
        b->setFlat(true);
        b->hide();
        strip->addWidget(b);
    }
    strip->addStretch();

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("StartArea"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(frame3);
    row->addWidget(m_area, 1);

    m_img = new QLabel(m_area);
    m_img->setObjectName(QStringLiteral("Img"));
    m_img->setScaledContents(true);
    m_img->setPixmap(QPixmap(AppPaths::resource(QStringLiteral("images/背景2.jpg"))));

    m_imgLoad = new QLabel(m_img);
    m_imgLoad->setObjectName(QStringLiteral("ImgLoad"));
    m_imgLoad->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // m_shown stays at -1, so this first chart shows without a red caption on its button.
    m_chart = QPixmap(AppPaths::resource(QStringLiteral("LcPic/如何开始.jpg")));

    for (int i = 0; i < flowCharts().size(); ++i) {
        auto* b = new QPushButton(flowCharts().at(i).caption, m_img);
        b->setObjectName(indexed("Pc", i));
        b->setFlat(true);
        b->setAutoFillBackground(true);
        b->setCursor(Qt::PointingHandCursor);
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor(16, 24, 36));
        b->setPalette(p);
        // The design's size, or more where a large desktop font needs it.
        b->resize(b->sizeHint().expandedTo(QSize(tw(1800), tw(450))));
        connect(b, &QPushButton::clicked, this, [this, i] { showFlowChart(i); });
        m_pc.push_back(b);
    }
    paintCaptions();

    const QStringList links = {QStringLiteral("帮助"), QStringLiteral("官方网站"),
                               QStringLiteral("视频教程下载")};
    for (int i = 0; i < links.size(); ++i) {
        auto* l = new QLabel(links.at(i), m_img);
        l->setObjectName(indexed("Lab", i));
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
        l->installEventFilter(this);
        m_lab.push_back(l);
    }

    // Covers the background while a query category is open; the query subsystem fills it.
    m_frmFind = new QFrame(m_area);
    m_frmFind->setObjectName(QStringLiteral("FrmFind"));
    m_frmFind->setAutoFillBackground(true);
    m_frmFind->hide();

    m_area->installEventFilter(this);
    placeControls();
    QueryPanel::build(frame3, m_frmFind);
    QueryPanel::ResetFind();
    QueryPanel::ShowQueryItems(1);
    // Hidden again once the query panel is prepared, so that the page starts with the background
    // and chart in view; the frame would cover the whole of m_area.
    m_frmFind->hide();
}

void StartPage::paintCaptions() {
    for (int i = 0; i < m_pc.size(); ++i) {
        // Starts from the button's own palette, so the dark Button colour set in the constructor
        // survives. While m_shown is -1 no index matches and the captions are all white.
        QPalette p = m_pc.at(i)->palette();
        p.setColor(QPalette::ButtonText, i == m_shown ? kShownCaption : kCaption);
        m_pc.at(i)->setPalette(p);
    }
}

void StartPage::showFlowChart(int i) {
    if (i < 0 || i >= flowCharts().size() || flowCharts().at(i).picture.isEmpty()) return;
    const QPixmap chart(AppPaths::resource(QStringLiteral("LcPic/") + flowCharts().at(i).picture));
    if (chart.isNull()) return;
    m_chart = chart;
    m_shown = i;
    paintCaptions();
    placeControls();
}

void StartPage::openLink(int i) {
    if (i < 0 || i >= m_lab.size()) return;
    QLabel* label = m_lab.at(i);
    // The box frame marks the click for 200 ms. The label is the timer's context object, so the
    // callback is dropped if the label is deleted first.
    label->setFrameShape(QFrame::Box);
    if (i == 0)
        Maintenance::openHelp();
    else
        Maintenance::openUrl(i == 1 ? settings().webSiteUrl : settings().tutorialUrl);
    QTimer::singleShot(200, label, [label] { label->setFrameShape(QFrame::NoFrame); });
}

bool StartPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize) {
        placeControls();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // The cast gives null for a watched object that is not a label, and m_lab holds no null,
        // so indexOf answers -1 and the event goes on to QFrame.
        const int i = m_lab.indexOf(qobject_cast<QLabel*>(watched));
        if (i >= 0) {
            openLink(i);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void StartPage::placeControls() {
    const QRect r = m_area->rect();
    m_img->setGeometry(r);
    m_frmFind->setGeometry(r);
    const int h = r.height();
    const int w = r.width();
    // Stacks the buttons from a sixth of the height down, 20 pixels apart. With h = 600 and
    // buttons 30 high, button 2 stands at (30 + 20) * 2 + 100 = 200.
    for (int i = 0; i < m_pc.size(); ++i)
        m_pc.at(i)->move(tw(200), (m_pc.at(i)->height() + tw(300)) * i + h / 6);
    // One offset per link label, so a further link needs a further entry. With w = 1200 they give
    // x = 867, 933 and 1013; where that is too far right, std::min pulls the label back to end 4
    // pixels before the edge.
    const int offsets[] = {-500, 500, 1700};
    for (int i = 0; i < m_lab.size(); ++i) {
        m_lab.at(i)->adjustSize();
        m_lab.at(i)->move(std::min(w * 3 / 4 + tw(offsets[i]), std::max(0, w - m_lab.at(i)->width() - 4)),
                          std::max(4, h / 9 - tw(150)));
    }
    // The chart starts 80 pixels right of the buttons. With w = 1200, h = 600 and buttons 120
    // wide, left is 200, top is 126 and room is 980 x 454; std::max keeps room at 1 x 1 or more in
    // a tiny window.
    const int left = (m_pc.isEmpty() ? 0 : m_pc.first()->width()) + tw(1200);
    const int top = h / 6 + tw(400);
    const QSize room(std::max(1, w - left - tw(300)), std::max(1, h - top - tw(300)));
    m_imgLoad->setGeometry(QRect(QPoint(left, top), room));
    // The chart is shrunk to fit but not enlarged, and each time from m_chart at its full size, so
    // repeated resizing does not degrade the picture.
    if (m_chart.isNull() || (m_chart.width() <= room.width() && m_chart.height() <= room.height()))
        m_imgLoad->setPixmap(m_chart);
    else
        m_imgLoad->setPixmap(m_chart.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
