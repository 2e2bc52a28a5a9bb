#pragma once

#include "platform/Error.h"

// How the engine tells its caller how an action ended. An action that was carried out returns
// its result, whose outcome is Done or DoneWithRemarks. One that will not be carried out throws
// Refusal before it changes anything; one whose reading or writing fails throws platform::Error
// (the file named in its message). Both messages are the user's texts, in Russian, as the
// windows show them.
namespace engine {

enum class Outcome {
    Done, // everything asked was done
    DoneWithRemarks, // done, but a step failed or something deserves the user's attention
    Refused, // not done, nothing changed: no QIP root, no such package, a name clash, ...
    Failed, // reading or writing failed
};

// The engine will not do what it was asked: nothing has been changed.
class Refusal : public platform::Error
{
public:
    using platform::Error::Error;
};

// The outcome an error the engine threw stands for: Refused for a Refusal, Failed otherwise.
Outcome outcomeOf(const platform::Error &error);

} // namespace engine
