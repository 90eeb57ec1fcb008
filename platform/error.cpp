/*
 * Finishes an error message, judging by its last byte.
 */
#include "platform/error.h"

namespace kavrin {

std::string errorBoxText(const std::string& message)
{
    // Unsigned, so bytes from 0x80 sort after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

} // namespace kavrin
