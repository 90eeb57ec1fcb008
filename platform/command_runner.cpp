#include "platform/command_runner.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <new>
#include <stdexcept>

namespace kavrin {

bool CommandRunner::run(const std::function<void()>& command) const
{
    try {
        command();
        return true;
    } catch (const KavrinError& e) {
        dialogs_.errorBox(fromUtf8(errorBoxText(e.message())));
    } catch (const std::bad_alloc&) {
        dialogs_.errorBox(msg::outOfMemory);
    } catch (const std::length_error&) {
        dialogs_.errorBox(msg::outOfMemory);
    } catch (const std::exception&) {
        // The library's own words name its internals, not what the author did.
        dialogs_.errorBox(msg::unexpectedFailure);
    }
    return false;
}

} // namespace kavrin
