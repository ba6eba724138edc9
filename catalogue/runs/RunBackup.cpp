#include "catalogue/runs/RunBackup.h"

#include "backup/uBackup.h"
#include "dialogs/AdvDialogs.h"
#include "util/WindowThread.h"

TRunBackup TRunBackup::cancelledByOperator()
{
    TRunBackup backup;
    backup.cancelled = true;
    return backup;
}

namespace {

TRunBackup backupInItsWindow(const QString &remoteDBPath, const QString &localDBPath, qint32 siteNo)
{
    TBackup backup(true);
    QString fileName; // named by the daily folder convention; the change record goes beside it
    if (backup.Backup(bcBrisko, bmStandard, remoteDBPath, localDBPath, fileName, siteNo,
                      /*canClearLiveSales*/ false, /*sqlVersion*/ 0, /*monthEndDate*/ QDateTime(),
                      /*autoMode*/ true, /*extBackupMethod*/ 0, /*extBackupCommand*/ QString()))
        return TRunBackup(fileName);
    return backup.LastCancelled() ? TRunBackup::cancelledByOperator() : TRunBackup();
}

} // namespace

TRunBackup backupBeforeChangeover(const QString &remoteDBPath, const QString &localDBPath, qint32 siteNo)
{
    // The backup component shows its window, which lives on the application's thread; its
    // own work runs on a thread of its own.
    return onWindowThread([&] { return backupInItsWindow(remoteDBPath, localDBPath, siteNo); });
}

QString backupCancelledText()
{
    return QStringLiteral("The backup was cancelled; no VAT code was changed.");
}

std::optional<TChangeoverEnd> endWithoutBackup(const TRunBackup &backup)
{
    if (backup.cancelled) {
        InformationDlg(backupCancelledText());
        return TChangeoverEnd::Cancelled;
    }
    if (!backup.file) {
        InformationDlg(QStringLiteral("Backup failed"));
        return TChangeoverEnd::Failed;
    }
    return std::nullopt;
}
