#pragma once

#include "engine/InstallPlan.h"
#include "engine/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Installing a skin package from the staging folder into QIP's skin directory.
namespace engine {

// One step of an installation, as it starts and as it ends.
struct StepReport
{
    InstallStep step;
    bool finished = false; // false: about to start; true: done, with `error`
    int error = 0; // when finished: 0, or the system's error number of the step's first failure
};

// Told of every step as it starts and as it ends, while the installation waits.
using InstallEvents = std::function<void(const StepReport &)>;

struct InstallRequest
{
    QString root; // the QIP root, as the program names it
    QString skin; // the package's name in the staging folder
    std::optional<QStringList> currentSkin; // with activation: the lines current.cfg receives
};

// Why a skin cannot be installed, before anything is written.
enum class InstallRefusal {
    None,
    NoSkinName, // empty or blank
    UnusableSkinName, // it would lead outside the skin folder
    NoSuchPackage, // no package folder of that name in the staging folder
};
InstallRefusal whyNotInstallable(const QString &root, const QString &skin);

struct InstallResult
{
    Outcome outcome = Outcome::Done; // DoneWithRemarks when a step failed
    QList<StepReport> steps; // every finished step, in order
};

// Installs as «Установить» does: the undo record first, then current.cfg (when asked), the
// skin's four folders and the four flat copies, each step reported to `events`. A copy that
// fails does not stop the ones after it. Throws Refusal (nothing written) when
// whyNotInstallable says so, platform::Error when current.cfg cannot be written (the
// installation stops there). The undo record is forgotten when the installation changed nothing.
InstallResult installSkin(const InstallRequest &request, const InstallEvents &events = {});

// What activation writes into current.cfg for a skin just chosen: its name, then "1".
QStringList currentSkinRecordFor(const QString &skin);

} // namespace engine
