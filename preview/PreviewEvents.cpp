// Binds the handlers of the preview chooser and of the preview pages.

#include "app/Unit2.h"
#include "platform/Accessibility.h"
#include "platform/Events.h"
#include "platform/Handlers.h"
#include "preview/ChatPageLayout.h"
#include "preview/Unit3.h"

void TForm2::bindPreviewEvents()
{
    platform::onSignal(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    platform::onSignal(Button16, &QPushButton::clicked, this, [this] { Button16Click(); });
    platform::onSignal(Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
    platform::onSignal(Button18, &QPushButton::clicked, this, [this] { Button18Click(); });
    platform::onSignal(Button19, &QPushButton::clicked, this, [this] { Button19Click(); });

    platform::onContextPopup(Image20, [this] { Image20ContextPopup(); });
    platform::onContextPopup(Image21, [this] { Image21ContextPopup(); });
    platform::onContextPopup(Image22, [this] { Image22ContextPopup(); });
    platform::onContextPopup(Image23, [this] { Image23ContextPopup(); });
    platform::onContextPopup(Image24, [this] { Image24ContextPopup(); });
    platform::onContextPopup(Image25, [this] { Image25ContextPopup(); });
    platform::onContextPopup(Image26, [this] { Image26ContextPopup(); });
    // Tab reaches these pictures and the context-menu key reloads them: show where the focus is.
    for (QWidget *picture : {Image20, Image21, Image22, Image23, Image24, Image25, Image26})
        platform::showFocusFrame(picture);

    // The chat mock-up is drawn for a window at least 480 wide.
    layOutChatPage(TabSheet4, GroupBox2, GroupBox12, 480);
}

void TForm3::bindEvents()
{
    platform::onSignal(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    platform::onSignal(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    platform::onSignal(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    platform::onMouseEnter(Button1, [this] { Button1MouseEnter(); });
    platform::onMouseEnter(Button2, [this] { Button2MouseEnter(); });
    platform::onMouseEnter(Button3, [this] { Button3MouseEnter(); });
}
