#pragma once

#include <QString>

// Shows why `name` cannot name a skin package (it holds '\' or '/', or is made of dots only)
// and returns true; returns false, showing nothing, for a name that may be used.
bool refuseUnusableSkinName(const QString &name);
