/*
 * Replaces a file's content with the given bytes; a failed open or short write ends put but not
 * its caller.
 */
#pragma once
// Writes a test file whole.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace kavrin::test {

inline void put(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

} // namespace kavrin::test
