// Binds the handlers of the preview chooser and of the preview pages.

#include "app/Unit2.h"
#include "platform/Accessibility.h"
#include "platform/Events.h"
#include "platform/Handlers.h"
#include "preview/ChatPageLayout.h"
#include "preview/Unit3.h"

void TForm2::bindPreviewEvents()
{
    platform::bindHandlers(this, platform::onClicked, {{Button3, &TForm2::Button3Click}});

    platform::bindHandlers(this, platform::onClicked,
                           {{Button16, &TForm2::Button16Click},
                            {Button17, &TForm2::Button17Click},
                            {Button18, &TForm2::Button18Click},
                            {Button19, &TForm2::Button19Click}});

    platform::bindHandlers(this, platform::onContextPopup,
                           {{Image20, &TForm2::Image20ContextPopup},
                            {Image21, &TForm2::Image21ContextPopup},
                            {Image22, &TForm2::Image22ContextPopup},
                            {Image23, &TForm2::Image23ContextPopup},
                            {Image24, &TForm2::Image24ContextPopup},
                            {Image25, &TForm2::Image25ContextPopup},
                            {Image26, &TForm2::Image26ContextPopup}});
    // Tab reaches these pictures and the context-menu key reloads them: show where the focus is.
    for (QWidget *picture : {Image20, Image21, Image22, Image23, Image24, Image25, Image26})
        platform::showFocusFrame(picture);

    // The chat mock-up is drawn for a window at least 480 wide.
    layOutChatPage(TabSheet4, GroupBox2, GroupBox12, 480);
}

void TForm3::bindEvents()
{
    platform::bindHandlers(
        this, platform::onClicked,
        {{Button1, &TForm3::Button1Click}, {Button2, &TForm3::Button2Click}, {Button3, &TForm3::Button3Click}});
    platform::bindHandlers(this, platform::onMouseEnter,
                           {{Button1, &TForm3::Button1MouseEnter},
                            {Button2, &TForm3::Button2MouseEnter},
                            {Button3, &TForm3::Button3MouseEnter}});
}
