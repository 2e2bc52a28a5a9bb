#pragma once

// Shows a box and returns true when no QIP root is known yet: the actions that work in the
// staging folder then do nothing.
bool refuseWithoutQipRoot();

// Removes what an interrupted addition of a skin left in the staging folder of the stored root.
// Reports nothing.
void removeUnfinishedSkinAdds();
