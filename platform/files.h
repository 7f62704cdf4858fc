// Files by name: the one writer for every file the program replaces (whole or not at all) and the one
// check for every file it reads by a name taken from a file or the user (a regular file of bounded size).
// Uses Qt Core only.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QFile;
class QIODevice;

// What became of a write. Opened tells a file that could not even be created (a missing or read-only
// folder) from one that failed while it was written (a full disk, the file size limit).
struct TFileWrite {
    bool Written = false;
    bool Opened = false;
    QString Error;  // the system's words for the failure; empty after success
    explicit operator bool() const { return Written; }
};

// Replaces fileName with what write puts on the device, whole or not at all: the bytes go to a temporary
// file beside it, every write is checked as it happens (nothing waits in a buffer for a flush whose
// failure would go unseen), the data is synced to the disk, and only then is the temporary file renamed
// over the old one. write returns false when it gave up; any failure removes the temporary file and
// leaves the old file as it was.
TFileWrite WriteFileWhole(const QString& fileName, const std::function<bool(QIODevice&)>& write);
TFileWrite WriteFileWhole(const QString& fileName, const QByteArray& bytes);

// Why a file read by a name was not opened.
enum TFileRead { frRead, frUnreadable, frTooLarge };

// Opens fileName for reading only when it is a regular file of at most maxSize bytes. The name is opened
// without waiting (a FIFO or a device never blocks the program) and the opened file itself is checked, so
// a name swapped for something else in between is refused too.
TFileRead OpenRegularFile(QFile& file, const QString& fileName, qint64 maxSize);
// The whole of such a file.
TFileRead ReadRegularFile(const QString& fileName, qint64 maxSize, QByteArray& bytes);
