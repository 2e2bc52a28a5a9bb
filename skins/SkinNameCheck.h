#pragma once

#include <QString>

// Why `name` cannot name a skin package (it holds '\' or '/', or is made of dots only), in the
// user's words.
QString unusableSkinNameMessage(const QString &name);

// Throws platform::Error with that message when `name` cannot name a skin package.
void requireUsableSkinName(const QString &name);

// Shows that message in a box and returns true when `name` cannot name a skin package;
// returns false, showing nothing, for a name that may be used.
bool refuseUnusableSkinName(const QString &name);
