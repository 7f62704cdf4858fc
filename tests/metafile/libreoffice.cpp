#include "libreoffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace metafiletest {

QString LibreOfficeExecutable()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

// One run of the converter; the PNG's path when it wrote one, else an empty string with the reason, and
// *exited true when LibreOffice ran to its end all the same.
QString ConvertOnce(const QString& soffice, const QString& file, const QString& outDir, QString* error, bool* exited)
{
    *exited = false;
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(outDir).filePath("lo")).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                       QStringLiteral("--outdir"), outDir, file});
    if (!lo.waitForStarted(30000)) {
        *error = QStringLiteral("LibreOffice did not start");
        return {};
    }
    // Two tries must fit in the test's time-out of five minutes.
    if (!lo.waitForFinished(120000)) {
        lo.kill();
        lo.waitForFinished(5000);
        *error = QStringLiteral("LibreOffice did not finish converting within two minutes");
        return {};
    }
    *exited = true;
    const QString png = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
    if (!QFileInfo::exists(png)) {
        *error = QStringLiteral("LibreOffice exited with %1 and wrote no PNG: %2")
                     .arg(lo.exitCode())
                     .arg(QString::fromLocal8Bit(lo.readAll()).trimmed());
        return {};
    }
    return png;
}

} // namespace

QString ConvertToPng(const QString& file, const QString& outDir, QString* error)
{
    const QString soffice = LibreOfficeExecutable();
    if (soffice.isEmpty()) {
        *error = QStringLiteral("LibreOffice (soffice) is not installed");
        return {};
    }
    // LibreOffice's first start on a fresh profile now and then dies before it converts anything (an uncaught
    // WrappedTargetRuntimeException); the second start, on the profile the first one laid out, converts.
    QString first;
    bool exited = false;
    QString png = ConvertOnce(soffice, file, outDir, &first, &exited);
    if (!png.isEmpty() || !exited) {
        *error = first;
        return png;
    }
    QString second;
    png = ConvertOnce(soffice, file, outDir, &second, &exited);
    if (png.isEmpty())
        *error = QStringLiteral("first try: ") + first + QStringLiteral("; second try: ") + second;
    return png;
}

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

} // namespace metafiletest
