/*
 * Shows one picture over the whole screen, loaded from a file or, failing that, painted in code.
 * The constructor tries the file itself instead of calling picture(), because it also has to
 * remember which of the two it got. defaultPicture() places everything as fractions of the size
 * asked for, so the drawing fits other sizes too.
 */
#include "app/CoverForm.h"

#include "core/app/AppPaths.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

CoverForm::CoverForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("封面"));
    setWindowTitle(QStringLiteral("Corvane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true); // the picture is stretched over the whole window
    // A label otherwise asks for at least its pixmap's size, which would keep the window from
    // becoming smaller than the picture.
    m_image->setMinimumSize(1, 1);
    layout->addWidget(m_image);

    QImage picture;
    m_fromFile = QFile::exists(picturePath()) && picture.load(picturePath()) && !picture.isNull();
    if (!m_fromFile) picture = defaultPicture();
    m_image->setPixmap(QPixmap::fromImage(picture));
    // The screen's size also where no window manager maximises the window.
    if (const QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

QString CoverForm::picturePath() {
    return AppPaths::resource(QStringLiteral("images/背景.jpg"));
}

QImage CoverForm::picture() {
    QImage cover;
    if (!cover.load(picturePath())) cover = defaultPicture();
    return cover;
}

// Paints from back to front: sky, buildings, ground, scaffolding, crane, captions. A new QImage
// has undefined pixels, so the sky must cover the whole of it first.
QImage CoverForm::defaultPicture(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(18, 40, 74));
    sky.setColorAt(0.65, QColor(44, 104, 140));
    sky.setColorAt(1.0, QColor(214, 170, 110));
    p.fillRect(img.rect(), sky);

    // A skyline of buildings, one of them still in scaffolding, and a tower crane.
    const qreal ground = h * 0.86;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 28, 40));
    // Left edge, width and height of each building as fractions of the picture. At 1600 by 1000
    // the second one starts at x 208, is 128 wide and 420 high, and reaches from the ground at 860
    // up to 440.
    const qreal blocks[][3] = {{0.02, 0.10, 0.30}, {0.13, 0.08, 0.42}, {0.22, 0.12, 0.25},
                               {0.36, 0.07, 0.50}, {0.45, 0.10, 0.33}, {0.58, 0.09, 0.45},
                               {0.70, 0.13, 0.28}, {0.86, 0.11, 0.38}};
    for (const auto& b : blocks)
        p.drawRect(QRectF(w * b[0], ground - h * b[2], w * b[1], h * b[2]));
    p.fillRect(QRectF(0, ground, w, h - ground), QColor(30, 34, 40));

    p.setPen(QPen(QColor(240, 180, 40), qMax(2.0, w / 500)));
    // The scaffolding stands on the ground line as nine horizontals and four uprights, which
    // divide it into eight storeys of three bays.
    const QRectF frame(w * 0.76, ground - h * 0.55, w * 0.08, h * 0.55);
    for (int i = 0; i <= 8; ++i)
        p.drawLine(QPointF(frame.left(), frame.bottom() - i * frame.height() / 8),
                   QPointF(frame.right(), frame.bottom() - i * frame.height() / 8));
    for (int i = 0; i <= 3; ++i)
        p.drawLine(QPointF(frame.left() + i * frame.width() / 3, frame.top()),
                   QPointF(frame.left() + i * frame.width() / 3, frame.bottom()));
    // The crane: a mast up to its tip, a jib slightly below the tip with the mast off its middle,
    // two stays from the tip to the jib's ends, and a rope hanging near the right end.
    const QPointF mast(w * 0.68, ground);
    const QPointF top(w * 0.68, h * 0.12);
    p.drawLine(mast, top);
    p.drawLine(QPointF(w * 0.52, h * 0.16), QPointF(w * 0.95, h * 0.16));
    p.drawLine(top, QPointF(w * 0.52, h * 0.16));
    p.drawLine(top, QPointF(w * 0.95, h * 0.16));
    p.drawLine(QPointF(w * 0.88, h * 0.16), QPointF(w * 0.88, h * 0.30));

    // Writes one line of text into a strip of the given height. The letters take four fifths of
    // it: at a picture height of 1000 the title's strip is 140 and its font 112 pixels.
    const auto caption = [&](const QString& text, qreal top, qreal height, bool bold, const QColor& colour) {
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(int(height * 0.8));
        f.setBold(bold);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(w * 0.06, top, w * 0.6, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    caption(QStringLiteral("Corvane"), h * 0.14, h * 0.14, true, QColor(255, 255, 255));
    caption(QStringLiteral("建筑工地材料与财务管理"), h * 0.28, h * 0.056, false, QColor(220, 232, 240));
    // Painting must be finished before the image is handed back, as the painter would otherwise
    // still be active on it at the return.
    p.end();
    return img;
}
