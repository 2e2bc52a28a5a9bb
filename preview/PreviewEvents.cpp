#include "app/Unit2.h"
#include "preview/Unit3.h"

void TForm2::bindPreviewEvents()
{
}

void TForm3::bindEvents()
{
}
