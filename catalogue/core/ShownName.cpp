#include "catalogue/core/ShownName.h"

#include "catalogue/core/DepartmentPlan.h"

namespace {

constexpr char16_t kPopDirectionalFormatting = 0x202C;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool opensEmbedding(char16_t c)
{
    return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E;
}

bool opensIsolate(char16_t c)
{
    return c >= 0x2066 && c <= 0x2068;
}

// The name without the ends of isolations and embeddings it never opened: such an end
// would close the isolation the name is set apart in, or one outside it.
QString withoutStrayEnds(const QString &name)
{
    QString kept;
    kept.reserve(name.size());
    // Embeddings open at each isolation level, the name's own level first.
    QList<int> embeddings{0};
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (opensIsolate(u)) {
            embeddings.append(0);
        } else if (opensEmbedding(u)) {
            ++embeddings.last();
        } else if (u == kPopDirectionalIsolate) {
            if (embeddings.size() == 1)
                continue;
            embeddings.removeLast();
        } else if (u == kPopDirectionalFormatting) {
            if (embeddings.last() == 0)
                continue;
            --embeddings.last();
        }
        kept.append(c);
    }
    return kept;
}

} // namespace

QString isolatedName(const QString &name)
{
    return QChar(0x2068) + withoutStrayEnds(name) + QChar(kPopDirectionalIsolate);
}

QString captionWithIsolatedName(const QString &caption)
{
    const TCaptionParts parts = splitNodeCaption(caption);
    if (parts.rate == caption)
        return caption;
    const qsizetype rateStart = caption.size() - parts.rate.size();
    return isolatedName(caption.left(rateStart)) + caption.mid(rateStart);
}

QString missingName()
{
    return QStringLiteral("(no name)");
}
