#include "platform/command_runner.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <new>
#include <stdexcept>

namespace kavrin {

bool CommandRunner::run(const std::function<void()>& command) const
{
    // A command asked for while long work runs (a shortcut, another window) waits for no one: it is dropped,
    // so the work never runs into itself.
    if (LongWork::running())
        return false;
    try {
        command();
        return true;
    } catch (const WorkStopped&) {
        // The author stopped it; everything is as it was before the command.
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

bool saveChangesFirst(Dialogs& dialogs, const CommandRunner& runner, const QString& fileName,
                      const std::function<void()>& save, const std::function<bool()>& unsaved)
{
    if (!unsaved())
        return true;
    const std::string name = fileName.isEmpty() ? msg::untitled : bareFileName(utf8(fileName));
    switch (dialogs.yesNoCancel(fromUtf8(msg::saveChanges(name)))) {
    case Answer::Yes:
        return runner.run(save) && !unsaved();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

} // namespace kavrin
