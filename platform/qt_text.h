#pragma once
// The code page at the widget boundary: node texts and files are 8-bit, widgets hold Unicode.
#include <QString>
#include <string>
#include <string_view>

namespace kavrin {

QString fromCp1252(std::string_view bytes);

struct Cp1252Text {
    std::string bytes;
    QString unmappable; // each character the code page cannot hold, once, in order of appearance
    bool ok() const { return unmappable.isEmpty(); }
};
Cp1252Text toCp1252(const QString& text);

// UTF-8 messages for the screen.
inline QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace kavrin
