#include "platform/qt_text.h"

#include "platform/codepage.h"

#include <QList>

namespace kavrin {

QString fromCp1252(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes)
        out += QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(b))));
    return out;
}

Cp1252Text toCp1252(const QString& text)
{
    Cp1252Text result;
    result.bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) {
        if (const auto byte = unicodeToCp1252(c)) {
            result.bytes += static_cast<char>(*byte);
        } else {
            const QString ch = QString::fromUcs4(&c, 1);
            if (!result.unmappable.contains(ch))
                result.unmappable += ch;
        }
    }
    return result;
}

} // namespace kavrin
