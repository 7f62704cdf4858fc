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

QString ConvertToPng(const QString& file, const QString& outDir, QString* error)
{
    const QString soffice = LibreOfficeExecutable();
    if (soffice.isEmpty()) {
        *error = QStringLiteral("LibreOffice (soffice) is not installed");
        return {};
    }
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(QDir(outDir).filePath("lo")).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                       QStringLiteral("--outdir"), outDir, file});
    if (!lo.waitForStarted(30000)) {
        *error = QStringLiteral("LibreOffice did not start");
        return {};
    }
    if (!lo.waitForFinished(180000)) {
        lo.kill();
        lo.waitForFinished(5000);
        *error = QStringLiteral("LibreOffice did not finish converting within three minutes");
        return {};
    }
    const QString png = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
    if (!QFileInfo::exists(png)) {
        *error = QString::fromLocal8Bit(lo.readAll());
        return {};
    }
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
