/*
 * Runs convert on the picture and parses its printed histogram line by line; when convert gives no
 * output, the map comes back empty.
 */
#pragma once
// How many pixels of each colour a screenshot holds, from ImageMagick's histogram.
#include <QProcess>
#include <QString>

#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace kavrin::test {

// By 0xRRGGBB.
inline std::map<std::uint32_t, long> colourCounts(const QString& png)
{
    QProcess convert;
    convert.start("convert", {png, "-format", "%c", "histogram:info:-"});
    convert.waitForFinished(60000);
    std::map<std::uint32_t, long> counts;
    std::istringstream lines(convert.readAllStandardOutput().toStdString());
    // "1200: (1,200,99) #01C863" adds 1200 under 0x01C863. Of eight hex digits the first six
    // count, so colours differing in alpha add up.
    const std::regex line(R"(^\s*(\d+):.*#([0-9A-Fa-f]{6}))");
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            counts[std::uint32_t(std::stoul(m[2], nullptr, 16))] += std::stol(m[1]);
    }
    return counts;
}

} // namespace kavrin::test
