/*
 * Paints the fixed test picture onto any paint device. The metafile tests check its records, and
 * the probe points listed with the scene are compared against a reader's rendering of it.
 */
#include "metafile_scene.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

namespace metafiletest {

void DrawScene(QPaintDevice* device)
{
    QPainter p(device);
    p.fillRect(QRect(0, 0, SceneWidth, SceneHeight), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Width and height less one put the frame's right and bottom edges on the last pixels, 399 and
    // 299.
    p.drawRect(0, 0, SceneWidth - 1, SceneHeight - 1);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(20, 20, 120, 80);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(180, 20, 120, 80);

    p.setPen(QPen(QColor(0, 128, 0), 3));
    p.drawPolyline(QPolygon({QPoint(20, 120), QPoint(60, 160), QPoint(100, 120), QPoint(140, 160)}));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::yellow);
    p.drawPolygon(QPolygon({QPoint(320, 110), QPoint(380, 110), QPoint(350, 170)}));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(QPointF(20, 190), QStringLiteral("Chart \u00dcber \u0416"));
    // Save and restore keep the rotation from reaching the drawing that follows.
    p.save();
    p.translate(170, 190);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Axis"));
    p.restore();

    // The 40 by 30 image is stretched to 80 by 60 at (300, 220), which covers the probe at (340,
    // 250).
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    p.drawImage(QRect(300, 220, 80, 60), image);

    QLinearGradient gradient(20, 0, 220, 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::cyan);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRect(20, 220, 200, 60);

    // Only the 60 by 60 square from (240, 120) takes the whole-scene orange fill, so the probe at
    // (270, 150) sees orange while (370, 60) stays white.
    p.setClipRect(240, 120, 60, 60);
    p.setBrush(QColor(255, 128, 0));
    p.drawRect(0, 0, SceneWidth, SceneHeight);
    // Clipping is switched off so the dashed line below is drawn across the full width.
    p.setClipping(false);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(10, 290, 390, 290);
}

} // namespace metafiletest
