// Binds the main window's page navigation: the splash hand-over's timer and the pages' buttons.

#include "app/Unit2.h"

#include "platform/Events.h"

void TForm2::bindPageEvents()
{
    platform::onTimeout(Timer1, this, &TForm2::Timer1Timer);
    platform::onClicked(Button4, this, &TForm2::Button4Click);
    platform::onClicked(Button13, this, &TForm2::Button13Click);
    platform::onClicked(Button14, this, &TForm2::Button14Click);
    platform::onClicked(BitBtn8, this, &TForm2::BitBtn8Click);
    platform::onClicked(Button15, this, &TForm2::Button15Click);
}
