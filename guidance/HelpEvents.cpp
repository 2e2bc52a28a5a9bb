#include "app/Unit2.h"

#include "platform/Handlers.h"

void TForm2::bindHelpEvents()
{
    platform::onSignal(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    platform::onSignal(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
}
