// Lumeno: lists, previews and installs skins for the QIP messenger.

#include "app/Forms.h"
#include "app/OpenWith.h"
#include "app/Unit2.h"
#include "platform/Handlers.h"
#include "platform/Paths.h"
#include "settings/DataPaths.h"

#include <QApplication>
#include <csignal>

int main(int argc, char *argv[])
{
    // A write past a file-size limit must fail with an error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication application(argc, argv);
    try {
        registerProgramLocations();
        loadQtTranslation();
        loadBuiltInPictures();
        // The splash window is the main window: the program ends when it closes, hidden or not.
        QApplication::setQuitOnLastWindowClosed(false);
        createForms();
        addSkinsOnceShown(Form2, pathsToOpen(QCoreApplication::arguments()));
        runForms();
    } catch (...) {
        platform::showEscapedError(std::current_exception());
    }
    destroyForms();
    return 0;
}
