#include "platform/command_runner.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/qt_text.h"

#include <new>

namespace kavrin {

bool CommandRunner::run(const std::function<void()>& command) const
{
    try {
        command();
        return true;
    } catch (const KavrinError& e) {
        dialogs_.errorBox(fromUtf8(errorBoxText(e.message())));
    } catch (const std::bad_alloc&) {
        dialogs_.errorBox("Out of memory.");
    }
    return false;
}

} // namespace kavrin
