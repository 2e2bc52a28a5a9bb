#include "platform/Dialogs.h"

#include "platform/Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {
namespace {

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
        const QString start = QFileInfo(nativeStartFolder).isDir() ? nativeStartFolder : QString();
        const QString chosen = QFileDialog::getExistingDirectory(
            nullptr, caption, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        if (chosen.isEmpty())
            return false;
        folder = chosen;
        return true;
    }
};

RealDialogs realDialogs;
DialogSeam *current = &realDialogs;

} // namespace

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

bool selectDirectory(const QString &caption, const QString &startFolder, QString &folder)
{
    return current->selectDirectory(caption, nativePath(startFolder), folder);
}

} // namespace platform
