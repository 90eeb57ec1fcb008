#pragma once
// Every command runs through here: a failed platform operation ends the command at the failing step and
// is shown in the error box. No handler shows the error box by hand.
#include <functional>

class QString;

namespace kavrin {

class Dialogs;

class CommandRunner {
public:
    explicit CommandRunner(Dialogs& dialogs) : dialogs_(dialogs) {}
    // Returns false when the command failed, was stopped by the author, or came while long work ran.
    bool run(const std::function<void()>& command) const;

private:
    Dialogs& dialogs_;
};

// Asked before work changed since it was last opened or saved is replaced or the program ends: "Save changes
// to NAME?", NAME the bare name of `fileName` ("Untitled" for none). Yes runs `save` through the runner. True
// when the work may go on: it was saved (`unsaved` no longer holds), or the author said No. A save that fails,
// is refused or is cancelled keeps the work where it is.
bool saveChangesFirst(Dialogs& dialogs, const CommandRunner& runner, const QString& fileName,
                      const std::function<void()>& save, const std::function<bool()>& unsaved);

} // namespace kavrin
