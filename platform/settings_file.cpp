#include "platform/settings_file.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_text.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QFileInfo>
#include <optional>

namespace kavrin {

namespace {
// The file's text; empty when there is no file, nothing when there is one that cannot be read.
std::optional<std::string> textOf(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return std::string();
    try {
        return readWholeFile(fileName);
    } catch (const KavrinError&) {
        return std::nullopt;
    }
}
} // namespace

QString SettingsFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::string text = textOf(fileName_).value_or(std::string());
    return fromUtf8(iniReadString(text, utf8(section), utf8(key), utf8(defaultValue)));
}

void SettingsFile::writeString(const QString& section, const QString& key, const QString& value) const
{
    writeStrings(section, {{key, value}});
}

void SettingsFile::writeStrings(const QString& section, const std::vector<std::pair<QString, QString>>& values) const
{
    const KavrinError unableToWrite(msg::unableToWrite(utf8(fileName_)));
    // A file that cannot be read is not rewritten: its other lines would be lost.
    const std::optional<std::string> text = textOf(fileName_);
    if (!text)
        throw unableToWrite;
    std::string changed = *text;
    for (const auto& [key, value] : values) {
        std::optional<std::string> next = iniWriteString(changed, utf8(section), utf8(key), utf8(value));
        if (!next)
            throw unableToWrite;
        changed = std::move(*next);
    }
    try {
        writeWholeFile(fileName_, changed);
    } catch (const KavrinError&) {
        throw unableToWrite;
    }
}

} // namespace kavrin
