/*
 * Windows file helpers that report every failure by throwing EPosError: a rename that refuses to
 * replace an existing target, a raw-handle write loop, a flush and commit to disk, and a read-only
 * open that rejects existing non-regular paths. WriteAll and SyncToDisk flush QFile's buffer
 * before touching its handle, so buffered bytes keep their order.
 */
#include "util/SafeFiles.h"

#include "util/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <io.h>
#include <windows.h>

namespace {

const wchar_t *nativePath(const QString &path)
{
    // The pointer stays valid only while the QString lives, so callers keep the converted strings
    // in locals.
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

} // namespace

void RenameToFreeName(const QString &from, const QString &to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails where anything is at the name.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (MoveFileExW(nativePath(source), nativePath(target), MOVEFILE_WRITE_THROUGH))
        return;
    const DWORD error = GetLastError();
    // Either code means something already holds the target name.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        throw EPosError(NameTakenReason());
    throw EPosError(qt_error_string(int(error)));
}

void WriteAll(QFile &file, const QByteArray &bytes)
{
    if (!file.flush())
        throw EPosError(file.errorString());
    for (qsizetype done = 0; done < bytes.size();) {
        // Each call takes at most 1 GiB to fit the int count, so a 3 GiB array goes in three
        // parts.
        const int part = int(qMin<qsizetype>(bytes.size() - done, 1 << 30));
        const int written = _write(file.handle(), bytes.constData() + done, unsigned(part));
        if (written < 0)
            throw EPosError(qt_error_string(errno));
        // A short write just advances the offset, and the loop sends the rest.
        done += written;
    }
}

void SyncToDisk(QFile &file)
{
    if (!file.flush())
        throw EPosError(file.errorString());
    if (_commit(file.handle()) != 0)
        throw EPosError(qt_error_string(errno));
}

void OpenRegularFile(QFile &file, const QString &path)
{
    // Named pipes and devices are no files of a folder here; opening a file never waits.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        throw EPosError(NotAFileReason());
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EPosError(file.errorString());
}
