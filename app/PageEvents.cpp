// Binds the main window's page navigation: the splash hand-over's timer and the pages' buttons.

#include "app/Unit2.h"

#include "platform/Events.h"

void TForm2::bindPageEvents()
{
    platform::bindHandlers(this, platform::onTimeout, {{Timer1, &TForm2::Timer1Timer}});
    platform::bindHandlers(this, platform::onClicked,
                           {{Button4, &TForm2::Button4Click},
                            {Button13, &TForm2::Button13Click},
                            {Button14, &TForm2::Button14Click},
                            {BitBtn8, &TForm2::BitBtn8Click},
                            {Button15, &TForm2::Button15Click}});
}
