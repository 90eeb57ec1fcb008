#pragma once
// The message of the KavrinError that `action` throws, or "<no error>".
#include "platform/error.h"

#include <string>

namespace kavrin::test {

template <class Action>
std::string errorOf(Action&& action)
{
    try {
        action();
    } catch (const KavrinError& error) {
        return error.message();
    }
    return "<no error>";
}

} // namespace kavrin::test
