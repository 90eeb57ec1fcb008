#pragma once
// The topic tree as a static web site: one page per topic, the contents, the keyword index, a search page
// with its index as a script, one style sheet from the RTF header's fonts and colours. Pure: the tree, the
// header and the options in, the site's files (name -> bytes, UTF-8 text) and its notes out. Pictures come
// through a function, so that the platform converts them and this stays free of image code.
#include "topics/topic_tree.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::html {

// A picture a body names, as the site holds it: a PNG's bytes, or why it cannot.
struct PictureResult {
    std::optional<std::string> png;
    std::string problem; // UTF-8, when there is no PNG
};
// `name` is the picture's file name as the body writes it, in the code page.
using PictureSource = std::function<PictureResult(const std::string& name)>;

struct SiteOptions {
    std::string title;                   // the site's name on every page, code-page bytes
    std::optional<std::string> contents; // the contents file beside the topic file, when there is one
    PictureSource pictures;              // unset: every picture is left out with a note
};

struct Note {
    bool error = false;
    std::size_t line = 0;
    std::string message; // UTF-8
};

struct Site {
    std::map<std::string, std::string> files; // "index.html", "pictures/logo.png", ...
    std::vector<Note> notes;                  // in line order
};

// The file every site holds, by which a later export knows the folder as one it may replace whole.
inline constexpr const char* siteMarker = ".kavrin-site";

// A topic ID as a page's bare name: letters, digits, "-", "_" and "." kept, anything else "_", never
// starting with "." and never empty. Clashes are settled by the caller.
std::string safeFileName(std::string_view id);
// The page of the topic `id` in a site where no other topic's ID makes the same name: "Intro" is
// "Intro.html", "index" is "index-2.html" (the site's own pages keep theirs).
std::string topicPageName(std::string_view id);

// Takes each file of the site as soon as it is made, so that the site is never held whole.
using FileSink = std::function<void(const std::string& name, std::string_view bytes)>;

// The site's files go to `sink`; the notes come back in line order. Topic nodes with fewer than five field
// nodes throw the list-index error, as every reader of topics does.
std::vector<Note> buildSite(const TopicTree& tree, std::string_view header, const SiteOptions& options,
                            const FileSink& sink);
// The same, the files gathered.
Site buildSite(const TopicTree& tree, std::string_view header, const SiteOptions& options);

} // namespace kavrin::html
