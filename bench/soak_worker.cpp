// One run of the program's work on files, without its windows, for the crash soak
// (scripts/soak_crash.sh), which kills it at random moments and checks what is left:
//
//   soak_worker PROGRAM_FOLDER start   ROOT           what the program does at start
//   soak_worker PROGRAM_FOLDER install ROOT SKIN      «Установить» with automatic activation on
//   soak_worker PROGRAM_FOLDER add     ROOT ARCHIVE   «Добавить скин из архива…», replacing a
//                                                     package of the same name («Заменить»)
//   soak_worker PROGRAM_FOLDER undo    ROOT           «Отменить последнюю установку»
//
// Every run starts as the program does, clearing what an interrupted run left. The steps of
// each command follow its window handler, in the same order, with the boxes left out. The
// per-user folders come from HOME and the XDG variables, as for the program.

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TextList.h"
#include "settings/DataPaths.h"
#include "skins/CopyFiles.h"
#include "skins/InstallUndo.h"
#include "skins/PackageStaging.h"
#include "skins/SkinPaths.h"
#include "skins/UnfinishedWork.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The steps of TForm2::Button2Click that change files, in its order.
int install(const QString &root, const QString &skin)
{
    const QStringList config = {skin, QStringLiteral("1")};
    InstallRecord::write(planInstallation(root, skin, config));
    platform::saveTextLines(SkinPath::skinDirectory(root) + QStringLiteral("\\current.cfg"), config);
    const QString skinFolder = SkinPath::skinDirectory(root) + QLatin1Char('\\') + skin;
    const QString stockSmilies = SkinPath::skinDirectory(root) + QStringLiteral("\\ICQ5\\Smilies");
    platform::createDir(skinFolder);
    platform::createDir(skinFolder + QStringLiteral("\\Smilies"));
    platform::createDir(skinFolder + QStringLiteral("\\Smilies\\Animated"));
    platform::createDir(skinFolder + QStringLiteral("\\Smilies\\Static"));
    int failed = CopyFiles(DataPath::BaseImages, skinFolder, true);
    failed |= CopyFiles(stockSmilies + QStringLiteral("\\Animated\\*.*"),
                        skinFolder + QStringLiteral("\\Smilies\\Animated"), true);
    failed |= CopyFiles(stockSmilies + QStringLiteral("\\Static\\*.*"),
                        skinFolder + QStringLiteral("\\Smilies\\Static"), true);
    failed |= CopyFiles(SkinPath::packageFile(root, skin, QStringLiteral("\\*.*")), skinFolder, true);
    std::puts(failed ? "installed with a failed copy" : "installed");
    return failed ? 1 : 0;
}

// The steps of adding from an archive (skins/AddSkin.cpp) once the user has chosen «Заменить».
int add(const QString &staging, const QString &archive)
{
    const StagedPackage staged = unpackArchive(archive, staging);
    const QString existing = existingPackage(staging, staged.packageName);
    const QString name = placePackage(staged, staging, staged.packageName, existing);
    std::printf("added %s\n", qPrintable(name));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 4) {
        std::fputs("usage: soak_worker PROGRAM_FOLDER start|install|add|undo ROOT [SKIN|ARCHIVE]\n", stderr);
        return 2;
    }
    platform::setExecutablePathForTesting(args.at(1) + QStringLiteral("/Lumeno"));
    registerProgramLocations();
    const QString command = args.at(2);
    const QString root = args.at(3);
    const QString staging = platform::nativePath(SkinPath::stagingFolder(root));

    clearUnfinishedWork(staging);
    try {
        if (command == QLatin1String("install") && args.size() == 5)
            return install(root, args.at(4));
        if (command == QLatin1String("add") && args.size() == 5)
            return add(staging, args.at(4));
        if (command == QLatin1String("undo")) {
            QTextStream(stdout) << undoNewestInstallation().section(QLatin1Char('\n'), 0, 0) << '\n';
            return 0;
        }
        if (command == QLatin1String("start"))
            return 0;
    } catch (const platform::Error &error) {
        QTextStream(stderr) << error.message() << '\n';
        return 1;
    }
    std::fputs("unknown command\n", stderr);
    return 2;
}
