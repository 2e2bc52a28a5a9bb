#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;

namespace platform {

// Every modal box of the program goes through these functions, so tests can answer them.

// A modal box with an OK button, titled with the application title.
void showMessage(const QString &text);

// The application's standard exception display: the error's message in a modal box.
void showException(const QString &message);

// A modal window showing a longer text the user may read, select and copy but not change,
// with `title` as its title and a button that closes it.
void showReport(const QString &title, const QString &text);

// A modal folder dialog owned by the application: folders only, `caption` as its title,
// starting at `startFolder` (a program path) when that folder exists. True with the chosen
// folder's native path in `folder`, false when the user cancels.
bool selectDirectory(const QString &caption, const QString &startFolder, QString &folder);

// A modal file dialog for one existing file: `caption` as its title, starting at `startFolder`
// (native) when it exists, showing the files `filter` names (Qt's "Text (*.a *.b);;..." form).
// True with the chosen file's native path in `file`, false when the user cancels.
bool openFile(const QString &caption, const QString &startFolder, const QString &filter, QString &file);

// A modal question box with one button per text of `buttons`, in that order; Escape presses the
// last one, so put the answer that changes nothing last. Returns the index of the button pressed.
int askQuestion(const QString &text, const QStringList &buttons);

// The folder dialog selectDirectory shows, made but not yet shown: the desktop's own where its
// platform theme offers one (GNOME, KDE), otherwise Qt's widget dialog.
std::unique_ptr<QFileDialog> makeFolderDialog(const QString &caption, const QString &nativeStartFolder);

// Folders (native paths) the folder dialog offers in its side bar besides the usual places,
// where the dialog is Qt's own (the desktop's own dialogs keep theirs).
void setFolderDialogPlaces(const QStringList &folders);

// What answers the boxes. The default one shows real dialogs; tests install their own.
class DialogSeam
{
public:
    virtual ~DialogSeam() = default;
    virtual void message(const QString &title, const QString &text) = 0;
    virtual void exception(const QString &title, const QString &message) = 0;
    virtual bool selectDirectory(const QString &caption, const QString &nativeStartFolder, QString &folder) = 0;
    virtual bool openFile(const QString &caption, const QString &nativeStartFolder, const QString &filter,
                          QString &file)
        = 0;
    virtual int question(const QString &title, const QString &text, const QStringList &buttons) = 0;
    virtual void report(const QString &title, const QString &text) = 0;
};

// Installs `seam` (not owned) in place of the real dialogs; nullptr restores them.
void setDialogSeam(DialogSeam *seam);

} // namespace platform
