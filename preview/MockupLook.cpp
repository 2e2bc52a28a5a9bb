#include "preview/MockupLook.h"

#include "app/Unit2.h"
#include "platform/Colours.h"

#include <QEvent>
#include <QPainter>

namespace {

// Paints a pane's own background in one colour before the pane draws itself. Unlike a palette,
// the colour stays with the pane: its controls and bars keep the window's colours.
class PaneBackground final : public QObject
{
public:
    PaneBackground(QWidget *pane, const QColor &colour)
        : QObject(pane)
        , m_colour(colour)
    {
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *pane = static_cast<QWidget *>(watched);
            QPainter(pane).fillRect(pane->rect(), m_colour);
        }
        return false;
    }

private:
    QColor m_colour;
};

void fill(QWidget *pane, const QColor &colour)
{
    new PaneBackground(pane, colour);
}

// A panel in `colour`, its raised edge shaded from it. Its controls draw nothing of their own
// in these roles, so they may take the panel's.
void colourPanel(QWidget *panel, const QColor &colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Light, colour.lighter(115));
    palette.setColor(QPalette::Midlight, colour.lighter(107));
    palette.setColor(QPalette::Dark, colour.darker(150));
    palette.setColor(QPalette::Shadow, colour.darker(300));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

void setTextColour(QWidget *label, const QColor &colour)
{
    platform::setColour(label, QPalette::WindowText, colour);
}

void setPixelFont(QWidget *widget, const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    widget->setFont(font);
}

} // namespace

void setMockupLook(TForm2 &form)
{
    const QString tahoma = QStringLiteral("Tahoma");
    const QString sansSerif = QStringLiteral("MS Sans Serif");
    const QColor blue(0x00, 0x00, 0xff);
    const QColor green(0x00, 0x80, 0x00);

    // The main window: a white pane in small Tahoma, its bars on it.
    fill(form.Panel4, Qt::white);
    setPixelFont(form.Panel4, tahoma, 9);
    for (QWidget *bar : {form.Panel5, form.Panel20, form.Panel6})
        bar->setAutoFillBackground(true);
    setTextColour(form.Label3, blue);
    setPixelFont(form.Label3, tahoma, 9, true);

    // The chat window: white panes, their bars on them.
    for (QWidget *pane : std::initializer_list<QWidget *>{form.GroupBox2, form.Panel14, form.Panel32})
        fill(pane, Qt::white);
    for (QWidget *bar : {form.Panel13, form.Panel15, form.Panel41, form.Panel35})
        bar->setAutoFillBackground(true);
    setTextColour(form.Label10, blue);
    setTextColour(form.Label7, blue);
    setPixelFont(form.Label7, tahoma, 11, true);
    setPixelFont(form.Label9, sansSerif, 16);

    // QIP's splash window.
    colourPanel(form.Panel44, QColor(192, 220, 192));
    colourPanel(form.Panel45, QColor(143, 211, 143));
    setTextColour(form.Label14, green);
    setPixelFont(form.Label14, sansSerif, 11);
    setTextColour(form.Label13, green);
}
