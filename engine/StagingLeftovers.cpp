/*
 * Removes staging leftovers by handing the folder and the staging prefix to the platform sweep.
 */
#include "engine/StagingLeftovers.h"

#include "platform/PutInPlace.h"

namespace engine {

void removeUnfinishedStaging(const QString &stagingFolder)
{
    platform::sweepLeftovers(stagingFolder, QLatin1String(StagingTemporaryPrefix));
}

} // namespace engine
