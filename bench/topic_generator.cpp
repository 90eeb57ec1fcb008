/*
 * Writes each topic as a title line and five lines that start with a tab: ID, keywords, browse
 * sequence, heading and body. One generator with a fixed seed runs through the whole file, so
 * adding or moving a draw changes what comes after it. Titles come from a seed made of the topic's
 * number instead, so a link can show its target's title before that topic is written.
 */
#include "bench/topic_generator.h"

#include <array>
#include <cstdint>

namespace kavrin::bench {

namespace {
constexpr std::array<const char*, 16> words = {"printer", "setup",   "network", "account", "report",  "window",
                                               "toolbar", "options", "export",  "import",  "backup",  "license",
                                               "display", "keyboard", "archive", "startup"};

// A small fixed-seed generator, so every run measures the same bytes.
struct Random {
    std::uint64_t state;
    unsigned next(unsigned bound)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat soon, so the result is taken from bit 33 up.
        // bound must not be 0.
        return static_cast<unsigned>((state >> 33) % bound);
    }
    const char* word() { return words[next(words.size())]; }
};

void appendTitle(std::string& out, int topic)
{
    // Topic 3 gets the seed 3 * 7919 + 1 = 23758 on every call, so its title is the same in its
    // own lines and in links.
    Random r{static_cast<std::uint64_t>(topic) * 7919 + 1};
    out += "Using the ";
    out += r.word();
    out += ' ';
    out += r.word();
    out += ' ';
    out += std::to_string(topic);
}
} // namespace

std::string generateTopicFile(int topics)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(topics) * 460);
    Random r{42};
    std::string title;
    std::string other;
    for (int t = 0; t < topics; ++t) {
        title.clear();
        appendTitle(title, t);
        const int target = static_cast<int>(r.next(static_cast<unsigned>(topics)));
        other.clear();
        appendTitle(other, target);
        // Topics 8, 17, 26 and so on get an empty browse field; its tab and line end are still
        // written, so the body stays the sixth line.
        const bool popup = t % 9 == 8;

        out += title;
        out += "\r\n\tTOPIC_";
        out += std::to_string(t);
        out += "\r\n\t";
        out += r.word();
        out += ';';
        out += r.word();
        out += " options;";
        out += title;
        out += "\r\n\t";
        if (!popup) {
            out += "guide:";
            out += std::to_string(1000 + t / 50);
        }
        out += "\r\n\t";
        out += title;
        out += "\r\n\t\\pard\\plain To change the ";
        out += r.word();
        out += " of the {\\b ";
        out += r.word();
        out += "}, open the {\\i ";
        out += r.word();
        out += "} menu and choose the page you need.~~{\\S3 Pick a ";
        out += r.word();
        out += " from the list.}~{\\S3 Press {\\b OK} to keep it, or Cancel.}~~See also {\\uldb ";
        out += other;
        out += "}{\\v TOPIC_";
        out += std::to_string(target);
        out += "} and the {\\ul ";
        out += r.word();
        out += " note}{\\v TOPIC_";
        out += std::to_string(r.next(static_cast<unsigned>(topics)));
        out += "}.~{\\S5 Save the ";
        out += r.word();
        out += " first.}~\\par\r\n";
    }
    return out;
}

} // namespace kavrin::bench
