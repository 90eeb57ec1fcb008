#pragma once
// Realistic topic files for the benchmarks: titles, IDs, keywords, browse sequences, headings and bodies of a
// few hundred bytes with markup, jumps, popups and line-break marks; about 440 bytes per topic.
#include <string>

namespace kavrin::bench {

// The topic file's bytes for `topics` topics; the same count always gives the same bytes.
std::string generateTopicFile(int topics);

} // namespace kavrin::bench
