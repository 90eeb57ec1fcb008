// The snippet library over any file and any Add: what is read writes back to bytes that read the same, an
// entry Add lets into the file reads back unchanged, and choosing it gives back the selection it was made of.
// Input: the typed name, NUL, the selection, NUL, the library file.
#include "fuzz/fuzz_support.h"
#include "markup/snippet_entries.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavrin;
    const auto input = fuzz::parts(fuzz::bytes(data, size), 3);
    const std::string_view name = input[0], selected = input[1], file = input[2];

    std::vector<std::string> entries = readLibrary(file);
    for (const std::string& entry : entries)
        FUZZ_CHECK(fitsLibraryFile(entry));
    FUZZ_CHECK(readLibrary(writeLibrary(entries)) == entries);

    FUZZ_CHECK(equalIgnoringCase(name, name));
    FUZZ_CHECK(equalIgnoringCase(name, selected) == equalIgnoringCase(selected, name));

    const std::string entry = makeEntry(name, selected);
    if (!fitsLibraryFile(entry))
        return 0;
    // The entry goes in whole as one line; an earlier entry of the same name still wins the look-up.
    const std::string_view earlier = findSnippet(entries, name);
    const bool hadName = [&] {
        for (const std::string& line : entries)
            if (line.find('=') != std::string::npos && equalIgnoringCase(entryName(line), name))
                return true;
        return false;
    }();
    const std::string earlierText(earlier);
    entries.push_back(entry);
    FUZZ_CHECK(readLibrary(writeLibrary(entries)) == entries);
    if (name.find('=') != std::string_view::npos)
        return 0; // the name ends at its first "=", so the entry is found under a shorter one
    FUZZ_CHECK(entryName(entry) == name);
    FUZZ_CHECK(findSnippet(entries, name) == (hadName ? std::string_view(earlierText) : entryText(entry)));
    if (selected.find('~') == std::string_view::npos)
        FUZZ_CHECK(snippetToInsert(entryText(entry)) == selected);
    return 0;
}
