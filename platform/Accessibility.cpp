#include "platform/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

const char DecorativeProperty[] = "decorative";
const char MockupProperty[] = "mockup";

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

// A control drawn in a mock-up of another window: a picture of that control, named as the
// control, described as a part of the window pictured, with nothing to press or focus.
class MockupPartAccessible final : public QAccessibleWidget
{
public:
    MockupPartAccessible(QWidget *part, const QString &description)
        : QAccessibleWidget(part, QAccessible::Graphic)
        , m_description(description)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *button = qobject_cast<const QAbstractButton *>(widget()))
                return QString(button->text()).remove(QLatin1Char('&'));
        }
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return m_description;
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = state.focused = state.pressed = state.checkable = state.checked = false;
        return state;
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override { }

private:
    QString m_description;
};

// The description of the window a mock-up pictures, when `widget` is a control inside one that
// takes no focus: such a control only shows what the pictured window has. A mock-up's real
// controls take the focus, as every control a user operates does.
QString mockupPartOf(const QWidget *widget)
{
    const bool control = qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget);
    if (!control || widget->focusPolicy() != Qt::NoFocus)
        return {};
    for (const QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        const QString description = up->property(MockupProperty).toString();
        if (!description.isEmpty())
            return description;
    }
    return {};
}

// Called for each class of an object from the most derived up, before Qt's own interfaces.
QAccessibleInterface *widgetFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("platform::ImageBox"))
        return new PictureAccessible(widget);
    if (className == QLatin1String(object->metaObject()->className())) {
        const QString mockup = mockupPartOf(widget);
        if (!mockup.isEmpty())
            return new MockupPartAccessible(widget, mockup);
    }
    // Qt reads a plain frame as a border, which AT-SPI presents as a frame: the role of a window.
    // A screen reader takes such a panel for the window the focus is in, finds it inactive and
    // says nothing of the controls on it. A panel is a pane; a line, a separator.
    if (className == QLatin1String("QFrame") && !widget->isWindow()) {
        const QFrame::Shape shape = static_cast<QFrame *>(widget)->frameShape();
        const bool line = shape == QFrame::HLine || shape == QFrame::VLine;
        return new QAccessibleWidget(widget, line ? QAccessible::Separator : QAccessible::Pane);
    }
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
    QAccessible::installFactory(widgetFactory);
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
