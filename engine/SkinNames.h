#pragma once

#include <QString>

namespace engine {

// A skin name comes from a folder name or from what the user types. One holding '\' or '/',
// or made of dots only, would lead outside QIP's skin folder once mapped, so it never reaches
// the file system.
bool isUsableSkinName(const QString &name);

// Why `name` cannot name a skin package (it holds '\' or '/', or is made of dots only), in the
// user's words.
QString unusableSkinNameMessage(const QString &name);

// Throws engine::Refusal with that message when `name` cannot name a skin package.
void requireUsableSkinName(const QString &name);

} // namespace engine
