#pragma once
// Every command runs through here: a failed platform operation ends the command at the failing step and
// is shown in the error box. No handler shows the error box by hand.
#include <functional>

namespace kavrin {

class Dialogs;

class CommandRunner {
public:
    explicit CommandRunner(Dialogs& dialogs) : dialogs_(dialogs) {}
    // Returns false when the command failed.
    bool run(const std::function<void()>& command) const;

private:
    Dialogs& dialogs_;
};

} // namespace kavrin
