#include "platform/Handlers.h"

#include "platform/Dialogs.h"
#include "platform/Error.h"

namespace platform {

void showEscapedError(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        message = e.message();
    } catch (...) {
        // An error of an unknown kind: shown with an empty message.
    }
    try {
        showException(message);
    } catch (...) {
        // The display itself failed (out of memory): nothing more can be shown.
    }
}

} // namespace platform
