/*
 * Builds the fixed-column lines for listed departments, sorts them by the locale's collation
 * without regard to case, and gives back their texts for the trace. A line's caption holds only
 * its description and rate, while its text adds the level, both ids and the qualified flag.
 * Sorting compares the whole text, so the leading level digit weighs before the description.
 */
#include "catalogue/core/EntryLines.h"

#include "util/Numbers.h"
#include "util/uUtils.h"

#include <QCollator>
#include <QLocale>

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {
constexpr int kDescriptionWidth = 20;
constexpr int kRateWidth = 10;
constexpr int kIdWidth = 5;

QString idColumn(qint32 id)
{
    // Id 42 gives "00042".
    return PadLeft(IntToText(id), kIdWidth, QLatin1Char('0'), false);
}
} // namespace

TEntryLine makeEntryLine(int level, const QString &description, const QString &rateText, qint32 parentId, qint32 ownId,
                         bool qualified)
{
    // The description may be cut to 20 columns; the rate's last argument differs, keeping it whole
    // as the header's layout asks.
    const QString name = PadRight(description, kDescriptionWidth, QLatin1Char(' '), true);
    const QString rate = PadLeft(rateText, kRateWidth, QLatin1Char(' '), false);

    TEntryLine line;
    line.level = level;
    line.parentId = parentId;
    line.ownId = ownId;
    // Trimming drops the outer padding only, so a short name keeps the spaces that separate it
    // from its right-aligned rate.
    line.caption = (name + rate).trimmed();
    line.text = IntToText(level) + name + rate + idColumn(parentId) + idColumn(ownId)
        + (qualified ? QStringLiteral("1") : QString());
    return line;
}

void sortEntryLines(QList<TEntryLine> &lines)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys once: a collation per comparison costs far more on a large site.
    QList<QCollatorSortKey> keys;
    keys.reserve(lines.size());
    for (const TEntryLine &line : lines)
        keys.append(collator.sortKey(line.text));

    // Sorting indexes keeps each key tied to its line; stable_sort leaves equal lines in the order
    // they were gathered.
    QList<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });

    QList<TEntryLine> sorted;
    sorted.reserve(lines.size());
    // Each line is moved out once, then the whole list is replaced.
    for (int index : order)
        sorted.append(std::move(lines[index]));
    lines = std::move(sorted);
}

QStringList entryLinesText(const QList<TEntryLine> &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const TEntryLine &line : lines)
        texts.append(line.text);
    return texts;
}
