/*
 * Runs the start-up cleanup under platform::whileNoOtherCopyRuns, looking only at the last folder
 * that InstallRecord::recordFolders lists, and calls platform::markRunning once that is over.
 */
#include "engine/UnfinishedWork.h"

#include "engine/InstallRecordStore.h"
#include "engine/SkinPaths.h"
#include "engine/StagingLeftovers.h"
#include "engine/StepRecord.h"
#include "engine/StepUndo.h"
#include "engine/Undo.h"
#include "platform/Paths.h"
#include "platform/RunningCopies.h"

namespace engine {

void clearUnfinishedWork(const QString &qipRoot)
{
    // Worked out before the lambda; an empty qipRoot leaves it empty, which skips the staging
    // cleanup.
    const QString staging = qipRoot.isEmpty() ? QString() : platform::nativePath(SkinPath::stagingFolder(qipRoot));
    platform::whileNoOtherCopyRuns([&] {
        if (!staging.isEmpty())
            removeUnfinishedStaging(staging);
        InstallRecord::removeUnfinishedRecords();
        const QStringList records = InstallRecord::recordFolders();
        InstallRecord::Record newest;
        QString reason;
        // The manifest alone names the folders; the saved copies are checked only by an undo.
        if (records.isEmpty())
            return;
        // A step record goes to dropStepNeverTaken; otherwise, when the manifest cannot be read,
        // nothing further is done.
        if (StepRecord::isStepRecord(records.last())) {
            dropStepNeverTaken(records.last());
        } else if (InstallRecord::readManifest(records.last(), &newest, &reason)) {
            removeUnfinishedWrites(newest);
            InstallRecord::completeFromDisk(records.last(), newest);
        }
    });
    platform::markRunning();
}

} // namespace engine
