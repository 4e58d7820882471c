// Draws the flow charts of the start page as plain boxes and arrows.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QtMath>
#include <cstdio>

namespace {

// Shared canvas size in pixels. The fixed distances in draw() (title bar, box size, orbit around
// the middle box) are chosen for it and do not scale if it changes.
const QSize kChart(760, 500);
const QColor kInk(31, 56, 86);
const QColor kBox(232, 241, 250);
const QColor kAccent(196, 89, 17);

// The entries in charts() are brace-initialised by position, so the member order matters. An entry
// that leaves out the last value gets hub = false.
struct Chart {
    QString file;
    QString title;
    QStringList steps; // in order; "\n" breaks a caption
    QString note;
    // A hub chart needs at least one step, because draw() always places a middle box and reads
    // steps[0] for it.
    bool hub = false; // the first step in the middle, joined to each of the others
};

// Pixel sizes, unlike point sizes, do not depend on the screen's DPI, so captions keep their
// proportion to the fixed boxes.
QFont font(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Changes the painter's pen and leaves it changed, so callers set their own pen before drawing
// anything else.
void arrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kAccent, 2.5));
    p.drawLine(from, to);
    // atan2 copes with vertical arrows, where dividing dy by dx would fail.
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    // Both back corners of the head lie 11 pixels from the tip, turned 0.45 radians (about 26
    // degrees) to either side of the shaft.
    const QPointF a = to - QPointF(std::cos(angle - 0.45) * 11, std::sin(angle - 0.45) * 11);
    const QPointF b = to - QPointF(std::cos(angle + 0.45) * 11, std::sin(angle + 0.45) * 11);
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(a);
    head.lineTo(b);
    head.closeSubpath();
    p.fillPath(head, kAccent);
}

// Steps run left to right in rows of three, the next row right to left, so that every arrow
// is short and the order reads like a path.
QImage draw(const Chart& c) {
    QImage img(kChart, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white fill has to come before any drawing.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.fillRect(QRect(0, 0, kChart.width(), 56), kInk);
    p.setPen(Qt::white);
    p.setFont(font(26, true));
    p.drawText(QRect(0, 0, kChart.width(), 56), Qt::AlignCenter, c.title);

    const int perRow = 3;
    // Integer division rounded up: 8 steps give (8 + 2) / 3 = 3 rows.
    const int rows = (int(c.steps.size()) + perRow - 1) / perRow;
    const QSizeF box(190, 70);
    // Equal gaps between the boxes and at both margins: (760 - 3 * 190) / 4 = 47.5.
    const double gapX = (kChart.width() - perRow * box.width()) / (perRow + 1);
    const double top = 80;
    // A note is drawn from y = 450, so with one the boxes' area ends at 440 instead of 480.
    const double bottom = kChart.height() - (c.note.isEmpty() ? 20 : 60);
    // With 3 rows and a note this is (440 - 80 - 210) / 2 = 75. A single row has no gap, and the
    // test avoids dividing by zero.
    const double gapY = rows > 1 ? (bottom - top - rows * box.height()) / (rows - 1) : 0;

    // Kept parallel to c.steps: rects[i] is the box of steps[i], which the drawing loop at the end
    // relies on.
    QVector<QRectF> rects;
    if (c.hub) {
        const QPointF centre(kChart.width() / 2.0, (top + bottom) / 2);
        rects << QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box);
        const int n = int(c.steps.size()) - 1;
        for (int i = 0; i < n; ++i) {
            // Starts at the top and goes clockwise, since y grows downwards. Four outer steps land
            // above, right, below and left of the middle.
            const double angle = -M_PI / 2 + 2 * M_PI * i / n;
            const QPointF at = centre + QPointF(std::cos(angle) * 250, std::sin(angle) * 150);
            rects << QRectF(at - QPointF(box.width() / 2, box.height() / 2), box);
        }
        for (int i = 1; i < rects.size(); ++i) {
            const QLineF l(rects[0].center(), rects[i].center());
            // From the edge of the middle box to the edge of the outer one.
            const double t0 = 0.5 * std::min(box.width() / std::max(1.0, std::abs(l.dx())),
                                             box.height() / std::max(1.0, std::abs(l.dy())));
            // The limits keep the start before the end, so the arrow still points outwards if the
            // boxes come close or overlap.
            arrow(p, l.pointAt(std::min(t0, 0.45)), l.pointAt(std::max(1 - t0, 0.55)));
        }
    }
    for (int i = 0; !c.hub && i < c.steps.size(); ++i) {
        const int row = i / perRow;
        int col = i % perRow;
        // Odd rows are mirrored: step 4 (i = 3) moves from column 0 to column 2, right under step
        // 3.
        if (row % 2 == 1) col = perRow - 1 - col;
        const double x = gapX + col * (box.width() + gapX);
        const double y = rows > 1 ? top + row * (box.height() + gapY) : (top + bottom - box.height()) / 2;
        rects << QRectF(QPointF(x, y), box);
    }
    for (int i = 0; !c.hub && i + 1 < rects.size(); ++i) {
        const QRectF a = rects[i], b = rects[i + 1];
        // Boxes of one row get the same y, so equal tops mean a sideways arrow; otherwise the path
        // turns down to the next row.
        if (qFuzzyCompare(a.top(), b.top())) {
            const bool right = b.left() > a.left();
            // The tip stops 2 pixels short, so the box outline drawn later does not cover it.
            arrow(p, QPointF(right ? a.right() : a.left(), a.center().y()),
                  QPointF(right ? b.left() - 2 : b.right() + 2, b.center().y()));
        } else {
            arrow(p, QPointF(a.center().x(), a.bottom()), QPointF(b.center().x(), b.top() - 2));
        }
    }
    // Boxes come after the arrows, so their fill and outline lie over any line end that touches
    // them.
    for (int i = 0; i < rects.size(); ++i) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(kBox);
        p.drawRoundedRect(rects[i], 10, 10);
        p.setPen(kInk);
        p.setFont(font(13, true));
        // Only a path has an order worth numbering; the boxes around a hub are equals.
        if (!c.hub)
            p.drawText(rects[i].adjusted(8, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
        p.setFont(font(17));
        p.drawText(rects[i].adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, c.steps[i]);
    }
    if (!c.note.isEmpty()) {
        p.setPen(kInk);
        p.setFont(font(15));
        p.drawText(QRect(20, kChart.height() - 50, kChart.width() - 40, 40),
                   Qt::AlignCenter | Qt::TextWordWrap, c.note);
    }
    return img;
}

// The gradient covers the whole image, so no separate fill is needed first.
QImage background() {
    QImage img(1280, 800, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(20, 52, 84));
    g.setColorAt(1, QColor(58, 110, 150));
    p.fillRect(img.rect(), g);
    // Alpha 28 of 255 is about 11 percent white, a faint grid over the gradient.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = 0; x < img.width(); x += 40)
        p.drawLine(x, 0, x, img.height());
    for (int y = 0; y < img.height(); y += 40)
        p.drawLine(0, y, img.width(), y);
    return img;
}

// Built on the first call and kept until exit, so the returned reference stays valid.
const QList<Chart>& charts() {
    static const QList<Chart> all = {
        {QStringLiteral("拓扑图.jpg"),
         QStringLiteral("网络拓扑图"),
         {QStringLiteral("操作员电脑\nCorvane 标准单机版"), QStringLiteral("数据库文件\nCorvane.db"),
          QStringLiteral("备份文件夹\nBackUpDb"), QStringLiteral("合同与签证文档\nContract"),
          QStringLiteral("打印机或 PDF")},
         QStringLiteral("单机版：程序与数据库在同一台电脑上，请定期把数据库备份到其它磁盘。"),
         true},
        {QStringLiteral("如何开始.jpg"),
         QStringLiteral("如何开始"),
         {QStringLiteral("用管理员登陆"), QStringLiteral("用户设置\n建立用户组和用户"),
          QStringLiteral("工地参数设置"), QStringLiteral("原材料参数设置\n库房、品名、期初"),
          QStringLiteral("供应商与员工登记"), QStringLiteral("日常单据登记"),
          QStringLiteral("报表与综合查询"), QStringLiteral("数据库备份")},
         QStringLiteral("先完成第 1 到 5 步的基础资料，日常单据才能选到工地、材料和供应商。")},
        {QStringLiteral("采购流程.jpg"),
         QStringLiteral("采购流程"),
         {QStringLiteral("采购计划登记"), QStringLiteral("供应商原材料\n价格设置"),
          QStringLiteral("材料入库登记\n（按计划或直接）"), QStringLiteral("计划执行情况查询"),
          QStringLiteral("供应商货款结算"), QStringLiteral("供应商付款登记")},
         QStringLiteral("材料流程设置为“根据采购计划入库”时，入库单只能按计划登记。")},
        {QStringLiteral("材料流程.jpg"),
         QStringLiteral("材料流程"),
         {QStringLiteral("大材 / 零星材料\n入库"), QStringLiteral("库存数量与\n平均单价"),
          QStringLiteral("出库领用"), QStringLiteral("退库"), QStringLiteral("库存盘点与报损"),
          QStringLiteral("材料报表与\n库存查询")},
         QStringLiteral("直进直出单不经过库房：同时记入库和出库，库存不变。")},
        {QStringLiteral("分包合同流程.jpg"),
         QStringLiteral("分包合同流程"),
         {QStringLiteral("合同主体登记"), QStringLiteral("索赔项目登记"), QStringLiteral("合同登记"),
          QStringLiteral("变更、索赔、奖励"), QStringLiteral("合同付款登记"), QStringLiteral("合同结算"),
          QStringLiteral("合同报表")},
         QString()},
        {QStringLiteral("其它资金流程.jpg"),
         QStringLiteral("其他财务流程"),
         {QStringLiteral("收款类别与\n支出科目设置"), QStringLiteral("收款登记"),
          QStringLiteral("其它支出登记"), QStringLiteral("借款与还款"),
          QStringLiteral("现金日记帐与\n银行存取款"), QStringLiteral("工程成本统计")},
         QStringLiteral("每笔收付都进入资金流水，工程成本统计按工地汇总。")},
        {QStringLiteral("固定资产流程.jpg"),
         QStringLiteral("固定资产流程"),
         {QStringLiteral("固定资产购置登记"), QStringLiteral("固定资产折旧管理"),
          QStringLiteral("固定资产使用统计"), QStringLiteral("固定资产明细报表")},
         QString()},
    };
    return all;
}

} // namespace

int main(int argc, char* argv[]) {
    // Must be set before the QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. It lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // mkpath also succeeds if the folder exists. Its result is not checked here; a folder that
    // could not be made shows up as a failed save below.
    root.mkpath(QStringLiteral("LcPic"));
    root.mkpath(QStringLiteral("images"));
    int failures = 0;
    for (const Chart& c : charts()) {
        const QString path = root.filePath(QStringLiteral("LcPic/") + c.file);
        // A failed chart is reported and counted, but the others are still written.
        if (!draw(c).save(path, "JPG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    const QString bg = root.filePath(QStringLiteral("images/背景2.jpg"));
    if (!background().save(bg, "JPG", 85)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(bg));
        ++failures;
    }
    return failures ? 1 : 0;
}
