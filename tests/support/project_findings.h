#pragma once
// A help project's findings as the compiler's lines, one each, the project named "p.hpj": a whole list
// compared at once shows what is missing, extra or out of order.
#include "project/help_project.h"

#include <string>
#include <vector>

namespace kavrin::test {

inline std::string findingLines(const std::vector<ProjectFinding>& findings)
{
    std::string text;
    for (const auto& f : findings)
        text += formatProjectFinding("p.hpj", f) + "\n";
    return text;
}

} // namespace kavrin::test
