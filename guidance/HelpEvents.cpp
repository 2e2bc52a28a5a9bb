// Binds the help and About buttons of the main window and the About box's own handlers.

#include "app/Unit2.h"
#include "guidance/Unit4.h"

#include "platform/Events.h"

void TForm2::bindHelpEvents()
{
    platform::onClicked(Button5, this, &TForm2::Button5Click);
    platform::onClicked(Button6, this, &TForm2::Button6Click);
}

void TForm4::bindEvents()
{
    platform::onClicked(OKButton, this, &TForm4::OKButtonClick);
    platform::onMouseEnter(OKButton, this, &TForm4::OKButtonMouseEnter);

    platform::onMouseDown(Shape1, this, &TForm4::Shape1MouseDown);
    platform::onMouseDown(Panel1, this, &TForm4::Panel1MouseDown);
    platform::onMouseDown(ProgramIcon, this, &TForm4::ProgramIconMouseDown);
    platform::onMouseDown(ProductName, this, &TForm4::ProductNameMouseDown);
    platform::onMouseDown(Version, this, &TForm4::VersionMouseDown);
    platform::onMouseDown(Copyright, this, &TForm4::CopyrightMouseDown);
    platform::onMouseDown(Comments, this, &TForm4::CommentsMouseDown);

    platform::onMouseEnter(Label1, this, &TForm4::Label1MouseEnter);
    platform::onMouseMove(Label1, this, &TForm4::Label1MouseMove);
    platform::onMouseLeave(Label1, this, &TForm4::Label1MouseLeave);
    Label1->installEventFilter(this); // a label has no click of its own
    platform::onSignal(Label1, &platform::LinkLabel::pressed, this, [this] { Label1Click(); }); // Space
}
