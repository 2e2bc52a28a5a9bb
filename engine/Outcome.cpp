/*
 * Maps a thrown engine error to an outcome by its dynamic type.
 */
#include "engine/Outcome.h"

namespace engine {

Outcome outcomeOf(const platform::Error &error)
{
    return dynamic_cast<const Refusal *>(&error) ? Outcome::Refused : Outcome::Failed;
}

} // namespace engine
