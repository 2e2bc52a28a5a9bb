// Binds the handlers of the preview chooser and of the preview pages.

#include "app/Unit2.h"
#include "platform/Accessibility.h"
#include "platform/Events.h"
#include "platform/Handlers.h"
#include "preview/ChatPageLayout.h"
#include "preview/Unit3.h"

void TForm2::bindPreviewEvents()
{
    platform::onClicked(Button3, this, &TForm2::Button3Click);

    platform::onClicked(Button16, this, &TForm2::Button16Click);
    platform::onClicked(Button17, this, &TForm2::Button17Click);
    platform::onClicked(Button18, this, &TForm2::Button18Click);
    platform::onClicked(Button19, this, &TForm2::Button19Click);

    platform::onContextPopup(Image20, this, &TForm2::Image20ContextPopup);
    platform::onContextPopup(Image21, this, &TForm2::Image21ContextPopup);
    platform::onContextPopup(Image22, this, &TForm2::Image22ContextPopup);
    platform::onContextPopup(Image23, this, &TForm2::Image23ContextPopup);
    platform::onContextPopup(Image24, this, &TForm2::Image24ContextPopup);
    platform::onContextPopup(Image25, this, &TForm2::Image25ContextPopup);
    platform::onContextPopup(Image26, this, &TForm2::Image26ContextPopup);
    // Tab reaches these pictures and the context-menu key reloads them: show where the focus is.
    for (QWidget *picture : {Image20, Image21, Image22, Image23, Image24, Image25, Image26})
        platform::showFocusFrame(picture);

    // The chat mock-up is drawn for a window at least 480 wide.
    layOutChatPage(TabSheet4, GroupBox2, GroupBox12, 480);
}

void TForm3::bindEvents()
{
    platform::onClicked(Button1, this, &TForm3::Button1Click);
    platform::onClicked(Button2, this, &TForm3::Button2Click);
    platform::onClicked(Button3, this, &TForm3::Button3Click);
    platform::onMouseEnter(Button1, this, &TForm3::Button1MouseEnter);
    platform::onMouseEnter(Button2, this, &TForm3::Button2MouseEnter);
    platform::onMouseEnter(Button3, this, &TForm3::Button3MouseEnter);
}
