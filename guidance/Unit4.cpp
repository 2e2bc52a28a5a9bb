#include "guidance/Unit4.h"

#include "app/Forms.h"
#include "app/Placement.h"
#include "platform/Colours.h"
#include "platform/Desktop.h"
#include "platform/Handlers.h"
#include "platform/NamedHandlers.h"
#include "settings/DataPaths.h"
#include "settings/SoundCues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <utility>

TForm4 *Form4 = nullptr;

const QString TForm4::SiteAddress = QStringLiteral("https://veldrake.example/");

namespace {

const QColor SkyBlue(166, 202, 240);

} // namespace

TForm4::TForm4(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setFont(programFont());
    setupUi(this);
    setFixedSize(242, 208);
    setWindowOpacity(200 / 255.0);
    setWindowIcon(programIcon());
    centreAtFirstShow(this);

    platform::setColour(Shape1, QPalette::Window, SkyBlue);
    platform::setColour(Shape1, QPalette::WindowText, Qt::black); // the outline
    platform::setColour(Panel1, QPalette::Window, SkyBlue);
    // A press belongs to the control under the mouse alone, never also to the panel beneath
    // it: so the link, which has no press handler, does not start a drag.
    for (QWidget *item :
         std::initializer_list<QWidget *>{ProgramIcon, ProductName, Version, Copyright, Comments, Label1})
        item->setAttribute(Qt::WA_NoMousePropagation);

    // OK has the focus when the box first shows; Tab goes on to the site link.
    OKButton->setFocus();

    platform::bindNamedHandlers(this);
    Label1->installEventFilter(this); // a label has no click of its own
    platform::onSignal(Label1, &platform::LinkLabel::pressed, this, &TForm4::Label1Click); // Space
}

void TForm4::OKButtonClick()
{
    hide();
}

void TForm4::OKButtonMouseEnter()
{
    playCue(DataPath::Deployment);
}

void TForm4::Label1MouseEnter()
{
    setLinkColour(QColor(0, 0, 255));
}

void TForm4::Label1MouseMove()
{
    setLinkColour(QColor(0, 0, 255));
    Label1->setCursor(Qt::PointingHandCursor);
}

void TForm4::Label1MouseLeave()
{
    setLinkColour(QColor(0, 0, 0));
    Label1->unsetCursor();
}

void TForm4::Label1Click()
{
    platform::openWithDesktop(SiteAddress);
}

void TForm4::setLinkColour(const QColor &colour)
{
    platform::setColour(Label1, QPalette::WindowText, colour);
}

// The box has no caption bar: a left press on its surface moves it as a caption drag would.
// Where the window system cannot move it (no window manager), it follows the mouse until the
// button is released.
void TForm4::dragWindow(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_grabOffset = event->globalPosition().toPoint() - pos();
    m_following = true;
    qApp->installEventFilter(this);
}

void TForm4::followMouse(QEvent *event)
{
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        stopFollowing();
    } else if (event->type() == QEvent::MouseMove) {
        if (mouse->buttons() & Qt::LeftButton)
            move(mouse->globalPosition().toPoint() - m_grabOffset);
        else
            stopFollowing(); // the release went elsewhere
    }
}

void TForm4::stopFollowing()
{
    m_following = false;
    qApp->removeEventFilter(this);
}

void TForm4::clickLink(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_linkPressed = true;
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        const bool over = Label1->rect().contains(mouse->position().toPoint());
        if (std::exchange(m_linkPressed, false) && over)
            platform::runHandler([this] { Label1Click(); });
    }
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    if (m_following)
        followMouse(event);
    if (watched == Label1 && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        clickLink(event);
    return QWidget::eventFilter(watched, event);
}

// OK is the default button: Enter anywhere in the box presses it.
void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OKButton->click();
    else
        QWidget::keyPressEvent(event);
}

// The link's font is set when the box first shows, not at start-up: the link keeps its text in
// a document of its own (it takes the focus), which lays itself out anew for a new font.
void TForm4::showEvent(QShowEvent *event)
{
    if (!Label1->testAttribute(Qt::WA_SetFont)) {
        // Where MS Sans Serif is missing, Tahoma stands in for it, as on Windows.
        QFont linkFont;
        linkFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma")});
        linkFont.setPixelSize(11);
        linkFont.setUnderline(true);
        Label1->setFont(linkFont);
    }
    QWidget::showEvent(event);
}

void TForm4::hideEvent(QHideEvent *event)
{
    if (m_following)
        stopFollowing();
    QWidget::hideEvent(event);
}
