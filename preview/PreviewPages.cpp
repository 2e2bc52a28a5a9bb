// The preview pages' glyphs, keyboard focus and the chat page's layout.

#include "app/Unit2.h"
#include "platform/Accessibility.h"
#include "preview/ChatPageLayout.h"
#include "resources/BuiltInPicture.h"

#include <QAbstractButton>
#include <QResource>

void TForm2::setUpPreviewPages()
{
    // The mock-ups' buttons show the glyph named after them, read when a page first shows it.
    for (QWidget *page : {TabSheet3, TabSheet4}) {
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            const QString glyph = QStringLiteral(":/glyphs/") + button->objectName() + QStringLiteral(".png");
            if (QResource(glyph).isValid())
                button->setIcon(builtInIcon({glyph}));
        }
    }

    // Tab reaches these pictures and the context-menu key reloads them: show where the focus is.
    for (QWidget *picture : {Image20, Image21, Image22, Image23, Image24, Image25, Image26})
        platform::showFocusFrame(picture);

    // The chat mock-up is drawn for a window at least 480 wide.
    layOutChatPage(TabSheet4, GroupBox2, GroupBox12, 480);
}
