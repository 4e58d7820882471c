#pragma once

#include <QFrame>
#include <QPixmap>
#include <QVector>

class QLabel;
class QPushButton;

// The start page Frame1: the query panel's category strip Frame3 (Command2(0..4),
// Button1(0..19)) and its frame FrmFind, filled by the query subsystem; the background Img;
// the flow-chart buttons Pc(0..7) with the chart ImgLoad; the link labels Lab(0..2).
class StartPage : public QFrame {
    Q_OBJECT
public:
    explicit StartPage(QWidget* parent = nullptr);

    struct FlowChart {
        QString caption;
        QString picture; // file in LcPic/; empty: no chart
    };
    static const QVector<FlowChart>& flowCharts();

    // Shows the chart of flow-chart button i; a button without a chart or a picture that
    // cannot be read changes nothing.
    void showFlowChart(int i);
    int shownFlowChart() const { return m_shown; }
    const QPixmap& chart() const { return m_chart; }
    // Opens the target of link label i (help page, web site, tutorial page).
    void openLink(int i);

    static QString helpFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    void paintCaptions();

    QWidget* m_area = nullptr;
    QLabel* m_img = nullptr;
    QFrame* m_frmFind = nullptr;
    QLabel* m_imgLoad = nullptr;
    QPixmap m_chart; // the chart at its own size; ImgLoad shows it fitted
    QVector<QPushButton*> m_pc;
    QVector<QLabel*> m_lab;
    int m_shown = -1;
};
