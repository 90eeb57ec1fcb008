#pragma once
// What a command that writes a file or folder from the topic tree reports: the window shows it in a message,
// kavrinc prints it.
#include <QString>
#include <string>
#include <vector>

namespace kavrin {

struct WriteReport {
    bool written = false;
    QString output;
    std::vector<std::string> findings; // "FILE:LINE: error: MESSAGE", UTF-8, in line order
    std::string refusal;               // why nothing was written, UTF-8; empty when written

    // The findings, a line each, then a blank line and `last`; `last` alone when there are none.
    std::string findingsThen(const std::string& last) const
    {
        std::string text;
        for (const std::string& finding : findings)
            text += finding + "\n";
        return text + (text.empty() ? "" : "\n") + last;
    }
};

} // namespace kavrin
