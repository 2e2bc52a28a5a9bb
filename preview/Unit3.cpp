/*
 * Creates the preview chooser as a fixed 314 by 104 dialog, and switches its title between the
 * designed one and one naming an installed skin.
 */
#include "preview/Unit3.h"

#include "app/Forms.h"
#include "app/Placement.h"
#include "platform/NamedHandlers.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFont(programFont());
    setupUi(this);
    // Kept so that an empty skin name restores it.
    m_title = windowTitle();
    setFixedSize(314, 104);
    centreAtFirstShow(this);
    platform::bindNamedHandlers(this);
}

void TForm3::nameInstalledSkin(const QString &skin)
{
    setWindowTitle(skin.isEmpty() ? m_title : QStringLiteral("Установленный скин «%1»").arg(skin));
}
