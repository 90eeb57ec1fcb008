#pragma once
// The runs of a body's paragraph as the body tests write them: a tab "\t", a line break "\n", a page break
// "\p", picture N "[N]".
#include "body/body.h"

#include <string>

namespace kavrin::test {

inline std::string runsText(const body::Paragraph& p)
{
    std::string out;
    for (const body::Run& run : p.runs)
        switch (run.kind) {
        case body::Run::Text: out += run.text; break;
        case body::Run::Tab: out += "\\t"; break;
        case body::Run::LineBreak: out += "\\n"; break;
        case body::Run::PageBreak: out += "\\p"; break;
        case body::Run::Picture: out += "[" + std::to_string(run.picture) + "]"; break;
        }
    return out;
}

} // namespace kavrin::test
