#pragma once

#include <QString>

namespace platform {

// Why a system call failed, in Russian, for an error number (errno) that is not 0: the reasons
// a user meets when files are read, written, copied or renamed have wording of their own; any
// other number gives a general phrase with the system's own text in parentheses.
QString systemReason(int error);

} // namespace platform
