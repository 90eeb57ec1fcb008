#include "platform/qt_text.h"

#include "platform/codepage.h"

#include <QList>
#include <QSet>
#include <QStringDecoder>

namespace kavrin {

QString fromCp1252(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes)
        out += QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(b))));
    return out;
}

QString fromUtf8OrCp1252(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return decoder.hasError() ? fromCp1252(bytes) : text;
}

namespace {
// Characters that show nothing, or nothing of their own, in a message: controls, format characters, line and
// paragraph separators, spaces other than the blank, marks that combine with what stands before them, and
// code points without a character.
bool invisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}
} // namespace

Cp1252Text toCp1252(const QString& text)
{
    Cp1252Text result;
    result.bytes.reserve(static_cast<std::size_t>(text.size()));
    QSet<char32_t> named;
    bool lastByCode = false;
    for (const char32_t c : text.toUcs4()) {
        if (const auto byte = unicodeToCp1252(c)) {
            result.bytes += static_cast<char>(*byte);
            continue;
        }
        if (named.contains(c))
            continue;
        named.insert(c);
        // A character the author could not see is named by its code, set off by blanks.
        const bool byCode = invisible(c);
        if (!result.unmappable.isEmpty() && (byCode || lastByCode))
            result.unmappable += u' ';
        result.unmappable += byCode ? QStringLiteral("U+%1").arg(quint32(c), 4, 16, QChar(u'0')).toUpper()
                                    : QString::fromUcs4(&c, 1);
        lastByCode = byCode;
    }
    return result;
}

} // namespace kavrin
