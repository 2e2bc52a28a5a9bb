#include "platform/Accessibility.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

const char DecorativeProperty[] = "decorative";

// A picture control: an image under its name, or filler when it only adorns.
class PictureAccessible final : public QAccessibleWidget
{
public:
    explicit PictureAccessible(QWidget *picture)
        : QAccessibleWidget(picture, isDecorative(picture) ? QAccessible::Whitespace : QAccessible::Graphic)
    {
    }

    QStringList actionNames() const override { return reachable() ? QStringList{showMenuAction()} : QStringList(); }

    void doAction(const QString &action) override
    {
        // What the context-menu key does: the picture's right-click action.
        if (action != showMenuAction() || !reachable())
            return;
        const QPoint centre = widget()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, widget()->mapToGlobal(centre));
        QCoreApplication::sendEvent(widget(), &event);
    }

private:
    bool reachable() const { return (widget()->focusPolicy() & Qt::TabFocus) && widget()->isEnabled(); }
};

QAccessibleInterface *pictureFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("platform::ImageBox") && object && object->isWidgetType())
        return new PictureAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// One frame for the window, moved to whichever watched control takes the focus.
class FocusFrameFollower final : public QObject
{
public:
    explicit FocusFrameFollower(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            if (!m_frame)
                m_frame = new QFocusFrame(widget);
            m_frame->setWidget(widget);
            m_frame->show();
        } else if (event->type() == QEvent::FocusOut && m_frame) {
            m_frame->setWidget(nullptr);
            m_frame->hide();
        }
        return false;
    }

private:
    QPointer<QFocusFrame> m_frame;
};

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(pictureFactory);
}

bool isDecorative(const QWidget *widget)
{
    return widget->property(DecorativeProperty).toBool();
}

void showFocusFrame(QWidget *widget)
{
    new FocusFrameFollower(widget);
}

} // namespace platform
