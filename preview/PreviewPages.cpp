// The preview pages: their controls made on first need, their glyphs, keyboard focus and the
// chat page's layout.

#include "app/Unit2.h"
#include "platform/Accessibility.h"
#include "platform/NamedHandlers.h"
#include "preview/ChatPageLayout.h"
#include "preview/MockupLook.h"
#include "resources/BuiltInPicture.h"

#include <QAbstractButton>
#include <QResource>

// Made apart from the rest of the window: some 200 controls that no one sees before a page is
// opened, which the splash need not wait for.
void TForm2::buildPreviewPages()
{
    if (Image10)
        return;
    Ui::MainPreviewPage::setupUi(TabSheet3);
    Ui::ChatPreviewPage::setupUi(TabSheet4);
    Ui::OtherWindowsPage::setupUi(TabSheet5);
    setMockupLook(*this);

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

    platform::bindNamedHandlers(this); // every control is there now
    soundCueOnEntry({Button14, BitBtn8, Button13}); // the pages' close buttons
}
