// Decoding and encoding of Windows-1252 text.
#include "util/LegacyText.h"
#include "tests/support/QStringPrinter.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// Our own table, for builds of Qt without ICU, agrees with the system's codec byte by byte.
TEST(LegacyText, Windows1252AgreesWithTheSystemCodec)
{
    QStringDecoder system("windows-1252");
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1252 codec";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        EXPECT_EQ(fromWindows1252(QByteArrayView(&c, 1)), system.decode(QByteArrayView(&c, 1))) << byte;
    }
}

// Encoding gives back every byte string decoding read, and nothing for a character that
// no byte stands for.
TEST(LegacyText, Windows1252EncodingUndoesDecoding)
{
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    EXPECT_EQ(toWindows1252(fromWindows1252(everyByte)), everyByte);
    EXPECT_EQ(toWindows1252(QString()), QByteArray());
    for (const QString &foreign :
         {QStringLiteral("\u0080"), QStringLiteral("Caf\u00E9 \u2126"), QStringLiteral("\U0001F37A")})
        EXPECT_EQ(toWindows1252(foreign), std::nullopt) << foreign.toStdString();
}

} // namespace
