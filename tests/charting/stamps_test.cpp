// Stamps: pictures prepared all at once on several threads are those prepared one by one as the
// shapes are painted.
#include "charting/painter_stamps.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {

// A shaded ball with an outline, as a bubble series paints one.
struct TBall {
    QPointF Centre;
    int Radius;
    QColor Color;
};

void PaintBall(QPainter& p, QPointF c, const TBall& ball)
{
    QRadialGradient shade(c - QPointF(ball.Radius / 3.0, ball.Radius / 3.0), ball.Radius * 1.4);
    shade.setColorAt(0, ball.Color.lighter(160));
    shade.setColorAt(1, ball.Color.darker(150));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(shade);
    p.drawEllipse(c, ball.Radius, ball.Radius);
}

std::uint64_t KeyOf(const TBall& ball)
{
    return static_cast<std::uint64_t>(ball.Radius) << 32 | ball.Color.rgba();
}

QRectF ReachOf(const TBall& ball)
{
    const double r = ball.Radius + 2;
    return QRectF(-r, -r, 2 * r, 2 * r);
}

// Runs work on this thread and two more, as the chart painter's helpers do.
void OnThreads(std::size_t, const std::function<void()>& work)
{
    std::vector<std::jthread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back(work);
    work();
}

// The balls painted through stamps on a picture of the given size, their pictures prepared at once
// first or one by one as they come; needed, when not empty, limits each picture as the painter's
// pass over what shows does.
QImage Stamped(const std::vector<TBall>& balls, bool atOnce, const QRect& needed, bool antialiased)
{
    QImage image(240, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    TStamps stamps(p);
    if (atOnce) {
        std::vector<TStamps::TWanted> wanted;
        for (std::size_t k = 0; k < balls.size(); ++k)
            wanted.push_back({balls[k].Centre, KeyOf(balls[k]), ReachOf(balls[k]), needed, k});
        stamps.PrepareAll(wanted, [&](QPainter& q, QPointF c, std::size_t k) { PaintBall(q, c, balls[k]); }, OnThreads);
    }
    for (const TBall& ball : balls) {
        const bool stamped = stamps.Paint(ball.Centre, KeyOf(ball), ReachOf(ball), [&](QPainter& q, QPointF c) { PaintBall(q, c, ball); }, QRect(), needed);
        EXPECT_TRUE(stamped);
    }
    return image;
}

TEST(Stamps, PicturesPreparedAtOnceAreThoseOfOneByOne)
{
    // Many balls of a few sizes and colours at centres anywhere within pixels, so that many take the
    // same picture; some too large to keep on a page's row with the rest.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> x(-10, 250), y(-10, 190);
    std::uniform_int_distribution<int> radius(1, 12), which(0, 2);
    const QColor colors[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(30, 60, 220, 160)};
    std::vector<TBall> balls;
    for (int k = 0; k < 3000; ++k)
        balls.push_back({QPointF(x(random), y(random)), radius(random), colors[which(random)]});
    for (int k = 0; k < 40; ++k)
        balls.push_back({QPointF(x(random), y(random)), 70, colors[which(random)]});
    struct TCase {
        const char* Name;
        QRect Needed;
        bool Antialiased;
    };
    const TCase cases[] = {
        {"whole pictures", QRect(), true},
        {"pictures only where needed", QRect(-4, -3, 9, 6), true},
        {"not antialiased", QRect(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage oneByOne = Stamped(balls, false, c.Needed, c.Antialiased);
        const QImage atOnce = Stamped(balls, true, c.Needed, c.Antialiased);
        ASSERT_EQ(oneByOne.size(), atOnce.size());
        int differing = 0, most = 0;
        QPoint first(-1, -1);
        for (int py = 0; py < atOnce.height(); ++py)
            for (int px = 0; px < atOnce.width(); ++px) {
                const QRgb a = oneByOne.pixel(px, py), b = atOnce.pixel(px, py);
                most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (a != b && differing++ == 0)
                    first = QPoint(px, py);
            }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << ", " << first.y() << " most " << most;
    }
}

}  // namespace
