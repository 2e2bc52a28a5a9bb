#include "platform/Events.h"

#include "platform/Handlers.h"

#include <QAbstractButton>
#include <QTimer>

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace platform {
namespace {

// Watches one widget's events for one behaviour; owned by the widget, so it goes with it.
class WidgetEvents final : public QObject
{
public:
    using Reaction = std::function<void(QEvent *)>;

    WidgetEvents(QWidget *widget, Reaction reaction)
        : QObject(widget)
        , m_reaction(std::move(reaction))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent())
            m_reaction(event);
        return false; // the widget handles its events as always
    }

private:
    Reaction m_reaction;
};

// Enter and Leave come in pairs per crossing; a stray repeat is not a new one.
void watchCrossing(QWidget *widget, QEvent::Type fireOn, std::function<void()> handler)
{
    new WidgetEvents(widget, [inside = widget->underMouse(), fireOn, handler](QEvent *event) mutable {
        if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
            return;
        const bool entering = event->type() == QEvent::Enter;
        if (entering == inside)
            return;
        inside = entering;
        if (event->type() == fireOn)
            runHandler(handler);
    });
}

} // namespace

void onMouseEnter(QWidget *widget, std::function<void()> handler)
{
    watchCrossing(widget, QEvent::Enter, std::move(handler));
}

void onMouseLeave(QWidget *widget, std::function<void()> handler)
{
    watchCrossing(widget, QEvent::Leave, std::move(handler));
}

void onMouseMove(QWidget *widget, std::function<void()> handler)
{
    widget->setMouseTracking(true);
    new WidgetEvents(widget, [widget, handler](QEvent *event) {
        if (event->type() != QEvent::MouseMove)
            return;
        // A move a child did not take comes on to this widget; it happened over the child.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (!widget->childAt(at))
            runHandler(handler);
    });
}

void onClicked(QAbstractButton *button, std::function<void()> handler)
{
    onSignal(button, &QAbstractButton::clicked, button, std::move(handler));
}

void onTimeout(QTimer *timer, std::function<void()> handler)
{
    onSignal(timer, &QTimer::timeout, timer, std::move(handler));
}

void onMouseDown(QWidget *widget, std::function<void(QMouseEvent *)> handler)
{
    new WidgetEvents(widget, [handler](QEvent *event) {
        if (event->type() == QEvent::MouseButtonPress)
            runHandler([&] { handler(static_cast<QMouseEvent *>(event)); });
    });
}

void onContextPopup(QWidget *widget, std::function<void()> handler)
{
    // The context-menu request a right-click makes; left unaccepted, so it goes on as before.
    new WidgetEvents(widget, [handler](QEvent *event) {
        if (event->type() == QEvent::ContextMenu)
            runHandler(handler);
    });
}

void onUserChange(QComboBox *box, std::function<void()> handler)
{
    box->setInsertPolicy(QComboBox::NoInsert); // Return adds nothing to the list
    if (QLineEdit *edit = box->lineEdit()) {
        box->setCompleter(nullptr); // it would rewrite the typed text
        // When editing ends (Return, or the focus moving on) with the text of another entry,
        // the box would pick that entry as if the user had: a second change for one typing.
        QObject::disconnect(edit, &QLineEdit::editingFinished, box, nullptr);
        onSignal(edit, &QLineEdit::textEdited, box, handler);
    }
    onSignal(box, &QComboBox::activated, box, handler);
}

} // namespace platform
