/*
 * Opens the paths given at start-up: pathsToOpen makes each argument absolute, and
 * addSkinsOnceShown hands a non-empty list to an AddWhenShown object owned by the window. That
 * object waits for the window's first Show event, then on a later event-loop turn passes each path
 * in order to AddDroppedSkin through platform::runHandler, and deletes itself.
 */
#include "app/OpenWith.h"

#include "app/Unit2.h"
#include "platform/Handlers.h"

#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// Adds the paths after the window's first showing, once the showing's own events are handled.
class AddWhenShown final : public QObject
{
public:
    AddWhenShown(TForm2 *window, const QStringList &paths)
        : QObject(window)
        , m_window(window)
        , m_paths(paths)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // Removed at once, so that a later showing cannot add the same paths again.
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { addAll(); });
        }
        return false;
    }

private:
    void addAll()
    {
        const QPointer<TForm2> window = m_window;
        for (const QString &path : m_paths) {
            if (!window)
                return;
            platform::runHandler([&] { window->AddDroppedSkin(path); });
        }
        deleteLater();
    }

    TForm2 *m_window;
    QStringList m_paths;
};

} // namespace

void addSkinsOnceShown(TForm2 *window, const QStringList &nativePaths)
{
    if (!nativePaths.isEmpty())
        new AddWhenShown(window, nativePaths);
}

QStringList pathsToOpen(const QStringList &arguments)
{
    QStringList paths;
    // The first argument, the program's own name, is skipped.
    for (const QString &argument : arguments.mid(1))
        paths << QFileInfo(argument).absoluteFilePath();
    return paths;
}
