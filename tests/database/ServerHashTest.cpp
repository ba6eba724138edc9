// The client's HASH() against the engine's, over byte strings long and short enough to fold
// its top bits in both ways (with and without the sign bit) and over every byte value.
#include "database/ServerHash.h"
#include "tests/database/DbTestFixture.h"

#include <random>

namespace {

class ServerHash : public DbTest
{
protected:
    // The engine's HASH() of the bytes, given as a literal.
    qint64 enginesHash(const QByteArray &bytes)
    {
        return scalar(bytes.isEmpty()
                          ? QStringLiteral("select hash('') from RDB$DATABASE")
                          : QStringLiteral("select hash(x'%1') from RDB$DATABASE").arg(QLatin1String(bytes.toHex())))
            .toLongLong();
    }
};

TEST_F(ServerHash, AgreesWithTheEngine)
{
    QList<QByteArray> strings = {"",
                                 "A",
                                 "AQ",
                                 "BA",
                                 QByteArray("Caf\xE9"),
                                 "Caf\xC3\xA9",
                                 QByteArray(1, '\0'),
                                 QByteArray(16, '\xFF'),
                                 QByteArray(17, '\x80'),
                                 QByteArray(300, 'z')};
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    strings << everyByte;
    // Random strings up to past the column's 80 characters in UTF-8, fixed seed.
    std::mt19937 random(20230901);
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(int(random() % 330), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random() % 256);
        strings << bytes;
    }

    for (const QByteArray &bytes : strings)
        EXPECT_EQ(serverHash(bytes), enginesHash(bytes)) << "bytes " << bytes.toHex().constData();
}

} // namespace
