// The web site of any topic file and header, and the bitmap of any hotspot picture: a topic node without its
// fields is the one error; every page is UTF-8 text, and the search index cannot end the script it is in.
#include "fuzz/fuzz_support.h"
#include "html/hotspot_bitmap.h"
#include "html/html_site.h"
#include "platform/error.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <algorithm>
#include <string>

namespace {

using namespace kavrin;

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::bytes(data, size);
    const auto [topics, header] = fuzz::twoParts(input);
    if (const std::optional<std::string> bitmap = hotspotPictureBitmap(input)) {
        FUZZ_CHECK(bitmap->size() >= 54 && bitmap->substr(0, 2) == "BM");
    }
    TopicTree tree;
    try {
        readTopicFile(topics, tree);
    } catch (const LevelError&) {
        // The tree keeps the lines before the one too deep, as the window keeps them.
    }
    html::SiteOptions options;
    options.title = "Fuzz";
    options.contents = std::string(header);
    options.pictures = [](const std::string& name) {
        html::PictureResult picture;
        picture.png = name;
        return picture;
    };
    try {
        const html::Site site = html::buildSite(tree, header, options);
        for (const auto& [name, bytes] : site.files) {
            // A name stays inside the site's folder.
            FUZZ_CHECK(name.find('\\') == std::string::npos);
            std::size_t start = 0;
            while (true) {
                const std::size_t end = std::min(name.find('/', start), name.size());
                const std::string_view part = std::string_view(name).substr(start, end - start);
                FUZZ_CHECK(!part.empty() && part != "." && part != "..");
                FUZZ_CHECK(part.front() != '.' || name == html::siteMarker);
                if (end == name.size())
                    break;
                start = end + 1;
            }
            if (name.size() > 5 && name.substr(name.size() - 5) == ".html")
                FUZZ_CHECK(validUtf8(bytes));
        }
        FUZZ_CHECK(site.files.at("search-index.js").find("</") == std::string::npos);
    } catch (const KavrinError&) {
        // A topic node with fewer than five field nodes: the list-index error, as for every reader.
    }
    return 0;
}
