#pragma once

#include <QString>

// Shows a box and returns true when no QIP root is known yet: the actions that work in the
// staging folder then do nothing.
bool refuseWithoutQipRoot();

// Shows engine::unusableSkinNameMessage in a box and returns true when `name` cannot name a
// skin package; returns false, showing nothing, for a name that may be used.
bool refuseUnusableSkinName(const QString &name);

// Removes what work cut short by a crash left behind (in the staging folder of the stored root,
// the undo store and the skin folders of the newest installation). Reports nothing.
void removeUnfinishedWork();
