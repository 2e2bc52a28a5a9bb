#pragma once

class TForm2;

// Draws the preview pages' mock-ups in QIP's own colours and fonts: the white panes with their
// grey bars, the green splash panel and the blue and green captions. Palettes and fonts set
// once at creation, so the mock-ups cost no style-sheet work when the pages are drawn.
void setMockupLook(TForm2 &form);
