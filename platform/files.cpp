#include "platform/files.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileWrite WriteFileWhole(const QString& fileName, const std::function<bool(QIODevice&)>& write)
{
    TFileWrite result;
    QSaveFile file(fileName);
    // Unbuffered: with Qt 6.4 a buffered save file's commit() reports success after its final flush
    // failed (a full disk), and renames the short file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.Error = file.errorString();
        return result;
    }
    result.Opened = true;
    // Leaving without commit() removes the temporary file: the old file stays as it was.
    auto fail = [&](const QString& reason) {
        result.Error = reason.isEmpty() ? QStringLiteral("Writing %1 failed").arg(fileName) : reason;
        file.cancelWriting();
        return result;
    };
    // A write cut short by the disk leaves the device without an error of its own; the system's reason
    // is then the last one it gave.
    errno = 0;
    const bool written = write(file);
    const int reason = errno;
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!written)
        return fail(reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : QString());
    // Some file systems report a full disk only when the data goes out to it.
    if (!file.flush() || ::fsync(file.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return fail(file.errorString());
    result.Written = true;
    return result;
}

TFileWrite WriteFileWhole(const QString& fileName, const QByteArray& bytes)
{
    return WriteFileWhole(fileName, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

TFileRead OpenRegularFile(QFile& file, const QString& fileName, qint64 maxSize)
{
    if (fileName.isEmpty())
        return frUnreadable;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return frUnreadable;
    struct stat info {};
    TFileRead answer = frRead;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        answer = frUnreadable;
    else if (info.st_size > maxSize)
        answer = frTooLarge;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        answer = frUnreadable;
    if (answer != frRead || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return answer == frRead ? frUnreadable : answer;
    }
    return frRead;
}

TFileRead ReadRegularFile(const QString& fileName, qint64 maxSize, QByteArray& bytes)
{
    QFile file;
    const TFileRead opened = OpenRegularFile(file, fileName, maxSize);
    if (opened != frRead)
        return opened;
    // The size it had when it was checked: a file that grows meanwhile is read no further.
    const qint64 size = file.size();
    QByteArray read = file.read(size);
    if (file.error() != QFileDevice::NoError || read.size() != size)
        return frUnreadable;
    bytes = std::move(read);
    return frRead;
}
