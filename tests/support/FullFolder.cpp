/*
 * Mounts a 64 KB tmpfs over the temporary folder and fills it with 4096-byte writes until one is
 * refused, then shrinks the filler by roomLeft. Any step that fails records its reason and leaves
 * fFull false. The destructor detaches the mount only when it was made.
 */
#include "tests/support/FullFolder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

TFullFolder::TFullFolder(qint64 roomLeft)
{
    const QByteArray path = QFile::encodeName(fDir.path());
    if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        fReason = QStringLiteral("no small file system could be mounted: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    fMounted = true;
    QFile fill(filePath(QStringLiteral("fill")));
    if (!fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fReason = fill.errorString();
        return;
    }
    const QByteArray block(4096, 'x');
    // Unbuffered, so each block reaches the file system and the loop stops at the first refused
    // write.
    while (fill.write(block) > 0) {
    }
    // Whole pages given back, so that a file of that size fits and one larger does not.
    if (roomLeft > 0 && !fill.resize(fill.size() - roomLeft)) {
        fReason = fill.errorString();
        return;
    }
    fFull = true;
}

TFullFolder::~TFullFolder()
{
    if (fMounted)
        ::umount2(QFile::encodeName(fDir.path()).constData(), MNT_DETACH);
}
