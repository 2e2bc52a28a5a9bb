/*
 * Centres a window once. centreAtFirstShow attaches a FirstShowCentring object owned by the
 * window; on the window's first Show event it moves the frame's centre onto the centre of the
 * screen's available area, then removes itself and is deleted.
 */
#include "app/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

class FirstShowCentring final : public QObject
{
public:
    explicit FirstShowCentring(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // Uses the primary screen when the window has no screen yet.
            const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void centreAtFirstShow(QWidget *window)
{
    new FirstShowCentring(window);
}
