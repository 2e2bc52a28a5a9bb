/*
 * Makes LinkLabel reachable by Tab, pressable by Space, framed while focused, and reported to
 * accessibility as a link. The first label built installs a factory that wraps each LinkLabel in
 * LinkAccessible. Its fallback name and its press action both go through the label itself.
 */
#include "platform/LinkLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace platform {
namespace {

class LinkAccessible final : public QAccessibleWidget
{
public:
    explicit LinkAccessible(LinkLabel *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        // With no accessible name set, the label's text names it.
        if (kind == QAccessible::Name && text.isEmpty())
            text = static_cast<LinkLabel *>(widget())->text();
        return text;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            static_cast<LinkLabel *>(widget())->press();
    }
};

QAccessibleInterface *linkFactory(const QString &className, QObject *object)
{
    // Returns null for any other class, leaving it to other factories.
    if (className == QLatin1String("platform::LinkLabel") && object)
        return new LinkAccessible(static_cast<LinkLabel *>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    // A function-local static is initialized once, so the first label installs the factory and
    // later ones never install it again.
    static const bool factoryInstalled = (QAccessible::installFactory(linkFactory), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Space presses; other keys, Enter included, go to QLabel and on to the window.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        press();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace platform
