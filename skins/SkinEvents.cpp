#include "app/Unit2.h"

#include "platform/Events.h"
#include "platform/Handlers.h"

void TForm2::bindSkinEvents()
{
    platform::onSignal(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    platform::onSignal(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    platform::onUserChange(ComboBox1, [this] { ComboBox1Change(); });
    bindSkinActions();
}
