#pragma once

class QWidget;

// Centres a top-level window on its screen the first time it is shown; later showings leave
// it where it was.
void centreAtFirstShow(QWidget *window);
