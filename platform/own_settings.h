#pragma once
// The program's own settings file, "kavrin.conf" in the configuration folder: what the window remembers
// between runs (the recent files, the tree's width). It is apart from the settings file of the tools, which
// always ends in ".ini", so nothing written here can reach that file. The text is read and written as the
// settings file is: an INI text, one write per change through the safe write (a write that fails leaves the old
// file whole and says "Unable to write to %s"), and lines the program does not know stay as they are.
#include "platform/settings_file.h"

#include <QString>
#include <QStringList>

namespace kavrin {

class OwnSettings {
public:
    static constexpr const char* bareName = "kavrin.conf";

    // `configFolder` ends in a path delimiter.
    explicit OwnSettings(const QString& configFolder) : file_(configFolder + bareName) {}

    const QString& fileName() const { return file_.fileName(); }

    // The stored text, or `defaultValue` when there is none or the file cannot be read.
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value) const;

    // A whole number, or `defaultValue` when the stored text is none.
    int number(const QString& section, const QString& key, int defaultValue) const;
    void setNumber(const QString& section, const QString& key, int value) const;

    // A list kept as keys "1" to "most" of its own section; empty keys are skipped when it is read, and a
    // shorter list empties the keys beyond it. No entry may hold a line end.
    QStringList list(const QString& section, int most) const;
    void setList(const QString& section, const QStringList& entries, int most) const;

private:
    SettingsFile file_;
};

} // namespace kavrin
