#pragma once
// The help file's container: a 16-byte header, the internal files each behind its own file header, and the
// directory (a B+ tree of names and places) last.
#include <string>
#include <utility>
#include <vector>

namespace kavrin::hlp {

struct InternalFile {
    std::string name; // "|SYSTEM", "|TOPIC", ...
    std::string content;
};

// The files go in name order (bytewise, as the viewer looks them up); their contents are taken over one by
// one, so the big ones are not held twice.
std::string buildContainer(std::vector<InternalFile> files);

} // namespace kavrin::hlp
