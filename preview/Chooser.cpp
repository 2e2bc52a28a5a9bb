// The preview chooser's buttons, and the main window's button that opens the chooser for the
// package chosen in the skin list.

#include "app/Unit2.h"
#include "preview/Unit3.h"
#include "settings/DataPaths.h"
#include "settings/SoundCues.h"

void TForm2::Button3Click()
{
    previewChosenPackage();
    showPreviewChooser();
}

void TForm2::showPreviewChooser()
{
    playCue(DataPath::Click);
    // Modeless: the main window stays usable, and a second click only brings it forward.
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
}

void TForm3::Button1Click()
{
    playCue(DataPath::Transition);
    Form2->buildPreviewPages();
    Form2->loadSkinPicture(Form2->Image10, QStringLiteral("\\clbg.bmp"));
    Form2->openPage(Form2->TabSheet3);
}

void TForm3::Button2Click()
{
    playCue(DataPath::Transition);
    Form2->buildPreviewPages();
    Form2->loadSkinPicture(Form2->Image15, QStringLiteral("\\msgbg.bmp"));
    Form2->Image18->setPictureOf(*Form2->Image15); // the same file, read once
    Form2->openPage(Form2->TabSheet4);
}

void TForm3::Button3Click()
{
    // The other windows' pictures are loaded one at a time by right-clicking them.
    playCue(DataPath::Transition);
    Form2->openPage(Form2->TabSheet5);
}

void TForm3::Button1MouseEnter()
{
    playCue(DataPath::Deployment);
}

void TForm3::Button2MouseEnter()
{
    playCue(DataPath::Deployment);
}

void TForm3::Button3MouseEnter()
{
    playCue(DataPath::Deployment);
}
