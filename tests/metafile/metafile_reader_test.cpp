// A real reader opens the files: LibreOffice converts each to PNG headless, and the picture must show the
// scene's colours at their places. Skipped where LibreOffice is not installed.
#include "metafile_scene.h"

#include "platform/metafile/metafile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace platform::metafile;
using namespace metafiletest;

namespace {

// The page LibreOffice exports holds the picture somewhere on it; the scene's frame is the outermost
// dark outline, so the bounds of everything not white are the picture's bounds.
QRect NonWhiteBounds(const QImage& image)
{
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qAlpha(c) > 128 && (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200)) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 60 && std::abs(a.green() - b.green()) <= 60 &&
           std::abs(a.blue() - b.blue()) <= 60;
}

class ReaderShowsScene : public ::testing::TestWithParam<TMetafileFormat> {};

INSTANTIATE_TEST_SUITE_P(Both, ReaderShowsScene, ::testing::Values(TMetafileFormat::Emf, TMetafileFormat::Wmf),
                         [](const auto& info) { return info.param == TMetafileFormat::Emf ? "Emf" : "Wmf"; });

} // namespace

TEST_P(ReaderShowsScene, LibreOfficeRendersTheFile)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the metafiles were not opened by a reader";
    }
    const TMetafileFormat format = GetParam();
    const QString ext = format == TMetafileFormat::Emf ? QStringLiteral("emf") : QStringLiteral("wmf");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMetafileDevice device(QSize(SceneWidth, SceneHeight), 96, format);
    DrawScene(&device);
    const QString file = dir.filePath(QStringLiteral("scene.") + ext);
    ASSERT_TRUE(device.SaveToFile(file));

    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("lo")).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                       QStringLiteral("--outdir"), dir.path(), file});
    ASSERT_TRUE(lo.waitForStarted(30000));
    if (!lo.waitForFinished(180000)) {
        lo.kill();
        lo.waitForFinished(5000);
        FAIL() << "LibreOffice did not finish converting within three minutes";
    }
    const QString png = dir.filePath(QStringLiteral("scene.png"));
    ASSERT_TRUE(QFileInfo::exists(png)) << lo.readAll().toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());

    const QRect frame = NonWhiteBounds(image);
    ASSERT_FALSE(frame.isEmpty()) << "the rendering is blank";
    // The picture keeps its proportions.
    EXPECT_NEAR(double(frame.width()) / frame.height(), double(SceneWidth) / SceneHeight, 0.05);
    for (const TSceneProbe& probe : SceneProbes) {
        const QPoint at(frame.left() + probe.At.x() * frame.width() / SceneWidth,
                        frame.top() + probe.At.y() * frame.height() / SceneHeight);
        const QColor seen = image.pixelColor(at);
        EXPECT_TRUE(Near(seen, probe.Expected))
            << probe.What << " at " << at.x() << "," << at.y() << ": " << seen.name().toStdString() << ", expected "
            << probe.Expected.name().toStdString();
    }
}
