#include "engine/Installation.h"

#include "engine/InstallRecordStore.h"
#include "engine/SkinNames.h"
#include "engine/SkinPaths.h"
#include "platform/FileSystem.h"
#include "platform/NameHash.h"
#include "platform/Paths.h"
#include "platform/ShellCopy.h"
#include "platform/TextList.h"

#include <cerrno>
#include <unordered_map>

namespace engine {

namespace {

// The undo record of one installation: what stood before is written whole before the first
// change (when it cannot be, the installation goes on without a way back, as it always did);
// the checksums of the copied files are made by the copy itself, from the bytes it writes, and
// added at the end. It is forgotten at the end, however the installation ends, when nothing it
// covers has changed: current.cfg that could not be written, copies that all failed, the same
// skin installed again. Undo then goes to the installation before, not to one that never happened.
class UndoRecord
{
public:
    explicit UndoRecord(const InstallPlan &plan)
    {
        for (const PlannedWrite &write : plan.writes)
            m_targets << (write.source.isEmpty() ? QString() : write.target);
        m_error = InstallRecord::write(plan, &m_folder, &m_record);
    }

    ~UndoRecord()
    {
        if (m_error == 0)
            InstallRecord::finishRecord(m_folder, std::move(m_record), checksumsInPlanOrder());
    }

    UndoRecord(const UndoRecord &) = delete;
    UndoRecord &operator=(const UndoRecord &) = delete;

    // 0 when it was written, else why not.
    int error() const { return m_error; }

    // What one copy wrote into `nativeFolder`; a later copy onto the same file replaces it.
    void addCopied(const QString &nativeFolder, const QList<platform::CopiedFile> &files)
    {
        m_written.reserve(m_written.size() + std::size_t(files.size()));
        for (const platform::CopiedFile &file : files)
            m_written.insert_or_assign(nativeFolder + QLatin1Char('/') + file.target, file.checksum);
    }

private:
    QList<QByteArray> checksumsInPlanOrder() const
    {
        QList<QByteArray> checksums;
        checksums.reserve(m_targets.size());
        for (const QString &target : m_targets) {
            const auto written = target.isEmpty() ? m_written.end() : m_written.find(target);
            checksums << (written != m_written.end() ? written->second : QByteArray());
        }
        return checksums;
    }

    QStringList m_targets; // of the plan's writes, empty where the installation writes the bytes itself
    std::unordered_map<QString, QByteArray, platform::StringHash> m_written;
    InstallRecord::Record m_record; // as written, kept so that the end need not read it back
    QString m_folder;
    int m_error = 0;
};

// One of the four copies, its checksums going to the record.
int runCopy(const InstallCopy &copy, UndoRecord &record)
{
    QList<platform::CopiedFile> copied;
    const int error = platform::shellCopyFiles(copy.sourceMask, copy.destination, true, &copied);
    record.addCopied(platform::nativePath(copy.destination), copied);
    return error;
}

QString refusalMessage(InstallRefusal refusal, const QString &skin)
{
    switch (refusal) {
    case InstallRefusal::NoSkinName:
        return QStringLiteral("Имя скина не задано.");
    case InstallRefusal::UnusableSkinName:
        return unusableSkinNameMessage(skin);
    case InstallRefusal::NoSuchPackage:
    case InstallRefusal::None:
        break;
    }
    return QStringLiteral("Скина «%1» нет в папке для установки.").arg(skin);
}

// The four folders; the copies into a folder that could not be made fail on their own.
int makeFolders(const QString &root, const QString &skin)
{
    int error = 0;
    for (const QString &folder : installFolders(root, skin)) {
        platform::createDir(folder);
        if (error == 0 && !platform::isFolder(folder))
            error = ENOENT;
    }
    return error;
}

} // namespace

InstallRefusal whyNotInstallable(const QString &root, const QString &skin)
{
    if (skin.trimmed().isEmpty())
        return InstallRefusal::NoSkinName;
    if (!isUsableSkinName(skin))
        return InstallRefusal::UnusableSkinName;
    // A name of no package (an installed skin's, say) would get a new folder, or base images
    // over that skin's own pictures: nothing is written for it.
    if (!platform::isFolder(SkinPath::packageFile(root, skin, QString())))
        return InstallRefusal::NoSuchPackage;
    return InstallRefusal::None;
}

InstallResult installSkin(const InstallRequest &request, const InstallEvents &events)
{
    const QString &root = request.root;
    const QString &skin = request.skin;
    if (const InstallRefusal refusal = whyNotInstallable(root, skin); refusal != InstallRefusal::None)
        throw Refusal(refusalMessage(refusal, skin));

    InstallResult result;
    const auto starting = [&](InstallStep step) {
        if (events)
            events({step, false, 0});
    };
    const auto finished = [&](InstallStep step, int error) {
        result.steps.append({step, true, error});
        if (error != 0)
            result.outcome = Outcome::DoneWithRemarks;
        if (events)
            events(result.steps.constLast());
    };

    starting(InstallStep::UndoRecord);
    UndoRecord record(planInstallation(root, skin, request.currentSkin));
    finished(InstallStep::UndoRecord, record.error());
    if (request.currentSkin) {
        starting(InstallStep::CurrentSkin);
        platform::saveTextLines(SkinPath::currentSkinFile(root), *request.currentSkin);
        finished(InstallStep::CurrentSkin, 0);
    }
    starting(InstallStep::Folders);
    finished(InstallStep::Folders, makeFolders(root, skin));
    for (const InstallCopy &copy : installCopies(root, skin)) {
        starting(copy.step);
        finished(copy.step, runCopy(copy, record));
    }
    return result;
}

QStringList currentSkinRecordFor(const QString &skin)
{
    return {skin, QStringLiteral("1")};
}

} // namespace engine
