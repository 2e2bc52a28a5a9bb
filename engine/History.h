#pragma once

#include "engine/Undo.h"

#include <QString>
#include <optional>

// The undo history: installations, additions of packages, removals to the Trash and switches of
// the current skin, each recorded before its first change, undone newest first.
namespace engine {

enum class StepKind { Installation, Removal, Switch, Addition };

struct HistoryStep
{
    StepKind kind = StepKind::Installation;
    QString skin;
};

// The step the next undo undoes; none when nothing is remembered. A damaged record is a step of
// its kind (an installation when not even that can be read), with no skin's name.
std::optional<HistoryStep> newestStep();

// The undo action's caption: «Отменить установку «X»» and the like for `step`, «Отменить
// последнее действие» (shown disabled) for none.
QString undoCaption(const std::optional<HistoryStep> &step);

// Undoes the newest step of any kind when nothing it would touch changed since; otherwise
// changes nothing and says what changed. Nothing is thrown: every end is a kind.
UndoResult undoNewestStep();

} // namespace engine
