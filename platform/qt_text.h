#pragma once
// The code page at the widget boundary: node texts and files are 8-bit, widgets hold Unicode.
#include <QString>
#include <string>
#include <string_view>

namespace kavrin {

QString fromCp1252(std::string_view bytes);
// Text that may be either: UTF-8 where it is valid UTF-8, else Windows-1252 (which non-ASCII text in that
// code page hardly ever is).
QString fromUtf8OrCp1252(std::string_view bytes);

struct Cp1252Text {
    std::string bytes;
    // Each character the code page cannot hold, once, in order of appearance, as a message shows it: one
    // that cannot be seen by its code ("U+200B"), set off by blanks.
    QString unmappable;
    bool ok() const { return unmappable.isEmpty(); }
};
Cp1252Text toCp1252(const QString& text);

// Messages and file names in the core speak UTF-8.
inline QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }
inline std::string utf8(const QString& text) { return text.toStdString(); }

} // namespace kavrin
