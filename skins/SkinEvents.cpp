/*
 * Connects clicks on Button1 and Button2 and user changes of ComboBox1 to TForm2's handlers, then
 * binds the remaining skin actions.
 */
#include "app/Unit2.h"

#include "platform/Events.h"
#include "platform/Handlers.h"

void TForm2::bindSkinEvents()
{
    platform::bindHandlers(this, platform::onClicked,
                           {{Button1, &TForm2::Button1Click}, {Button2, &TForm2::Button2Click}});
    platform::bindHandlers(this, platform::onUserChange, {{ComboBox1, &TForm2::ComboBox1Change}});
    bindSkinActions();
}
