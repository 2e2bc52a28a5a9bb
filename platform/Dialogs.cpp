/*
 * Routes every modal box through one DialogSeam pointer, `current`, which starts at the Qt-backed
 * RealDialogs and which tests may swap out. The free functions add the application title or
 * convert the start folder, then forward to `current`. The folder dialog's extra sidebar entries
 * live in a static list; `setFolderDialogPlaces` sets it and `makeFolderDialog` reads it on every
 * build, so new places reach only dialogs made afterwards.
 */
#include "platform/Dialogs.h"

#include "platform/Paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {

// Each box is parented to whichever window is active at the call and run with exec, so the caller
// waits until it closes.
class RealDialogs final : public DialogSeam
{
public:
    void message(const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }

    void exception(const QString &title, const QString &message) override
    {
        QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }

    bool selectDirectory(const QString &caption, const QString &nativeStartFolder, QString &folder) override
    {
        const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(caption, nativeStartFolder);
        // A cancel, or an accept with no selection, returns false and leaves `folder` as it was.
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().value(0).isEmpty())
            return false;
        folder = dialog->selectedFiles().value(0);
        return true;
    }

    bool openFile(const QString &caption, const QString &nativeStartFolder, const QString &filter,
                  QString &file) override
    {
        // A start that is not an existing folder becomes an empty string, so the dialog picks its
        // own starting place.
        const QString start = QFileInfo(nativeStartFolder).isDir() ? nativeStartFolder : QString();
        const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
        if (chosen.isEmpty())
            return false;
        file = chosen;
        return true;
    }

    int question(const QString &title, const QString &text, const QStringList &buttons) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, QApplication::activeWindow());
        QList<QAbstractButton *> added;
        for (const QString &button : buttons)
            added << box.addButton(button, QMessageBox::AcceptRole);
        // With Escape bound to the last button, the buttons {"Save", "Discard", "Cancel"} return 2
        // when Escape is pressed.
        if (!added.isEmpty())
            box.setEscapeButton(added.last()); // the last answer is the one that changes nothing
        box.exec();
        // A clicked button that is not among those added here gives -1 from indexOf.
        return int(added.indexOf(box.clickedButton()));
    }

    void report(const QString &title, const QString &text) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(title);
        auto *view = new QPlainTextEdit(text, &dialog);
        view->setReadOnly(true);
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view->setAccessibleName(title);
        auto *copy = new QPushButton(QStringLiteral("Копировать"), &dialog);
        auto *close = new QPushButton(QStringLiteral("Закрыть"), &dialog);
        close->setDefault(true);
        // The lambda holds its own copy of the text, so Copy puts the full report on the clipboard
        // whatever happens to the view.
        QObject::connect(copy, &QPushButton::clicked, &dialog, [text] { QGuiApplication::clipboard()->setText(text); });
        QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(copy);
        buttons->addWidget(close);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(view);
        layout->addLayout(buttons);
        dialog.resize(640, 480);
        // Focus starts on Close, which is also the default button, so Return dismisses the report
        // at once.
        close->setFocus();
        dialog.exec();
    }
};

RealDialogs realDialogs;
// Every public function below calls through this pointer; setDialogSeam is the only thing that
// changes it.
DialogSeam *current = &realDialogs;

QStringList &folderDialogPlaces()
{
    static QStringList folders;
    return folders;
}

} // namespace

std::unique_ptr<QFileDialog> makeFolderDialog(const QString &caption, const QString &nativeStartFolder)
{
    const QString start = QFileInfo(nativeStartFolder).isDir() ? nativeStartFolder : QString();
    auto dialog = std::make_unique<QFileDialog>(nullptr, caption, start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // The extra folders go after the dialog's own default places instead of replacing them.
    QList<QUrl> places = dialog->sidebarUrls();
    for (const QString &folder : folderDialogPlaces())
        places.append(QUrl::fromLocalFile(folder));
    dialog->setSidebarUrls(places);
    return dialog;
}

void setFolderDialogPlaces(const QStringList &folders)
{
    folderDialogPlaces() = folders;
}

void setDialogSeam(DialogSeam *seam)
{
    current = seam ? seam : &realDialogs;
}

void showMessage(const QString &text)
{
    current->message(applicationTitle(), text);
}

void showException(const QString &message)
{
    current->exception(applicationTitle(), message);
}

void showReport(const QString &title, const QString &text)
{
    current->report(title, text);
}

bool selectDirectory(const QString &caption, const QString &startFolder, QString &folder)
{
    // Only this call converts the program path; a seam always receives a native start folder.
    return current->selectDirectory(caption, nativePath(startFolder), folder);
}

} // namespace platform

namespace platform {

bool openFile(const QString &caption, const QString &startFolder, const QString &filter, QString &file)
{
    // The start folder is native already, so it is handed on as given.
    return current->openFile(caption, startFolder, filter, file);
}

int askQuestion(const QString &text, const QStringList &buttons)
{
    return current->question(applicationTitle(), text, buttons);
}

} // namespace platform
