// What the fuzz targets share: an offscreen application for the targets that need widgets, every message
// box and modal dialog answered at once, and the input written to a file of the process's own for the
// readers that take a file name.
#pragma once

#include "app/except.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline void StartFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    // A message or dialog would wait for a user; an out-of-memory report would end the process.
    SetMessageHandler([](const TMessageCall&) { return static_cast<int>(mrOk); });
    SetModalHook([](QDialog*) { return static_cast<int>(mrCancel); });
    SetTerminateHandler([] {});
}

// The input as a file named after the target, in the temporary folder, one per process.
inline QString WriteFuzzInput(const char* target, const std::uint8_t* data, std::size_t size,
                              const char* suffix = "")
{
    static const QString folder = QDir::temp().filePath(
        QStringLiteral("ravuvi-fuzz-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(target) + QString::fromLatin1(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}
