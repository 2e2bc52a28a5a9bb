#include "app/Unit2.h"

#include "app/Forms.h"
#include "app/Placement.h"
#include "app/Unit1.h"
#include "platform/Colours.h"
#include "platform/Handlers.h"
#include "platform/NamedHandlers.h"
#include "skins/SkinActions.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
    , Ui::MainPreviewPage() // null until buildPreviewPages()
    , Ui::ChatPreviewPage()
    , Ui::OtherWindowsPage()
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
{
    setFont(programFont());
    Ui::TForm2::setupUi(this);
    Ui::SettingsPage::setupUi(TabSheet2);
    setWindowIcon(programIcon());
    centreAtFirstShow(this);
    // The panels' background pictures sit in their panel's layout, which the form builds after
    // the panel's other controls: put them back beneath.
    for (QWidget *background : {Image6, Image9, Image11})
        background->lower();
    platform::setColour(Label1, QPalette::WindowText, Qt::white); // on the blue bar
    platform::setColour(Label2, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Label21->setContentsMargins(2, 6, 0, 0); // the tip starts clear of the box's caption and edge
    // Parts Qt makes inside the controls, read by screen readers under the control's name.
    ComboBox1->lineEdit()->setAccessibleName(ComboBox1->accessibleName());
    Memo1->verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка описания скина"));
    // The arrow keys scroll the tab strip; its scroll buttons need not be stops for Tab too.
    for (QToolButton *scroll : PageControl1->tabBar()->findChildren<QToolButton *>())
        scroll->setFocusPolicy(Qt::NoFocus);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(30000);
    Timer2->setSingleShot(true);

    // Only the main page's tab shows until a page is opened.
    for (QWidget *page : {TabSheet3, TabSheet4, TabSheet5, TabSheet2})
        PageControl1->setTabVisible(PageControl1->indexOf(page), false);

    // The preview pages' handlers are bound when the pages are built.
    platform::bindNamedHandlers(this, platform::MissingControls::ComeLater);
    bindSkinActions();
    bindQipRootMenus();
    // The settings page's buttons only sound a cue on entry (the preview pages' close buttons too).
    soundCueOnEntry({Button7, Button8, Button9, Button10, Button11, Button12, Button15});

    // The window is reachable by its name while its creation handler runs: a box that handler
    // opens runs the event loop, and the splash's hand-over may come while the user reads it.
    Form2 = this;
    platform::runHandler([this] { FormCreate(); });
    removeUnfinishedWork();
}

TForm2::~TForm2() = default;

void TForm2::Timer1Timer()
{
    if (!Form1)
        return;
    Form1->hide();
    Form1->Timer1->stop();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // Closing the window the user works in closes the splash window, the application's main
    // window, which ends the program.
    event->accept();
    Form1->close();
}
