#pragma once

// Shows a box and returns true when no QIP root is known yet: the actions that work in the
// staging folder then do nothing.
bool refuseWithoutQipRoot();

// Removes what work cut short by a crash left behind (in the staging folder of the stored root,
// the undo store and the skin folders of the newest installation). Reports nothing.
void removeUnfinishedWork();
