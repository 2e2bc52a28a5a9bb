#pragma once

#include <QString>
#include <optional>

// QIP's root folder, as «Задать» stores it. The engine never reads it from a window: every
// action takes the root as a parameter; these are where it is kept between runs.
namespace engine {

// The stored root (the settings value Dir), or nothing when none was ever set.
std::optional<QString> storedQipRoot();

// Stores `folder` as the root: the settings value Dir written, the chosen skin (SkinName)
// forgotten, and the root's staging folder created when its parent folder exists. Raises
// platform::Error when the settings cannot be written.
void storeQipRoot(const QString &folder);

// Writes `folder` into the text table's entry [Option] "Dir QIP" (in the program folder, or in
// its per-user copy when that folder cannot be written). Raises platform::Error when it cannot.
void recordQipRootInTextTable(const QString &folder);

// Sets `folder` as the root as «Задать» does: storeQipRoot, then recordQipRootInTextTable.
void setQipRoot(const QString &folder);

} // namespace engine
