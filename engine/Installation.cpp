#include "engine/Installation.h"

#include "engine/InstallRecordStore.h"
#include "engine/SkinNames.h"
#include "engine/SkinPaths.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ShellCopy.h"
#include "platform/TextList.h"

#include <cerrno>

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
        : m_written(plan.writes.size())
    {
        m_error = InstallRecord::write(plan, &m_folder, &m_record);
    }

    ~UndoRecord()
    {
        if (m_error == 0)
            InstallRecord::finishRecord(m_folder, std::move(m_record), m_written);
    }

    UndoRecord(const UndoRecord &) = delete;
    UndoRecord &operator=(const UndoRecord &) = delete;

    // 0 when it was written, else why not.
    int error() const { return m_error; }

    // What one copy wrote (the checksums of its planned files, in order); a later copy onto the
    // same file replaces it.
    void addCopied(const PlannedInstallCopy &copy, const QList<QByteArray> &checksums)
    {
        for (qsizetype i = 0; i < checksums.size() && i < copy.writeOf.size(); ++i)
            m_written[copy.writeOf.at(i)] = checksums.at(i);
    }

private:
    QList<QByteArray> m_written; // the checksums of the plan's writes, empty where none was copied
    InstallRecord::Record m_record; // as written, kept so that the end need not read it back
    QString m_folder;
    int m_error = 0;
};

// One of the four copies, as planned, its checksums going to the record.
int runCopy(const InstallCopy &copy, const PlannedInstallCopy &planned, UndoRecord &record)
{
    QList<QByteArray> checksums;
    const int error = platform::copyPlannedFiles(planned.files, copy.destination, &checksums);
    record.addCopied(planned, checksums);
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
    const InstallPlan plan = planInstallation(root, skin, request.currentSkin);
    UndoRecord record(plan);
    finished(InstallStep::UndoRecord, record.error());
    if (request.currentSkin) {
        starting(InstallStep::CurrentSkin);
        platform::saveTextLines(SkinPath::currentSkinFile(root), *request.currentSkin);
        finished(InstallStep::CurrentSkin, 0);
    }
    starting(InstallStep::Folders);
    finished(InstallStep::Folders, makeFolders(root, skin));
    const QList<InstallCopy> copies = installCopies(root, skin);
    for (qsizetype i = 0; i < copies.size(); ++i) {
        starting(copies.at(i).step);
        finished(copies.at(i).step, runCopy(copies.at(i), plan.copies.at(i), record));
    }
    return result;
}

QStringList currentSkinRecordFor(const QString &skin)
{
    return {skin, QStringLiteral("1")};
}

} // namespace engine
