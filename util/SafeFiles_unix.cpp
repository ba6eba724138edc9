/*
 * The POSIX side of the safe-file calls. Each failure becomes an EPosError carrying only the
 * system's text for errno. Renames refuse to replace, with link and unlink where the file system
 * lacks that rename. Writes bypass QFile's buffer after flushing it. Opens are non-blocking and
 * re-checked on the opened descriptor.
 */
#include "util/SafeFiles.h"

#include "util/Errors.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

EPosError systemError(int error)
{
    return EPosError(qt_error_string(error));
}

} // namespace

void RenameToFreeName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // A file system that cannot rename so gets a second name, and the first one goes.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // link fails with EEXIST when the target exists, so the fallback keeps the no-replace
        // rule.
        result = ::link(source.constData(), target.constData());
        if (result == 0)
            ::unlink(source.constData());
    }
    if (result != 0)
        throw errno == EEXIST ? EPosError(NameTakenReason()) : systemError(errno);
}

void WriteAll(QFile &file, const QByteArray &bytes)
{
    // Flushing first puts anything still in QFile's buffer on disk ahead of the raw writes,
    // keeping the order.
    if (!file.flush())
        throw EPosError(file.errorString());
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            // Interrupted before anything was written; the same part is tried again.
            if (errno == EINTR)
                continue;
            throw systemError(errno);
        }
        // A short write advances done, and the loop sends the rest.
        done += written;
    }
}

void SyncToDisk(QFile &file)
{
    if (!file.flush())
        throw EPosError(file.errorString());
    if (::fsync(file.handle()) != 0)
        throw systemError(errno);
}

void OpenRegularFile(QFile &file, const QString &path)
{
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        throw EPosError(NotAFileReason());
    // O_NONBLOCK lets the open of a pipe with no writer return at once instead of waiting.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw systemError(errno);
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0) {
        // errno is kept before close can change it.
        const int error = errno;
        ::close(fd);
        throw systemError(error);
    }
    // Put in its place since it was looked at.
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        throw EPosError(NotAFileReason());
    }
    // With AutoCloseHandle the QFile owns the descriptor from here; only on failure is it closed
    // by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EPosError(file.errorString());
    }
}
