#include "database/ServerHash.h"

qint64 serverHash(QByteArrayView bytes)
{
    // Four bits a byte, the top four folded back in. The engine shifts its signed 64-bit value
    // arithmetically, so a folded top bit spreads over every bit above the low byte; unsigned
    // arithmetic with that spread written out gives the same bits without signed overflow.
    constexpr quint64 kTop = Q_UINT64_C(0xF000000000000000);
    quint64 hash = 0;
    for (const char c : bytes) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        const quint64 top = hash & kTop;
        if (top) {
            quint64 folded = top >> 56;
            if (top >> 63)
                folded |= ~quint64(0xFF);
            hash ^= folded;
        }
        hash &= ~top;
    }
    return static_cast<qint64>(hash);
}
