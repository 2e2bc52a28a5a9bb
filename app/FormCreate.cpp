// The main window's start-up state, established from the settings and the text table.

#include "app/Unit2.h"

void TForm2::FormCreate()
{
}
