/*
 * Clears leftovers of interrupted work from the staging folder of a QIP root, passed in native
 * path form.
 */
#include "cli/Commands.h"

#include "engine/SkinPaths.h"
#include "engine/UnfinishedWork.h"
#include "platform/Paths.h"

void clearUnfinishedWorkOf(const QString &root)
{
    engine::clearUnfinishedWork(platform::nativePath(engine::SkinPath::stagingFolder(root)));
}
