// Binds the help and About buttons of the main window and the About box's own handlers.

#include "app/Unit2.h"
#include "guidance/Unit4.h"

#include "platform/Events.h"

void TForm2::bindHelpEvents()
{
    // Each pair ties a button's clicked() to a member of this form: Button5 opens the help file
    // and Button6 the About box.
    platform::bindHandlers(this, platform::onClicked,
                           {{Button5, &TForm2::Button5Click}, {Button6, &TForm2::Button6Click}});
}

void TForm4::bindEvents()
{
    platform::bindHandlers(this, platform::onClicked, {{OKButton, &TForm4::OKButtonClick}});
    platform::bindHandlers(this, platform::onMouseEnter, {{OKButton, &TForm4::OKButtonMouseEnter}});

    // Every surface of the box starts a drag on a press. The link is left out, so a press on it
    // stays a click.
    platform::bindHandlers(this, platform::onMouseDown,
                           {{Shape1, &TForm4::Shape1MouseDown},
                            {Panel1, &TForm4::Panel1MouseDown},
                            {ProgramIcon, &TForm4::ProgramIconMouseDown},
                            {ProductName, &TForm4::ProductNameMouseDown},
                            {Version, &TForm4::VersionMouseDown},
                            {Copyright, &TForm4::CopyrightMouseDown},
                            {Comments, &TForm4::CommentsMouseDown}});

    platform::bindHandlers(this, platform::onMouseEnter, {{Label1, &TForm4::Label1MouseEnter}});
    platform::bindHandlers(this, platform::onMouseMove, {{Label1, &TForm4::Label1MouseMove}});
    platform::bindHandlers(this, platform::onMouseLeave, {{Label1, &TForm4::Label1MouseLeave}});
    // The filter hands the label's presses and releases to clickLink, which counts a click only
    // when the release comes over the label after a press on it.
    Label1->installEventFilter(this); // a label has no click of its own
    // The keyboard's way to open the link, since the filter only sees the mouse.
    platform::onSignal(Label1, &platform::LinkLabel::pressed, this, &TForm4::Label1Click); // Space
}
