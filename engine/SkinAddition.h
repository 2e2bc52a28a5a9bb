#pragma once

#include "engine/Outcome.h"
#include "engine/PackageStaging.h"

#include <QString>
#include <QStringList>

// Adding a skin package to the staging folder of a QIP root, from an archive or a package
// folder: staged beside the packages, then put in place under a name decided up front.
namespace engine {

// What to do when a package of the new package's name (in any letter case) is there already.
enum class NameClashChoice {
    Replace, // the new package takes the old one's place (and spelling)
    KeepBoth, // the new one takes the first free name "Name (2).VX", "Name (3).VX", ...
    Refuse, // nothing is added: NameClash is thrown
};

// A package of that name is in the staging folder already, and the clash was refused.
class NameClash : public Refusal
{
public:
    explicit NameClash(const QString &existing);
    const QString &existing() const { return m_existing; }

private:
    QString m_existing;
};

// The staging folder of `root`, native, made when the root has none. Raises platform::Error
// when it is not there and cannot be made.
QString stagingFolderOf(const QString &root);

// Throws Refusal when `nativeSource` is a package folder lying in `stagingFolder` already.
void refuseFolderInStaging(const QString &stagingFolder, const QString &nativeSource);

// Unpacks the archive, or copies the package folder, `nativeSource` into a temporary folder in
// `stagingFolder` (see PackageStaging.h for what it throws: Refusal for a limit passed or an
// archive with nothing to add, platform::Error, StagingCancelled).
StagedPackage stageSkinPackage(const QString &stagingFolder, const QString &nativeSource,
                               const StagingProgress &progress = {});

struct AddResult
{
    QString name; // the package's name in the staging folder
    QStringList skipped; // entries left out, each with the reason, in the user's words

    // DoneWithRemarks when entries were left out.
    Outcome outcome() const { return skipped.isEmpty() ? Outcome::Done : Outcome::DoneWithRemarks; }
};

// Puts a staged package in place, deciding a clash by `onClash`, and keeps the undo record of the
// addition (engine/StepRecord.h), written before the package is put in place. A package replaced
// goes to the desktop's Trash, so that the undo can bring it back. The staged package is gone
// afterwards, however this ends. Throws NameClash, or platform::Error when it cannot be put there.
AddResult placeStagedPackage(const StagedPackage &staged, const QString &stagingFolder, NameClashChoice onClash);

// The whole addition: stagingFolderOf, stageSkinPackage, placeStagedPackage.
AddResult addSkinPackage(const QString &root, const QString &nativeSource, NameClashChoice onClash,
                         const StagingProgress &progress = {});

} // namespace engine
