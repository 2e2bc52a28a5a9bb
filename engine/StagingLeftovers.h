#pragma once

#include <QString>

namespace engine {

// The name a package has while it is staged, before it is put in place: hidden (a leading dot),
// so neither the catalogue nor the user's file manager lists it.
inline constexpr char StagingTemporaryPrefix[] = ".lumeno-staging-";

// Removes the temporary folders an interrupted run left in `stagingFolder`, and puts back a
// package it was replacing (or removes it when the new one is in place). Apart from the
// archives' code, so that what runs at every start needs no archive library.
void removeUnfinishedStaging(const QString &stagingFolder);

} // namespace engine
