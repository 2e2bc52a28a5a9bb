#pragma once

#include "engine/InstalledSkins.h"

#include <QString>

// What the user does to an installed skin: makes it QIP's current skin, or removes it to the
// desktop's Trash. Each keeps an undo record, written before its first change.
namespace engine {

// Makes the installed skin `name` QIP's current skin: current.cfg is written exactly as activation
// after an installation writes it. Returns the skin's name as its folder spells it. Throws
// Refusal when no installed skin has that name, platform::Error when current.cfg cannot be
// written. Writing what current.cfg holds already changes nothing and keeps no record.
QString makeCurrentSkin(const QString &root, const QString &name);

// Why an installed skin may not be removed: an empty text when it may.
QString whyNotRemovable(const InstalledSkin &skin);

// Moves the installed skin `name` to the desktop's Trash; returns where its folder went. Throws
// Refusal for the stock skin, the current skin and a name no skin has, platform::Error when the
// folder cannot be moved (nothing changed then).
QString removeInstalledSkin(const QString &root, const QString &name);

} // namespace engine
