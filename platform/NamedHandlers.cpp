#include "platform/NamedHandlers.h"

#include "platform/Events.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QHash>
#include <QMetaMethod>
#include <QTimer>
#include <QVariant>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace platform {
namespace {

// A bound slot, called with the event for MouseDown and with null for the others.
using Call = std::function<void(QMouseEvent *)>;

[[noreturn]] void refuse(const QMetaMethod &slot, const char *why)
{
    throw std::logic_error(std::string("handler ") + slot.name().constData() + ": " + why);
}

template <typename Control> Control *controlAs(QObject *control, const QMetaMethod &slot)
{
    if (auto *typed = qobject_cast<Control *>(control))
        return typed;
    refuse(slot, "its control cannot have this event");
}

template <typename Control, auto bind> void bindPlain(QObject *control, const QMetaMethod &slot, const Call &call)
{
    bind(controlAs<Control>(control, slot), [call] { call(nullptr); });
}

void bindMouseMove(QObject *control, const QMetaMethod &slot, const Call &call)
{
    bindPlain<QWidget, onMouseMove>(control, slot, call);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        bindPlain<QWidget, onMouseMove>(area->viewport(), slot, call);
}

void bindMouseDown(QObject *control, const QMetaMethod &slot, const Call &call)
{
    onMouseDown(controlAs<QWidget>(control, slot), call);
}

struct Event
{
    QLatin1StringView name;
    void (*bind)(QObject *control, const QMetaMethod &slot, const Call &call);
    const char *argument = nullptr; // the slot's one argument, where the event has one
};

const Event events[] = {
    {"Click"_L1, bindPlain<QAbstractButton, onClicked>},
    {"Change"_L1, bindPlain<QComboBox, onUserChange>},
    {"Timer"_L1, bindPlain<QTimer, onTimeout>},
    {"MouseEnter"_L1, bindPlain<QWidget, onMouseEnter>},
    {"MouseLeave"_L1, bindPlain<QWidget, onMouseLeave>},
    {"ContextPopup"_L1, bindPlain<QWidget, onContextPopup>},
    {"MouseMove"_L1, bindMouseMove},
    {"MouseDown"_L1, bindMouseDown, "QMouseEvent*"},
};

// The window's controls by object name; a name two controls share maps to null.
QHash<QString, QObject *> controlsByName(QObject *form)
{
    QHash<QString, QObject *> controls;
    for (QObject *control : form->findChildren<QObject *>()) {
        const QString name = control->objectName();
        if (!name.isEmpty())
            controls.insert(name, controls.contains(name) ? nullptr : control);
    }
    return controls;
}

// Calls the slot through the window's own meta-call, so that an error leaving the handler
// passes only through the program's frames on its way to runHandler.
void callSlot(QObject *form, int index, QMouseEvent *event)
{
    void *arguments[] = {nullptr, &event};
    form->qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments);
}

// Binds the slot to its control's event; false when the window has no control of that name yet
// and `missing` lets it wait.
bool bindSlot(QObject *form, const QMetaMethod &slot, const QHash<QString, QObject *> &controls,
              MissingControls missing)
{
    const QByteArray slotName = slot.name();
    const QLatin1StringView name(slotName);
    for (const Event &event : events) {
        if (!name.endsWith(event.name) || name.size() == event.name.size())
            continue;
        const bool argumentsFit = event.argument
            ? slot.parameterCount() == 1 && slot.parameterTypeName(0) == event.argument
            : slot.parameterCount() == 0;
        if (!argumentsFit)
            refuse(slot, "its arguments are not those of its event");
        const auto control = controls.constFind(name.chopped(event.name.size()));
        if (control == controls.cend() && missing == MissingControls::ComeLater)
            return false;
        if (control == controls.cend())
            refuse(slot, "the window has no control of that name");
        if (!*control)
            refuse(slot, "two controls of the window have that name");
        event.bind(*control, slot, [form, index = slot.methodIndex()](QMouseEvent *e) { callSlot(form, index, e); });
        return true;
    }
    refuse(slot, "its name ends in no event");
}

// The slots of a window that still wait for their control; empty once all are bound.
constexpr char waitingSlots[] = "_lumeno_waitingHandlers";

} // namespace

void bindNamedHandlers(QObject *form, MissingControls missing)
{
    const QMetaObject *meta = form->metaObject();
    QList<int> unbound;
    const QVariant waiting = form->property(waitingSlots);
    if (waiting.isValid()) { // bound before: only the waiting ones are left
        unbound = waiting.value<QList<int>>();
    } else {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Slot)
                unbound.append(i);
    }
    if (unbound.isEmpty())
        return;
    const QHash<QString, QObject *> controls = controlsByName(form);
    QList<int> stillWaiting;
    for (int index : unbound)
        if (!bindSlot(form, meta->method(index), controls, missing))
            stillWaiting.append(index);
    form->setProperty(waitingSlots, QVariant::fromValue(stillWaiting));
}

} // namespace platform
