// A real reader opens the files: LibreOffice converts each to PNG headless, and the picture must show the
// scene's colours at their places. Skipped where LibreOffice is not installed.
#include "libreoffice.h"
#include "metafile_scene.h"

#include "platform/metafile/metafile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace platform::metafile;
using namespace metafiletest;

namespace {

// Each channel may differ by up to 60: (255,0,0) and (200,40,30) match, while (255,0,0) and
// (180,0,0) do not.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 60 && std::abs(a.green() - b.green()) <= 60 &&
           std::abs(a.blue() - b.blue()) <= 60;
}

class ReaderShowsScene : public ::testing::TestWithParam<TMetafileFormat> {};

// Runs the test once per format, with the instances named Emf and Wmf, so a skip or a failure
// names its format.
INSTANTIATE_TEST_SUITE_P(Both, ReaderShowsScene, ::testing::Values(TMetafileFormat::Emf, TMetafileFormat::Wmf),
                         [](const auto& info) { return info.param == TMetafileFormat::Emf ? "Emf" : "Wmf"; });

} // namespace

TEST_P(ReaderShowsScene, LibreOfficeRendersTheFile)
{
    if (LibreOfficeExecutable().isEmpty()) {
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

    QString error;
    const QString png = ConvertToPng(file, dir.path(), &error);
    ASSERT_FALSE(png.isEmpty()) << error.toStdString();
    // NonWhiteBounds reads scan lines as 32-bit QRgb values, so the PNG is converted to ARGB32
    // first, whatever depth LibreOffice wrote.
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());

    // LibreOffice places the picture on a page; its non-white bounds give where the scene landed,
    // and each probe is scaled into that frame.
    const QRect frame = NonWhiteBounds(image);
    ASSERT_FALSE(frame.isEmpty()) << "the rendering is blank";
    // The picture keeps its proportions.
    EXPECT_NEAR(double(frame.width()) / frame.height(), double(SceneWidth) / SceneHeight, 0.05);
    for (const TSceneProbe& probe : SceneProbes) {
        // Scene coordinates map linearly into the frame, multiplying before dividing to keep
        // integer precision: a probe at half of SceneWidth lands at frame.left() plus half of
        // frame.width().
        const QPoint at(frame.left() + probe.At.x() * frame.width() / SceneWidth,
                        frame.top() + probe.At.y() * frame.height() / SceneHeight);
        const QColor seen = image.pixelColor(at);
        EXPECT_TRUE(Near(seen, probe.Expected))
            << probe.What << " at " << at.x() << "," << at.y() << ": " << seen.name().toStdString() << ", expected "
            << probe.Expected.name().toStdString();
    }
}

// LibreOffice's first start on a fresh profile now and then dies without converting: the converter runs it
// once more, and only once. A stand-in soffice on the PATH writes nothing on its first runs.
TEST(Converter, RunsOnceMoreWhenTheFirstRunWroteNothing)
{
    // EmptyRuns is how many starts of the script fail before one writes a PNG; with 2, both tries
    // fail and nothing is converted.
    const struct {
        int EmptyRuns;
        bool Converted;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    // PATH is saved so that each case can put its own script first and set PATH back right after
    // the conversion.
    const QByteArray path = qgetenv("PATH");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.EmptyRuns);
        // A fresh directory for each case resets the script's run count, which it keeps in a file
        // beside itself.
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
        const QString soffice = dir.filePath("bin/soffice");
        QFile script(soffice);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each run appends a line to runs; while the count is at most EmptyRuns it prints a crash
        // message and exits nonzero with no output file. Otherwise it creates an empty PNG, named
        // after the input, in the --outdir folder. The input is never read, so scene.emf need not
        // exist.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "runs=\"$(dirname \"$0\")/runs\"; echo x >> \"$runs\"\n"
                                    "if [ \"$(wc -l < \"$runs\")\" -le %1 ]; then\n"
                                    "  echo 'terminate called'; exit 134\n"
                                    "fi\n"
                                    "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                                    "name=$(basename \"$1\"); : > \"$out/${name%.*}.png\"\n")
                         .arg(c.EmptyRuns)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(QFile::setPermissions(soffice, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // soffice is found through QStandardPaths::findExecutable, so putting bin first on PATH
        // makes ConvertToPng run the script.
        qputenv("PATH", QFile::encodeName(dir.filePath("bin")) + ':' + path);
        QString error;
        const QString png = ConvertToPng(dir.filePath("scene.emf"), dir.path(), &error);
        qputenv("PATH", path);
        EXPECT_EQ(png.toStdString(), c.Converted ? dir.filePath("scene.png").toStdString() : "") << error.toStdString();
        if (!c.Converted) {
            // When both tries fail, the error joins both reasons, and the crash text reaches it
            // through the merged output channel.
            EXPECT_TRUE(error.contains("second try") && error.contains("terminate called")) << error.toStdString();
        }
    }
}
