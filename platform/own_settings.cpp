/*
 * Numbers and lists are turned into text and kept in one settings file; text goes out in quotes,
 * and both number() and list() read it back through value().
 */
#include "platform/own_settings.h"

namespace kavrin {

namespace {
// Reading takes off the blanks around a value and one pair of quotes: a value written in quotes comes back whole.
QString quotedValue(const QString& value) { return '"' + value + '"'; }
} // namespace

QString OwnSettings::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return file_.readString(section, key, defaultValue);
}

void OwnSettings::setValue(const QString& section, const QString& key, const QString& value) const
{
    file_.writeString(section, key, quotedValue(value));
}

int OwnSettings::number(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // toInt fails on the empty text of a missing key and on "12px", so both give `defaultValue`; a
    // stored 0 counts, since `ok` decides.
    const int n = value(section, key).trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

void OwnSettings::setNumber(const QString& section, const QString& key, int value) const
{
    setValue(section, key, QString::number(value));
}

QStringList OwnSettings::list(const QString& section, int most) const
{
    QStringList entries;
    for (int i = 1; i <= most; ++i) {
        const QString entry = value(section, QString::number(i));
        // Gaps close up, so an entry's index may not match its key.
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

void OwnSettings::setList(const QString& section, const QStringList& entries, int most) const
{
    std::vector<std::pair<QString, QString>> values;
    // With `most` 3 and two entries, key "3" gets empty text, so no older entry stays there;
    // entries past `most` are dropped.
    for (int i = 0; i < most; ++i)
        values.emplace_back(QString::number(i + 1), i < entries.size() ? quotedValue(entries[i]) : QString());
    file_.writeStrings(section, values);
}

} // namespace kavrin
