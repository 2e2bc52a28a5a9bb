#include "app/Unit2.h"

#include "platform/Events.h"
#include "platform/Handlers.h"

void TForm2::bindSkinEvents()
{
    platform::onClicked(Button1, this, &TForm2::Button1Click);
    platform::onClicked(Button2, this, &TForm2::Button2Click);
    platform::onUserChange(ComboBox1, this, &TForm2::ComboBox1Change);
    bindSkinActions();
}
