// One run of the program's work on files, without its windows, for the crash soak
// (scripts/soak_crash.sh), which kills it at random moments and checks what is left:
//
//   soak_worker PROGRAM_FOLDER start   ROOT           what the program does at start
//   soak_worker PROGRAM_FOLDER install ROOT SKIN      «Установить» with automatic activation on
//   soak_worker PROGRAM_FOLDER add     ROOT ARCHIVE   «Добавить скин из архива…», replacing a
//                                                     package of the same name («Заменить»)
//   soak_worker PROGRAM_FOLDER undo    ROOT           the undo entry: the newest step undone
//
// Every run starts as the program does, clearing what an interrupted run left. The steps of
// each command are the engine's, which the window handlers call, without their boxes. The
// per-user folders come from HOME and the XDG variables, as for the program.

#include "engine/History.h"
#include "engine/Installation.h"
#include "engine/SkinAddition.h"
#include "engine/UnfinishedWork.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "settings/DataPaths.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// «Установить» with automatic activation on, as the window hands it to the engine.
int install(const QString &root, const QString &skin)
{
    const engine::InstallResult result = engine::installSkin({root, skin, engine::currentSkinRecordFor(skin)});
    const bool failed = result.outcome != engine::Outcome::Done;
    std::puts(failed ? "installed with a failed copy" : "installed");
    return failed ? 1 : 0;
}

// Adding from an archive once the user has chosen «Заменить».
int add(const QString &root, const QString &archive)
{
    const engine::AddResult added = engine::addSkinPackage(root, archive, engine::NameClashChoice::Replace);
    std::printf("added %s\n", qPrintable(added.name));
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

    engine::clearUnfinishedWork(root);
    try {
        if (command == QLatin1String("install") && args.size() == 5)
            return install(root, args.at(4));
        if (command == QLatin1String("add") && args.size() == 5)
            return add(root, args.at(4));
        if (command == QLatin1String("undo")) {
            QTextStream(stdout) << engine::undoNewestStep().message.section(QLatin1Char('\n'), 0, 0) << '\n';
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
