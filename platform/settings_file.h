#pragma once
// The settings file: an INI file read and written one key at a time, never kept open.
#include <QString>
#include <utility>
#include <vector>

namespace kavrin {

class SettingsFile {
public:
    explicit SettingsFile(QString fileName) : fileName_(std::move(fileName)) {}

    const QString& fileName() const { return fileName_; }

    // The stored value, or `defaultValue` when the file, the section or the key is missing or the file
    // cannot be read.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

    // Creates the file and the section when missing and replaces the key's line, through the safe write:
    // a failed write leaves the old file whole. Throws "Unable to write to %s".
    void writeString(const QString& section, const QString& key, const QString& value) const;
    // Several keys of one section in one write, as writeString does them one by one.
    void writeStrings(const QString& section, const std::vector<std::pair<QString, QString>>& values) const;

private:
    QString fileName_;
};

} // namespace kavrin
