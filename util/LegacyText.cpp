/*
 * Decoding gives exactly one QChar per byte: through the table for 0x80-0x9F and as the same code
 * point otherwise. Encoding looks a character up in that table first, then accepts only code
 * points below 0x80 or from 0xA0 to 0xFF. The mixed reader tries UTF-8 and falls back on the whole
 * input.
 */
#include "util/LegacyText.h"

#include <QStringDecoder>
#include <algorithm>
#include <iterator>

namespace {

// Windows-1252 at 0x80-0x9F; Qt without ICU (the Windows build) has no codec for it.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

std::optional<QByteArray> toWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // The table is searched before the range check, so an entry equal to its own code point
        // round-trips, while U+0080, absent from the table and below 0xA0, gives nullopt; a
        // surrogate half of a pair gives nullopt too.
        const char16_t *high = std::find(std::begin(kHighControls), std::end(kHighControls), code);
        if (high != std::end(kHighControls))
            *out++ = char(0x80 + (high - std::begin(kHighControls)));
        else if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
            *out++ = char(code);
        else
            return std::nullopt;
    }
    return bytes;
}

QString fromUtf8OrWindows1252(QByteArrayView bytes)
{
    // Stateless and keeping a leading byte-order mark: the text exactly as stored.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    // One invalid sequence anywhere sends the whole input through Windows-1252, not just the bad
    // part.
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}
