#pragma once
// The help file's container: a 16-byte header, the internal files each behind its own file header, and the
// directory (a B+ tree of names and places) last.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrin::hlp {

// Where the first file's bytes begin: after the container's header and that file's own.
inline constexpr std::size_t firstFileData = 16 + 9;

struct InternalFile {
    std::string name; // "|SYSTEM", "|TOPIC", ...
    std::string content;
    // A big file given in pieces instead of `content`: its size, and what writes it.
    std::function<void(const std::function<void(std::string_view)>&)> source = {};
    std::size_t sourceSize = 0;
};

// The files go in the order given, the first at `firstFileData` behind its file header; the directory names
// them in name order (bytewise, as the viewer looks them up). Their contents are taken over one by one, so the
// big ones are not held twice.
std::string buildContainer(std::vector<InternalFile> files);
// The same handed to `write` in pieces, from the first byte on.
void writeContainer(std::vector<InternalFile> files, const std::function<void(std::string_view)>& write);

} // namespace kavrin::hlp
