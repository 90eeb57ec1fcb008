#pragma once
// Files that no author means to give, for every reader of the program to meet.
#include "support/test_files.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kavrin::test {

inline std::string garbage(std::size_t size)
{
    std::mt19937 random(20261222);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Each line one level deeper than the one before.
inline std::string staircase(std::size_t levels)
{
    std::string bytes;
    bytes.reserve(levels * (levels + 3) / 2 + levels * 3);
    for (std::size_t level = 0; level < levels; ++level) {
        bytes.append(level, '\t');
        bytes += "x\r\n";
    }
    return bytes;
}

inline std::string manyTopics(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += "T" + std::to_string(i) + "\r\n\tt" + std::to_string(i) + "\r\n\tk\r\n\tgen\r\n\tT\r\n\t\\pard x\r\n";
    return bytes;
}

struct BadFile {
    const char* name;
    std::function<void(const QString& path)> make;
    bool slow = false; // large enough to matter only to the readers that build something of every line
};

inline const std::vector<BadFile>& badFiles()
{
    static const std::vector<BadFile> files = {
        {"binary garbage", [](const QString& p) { put(p, garbage(1 << 16)); }},
        {"a 100 MB single line", [](const QString& p) { put(p, std::string(100u << 20, 'x')); }, true},
        {"a staircase 20,000 levels deep", [](const QString& p) { put(p, staircase(20000)); }, true},
        {"a million topics", [](const QString& p) { put(p, manyTopics(1000000)); }, true},
        {"a NUL at the first byte", [](const QString& p) { put(p, std::string("\0Topic\r\n\tid\r\n", 13)); }},
        {"an empty file", [](const QString& p) { put(p, ""); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a pipe, which would never end", [](const QString& p) { ASSERT_EQ(mkfifo(p.toLocal8Bit(), 0600), 0); }},
        {"a file that cannot be read",
         [](const QString& p) {
             put(p, "Topic\r\n");
             ASSERT_EQ(chmod(p.toLocal8Bit(), 0), 0);
         }},
    };
    return files;
}

// Whether a reader skips the file: root reads every file, and the large ones go only to the readers they
// mean something to.
inline bool skipped(const BadFile& bad, bool slowToo)
{
    return (geteuid() == 0 && std::string(bad.name) == "a file that cannot be read") || (bad.slow && !slowToo);
}

} // namespace kavrin::test
