#include "platform/Desktop.h"

#include "platform/Paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace platform {
namespace {

std::function<void(const QString &)> g_observer;

// An address starts with a scheme of two letters or more ("http:", "mailto:"); "C:\..." is a
// drive path.
bool isAddress(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

} // namespace

void setDesktopObserver(std::function<void(const QString &target)> observer)
{
    g_observer = std::move(observer);
}

void openWithDesktop(const QString &pathOrUrl)
{
    const bool address = isAddress(pathOrUrl);
    const QString target = address ? pathOrUrl : nativePath(pathOrUrl);
    if (g_observer) {
        g_observer(target);
        return;
    }
    // openUrl starts the desktop's opener detached and returns; its failure is not ours to report.
    QDesktopServices::openUrl(address ? QUrl(pathOrUrl) : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}

} // namespace platform
