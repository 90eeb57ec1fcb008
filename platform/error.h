#pragma once
// The one exception type for a failed platform operation. It carries the exact message the author sees;
// the command dispatcher catches it and shows the error box.
#include <stdexcept>
#include <string>

namespace kavrin {

class KavrinError : public std::runtime_error {
public:
    explicit KavrinError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// The text shown in the error box: a "." is appended when the last character sorts after ".".
std::string errorBoxText(const std::string& message);

} // namespace kavrin
