// Right-clicking a picture of the other-windows preview reloads that one picture from the
// chosen skin package.

#include "app/Unit2.h"

void TForm2::Image20ContextPopup()
{
    loadSkinPicture(Image20, QStringLiteral("\\splash.bmp"));
}

void TForm2::Image21ContextPopup()
{
    loadSkinPicture(Image21, QStringLiteral("\\fademsgt.bmp"));
}

void TForm2::Image22ContextPopup()
{
    loadSkinPicture(Image22, QStringLiteral("\\fademsg.bmp"));
}

void TForm2::Image23ContextPopup()
{
    loadSkinPicture(Image23, QStringLiteral("\\fadehlpt.bmp"));
}

void TForm2::Image24ContextPopup()
{
    loadSkinPicture(Image24, QStringLiteral("\\fadehlp.bmp"));
}

void TForm2::Image25ContextPopup()
{
    loadSkinPicture(Image25, QStringLiteral("\\fadesrvt.bmp"));
}

void TForm2::Image26ContextPopup()
{
    loadSkinPicture(Image26, QStringLiteral("\\fadesrv.bmp"));
}
