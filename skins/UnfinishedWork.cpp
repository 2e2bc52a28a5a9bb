#include "skins/UnfinishedWork.h"

#include "platform/RunningCopies.h"
#include "skins/InstallRecord.h"
#include "skins/InstallUndo.h"
#include "skins/PackageStaging.h"

void clearUnfinishedWork(const QString &nativeStagingFolder)
{
    platform::whileNoOtherCopyRuns([&] {
        if (!nativeStagingFolder.isEmpty())
            removeUnfinishedStaging(nativeStagingFolder);
        InstallRecord::removeUnfinishedRecords();
        const QStringList records = InstallRecord::recordFolders();
        InstallRecord::Record newest;
        QString reason;
        // The manifest alone names the folders; the saved copies are checked only by an undo.
        if (!records.isEmpty() && InstallRecord::readManifest(records.last(), &newest, &reason))
            removeUnfinishedWrites(newest);
    });
    platform::markRunning();
}
