/*
 * Reads the descriptions of changed products again, in the update's transaction, when their
 * handed-back hash matched none of the plan's texts. The ids are deduplicated, one hash block is
 * run over them in chunks, and every row found is kept under its id with its text and hash. Each
 * unnamed row then picks its text by hash, or else takes the first row found for its number.
 */
#include "catalogue/changeover/DescriptionReadBack.h"

#include "catalogue/changeover/IdChunks.h"
#include "catalogue/changeover/TableColumns.h"
#include "database/DbStatement.h"
#include "util/Errors.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// One row read back; several can share a product number, so each keeps its hash to tell them
// apart.
struct TReadText
{
    TDescriptionHash hash;
    QString text;
};

QString descriptionBlock(const TTableColumns &t)
{
    const TDescriptionHashSql hash = descriptionHashSql(t.name);
    const QString returns =
        QStringLiteral("ID integer, DESCRIPTION %1, %2").arg(columnType(t, "DESCRIPTION"), hash.returns);
    const QString work = QStringLiteral("for select DESCRIPTION from %1 where %2 = :ID into :DESCRIPTION do\r\n"
                                        "    begin\r\n"
                                        "      %3\r\n"
                                        "      suspend;\r\n"
                                        "    end")
                             .arg(QLatin1String(t.name), QLatin1String(t.id), hash.hashRow);
    // No inputs and no finish step; ID is declared as the first output column, and the hash
    // variables and start step come from descriptionHashSql.
    return idChunkBlock({QString(), returns, hash.locals, hash.start, work, QString()});
}

} // namespace

void readBackDescriptions(TDbConnection &conx, const QList<TUnnamedRow> &unnamed, QList<TChangedRow> &rows)
{
    if (unnamed.isEmpty())
        return;
    // Each id enters the list once, in first-seen order, so a number with several changed rows is
    // read once and all its rows come back from that read.
    QList<qint32> ids;
    QSet<qint32> seen;
    for (const TUnnamedRow &row : unnamed) {
        const qint32 id = rows[row.index].id;
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    QHash<qint32, QList<TReadText>> read;
    TDbStatement block(conx);
    block.setSQL(descriptionBlock(tableColumns(TChangedTable::Product)));
    runIdChunks(block, 0, ids, [&](const TDbStatement &row) {
        // Columns follow the returns: 0 ID, 1 DESCRIPTION, 2 and 3 the two hashes.
        read[row.field(0).asInteger()].append({handedBackHash(row, 2, 3), row.field(1).asText()});
    });
    for (const TUnnamedRow &unnamedRow : unnamed) {
        TChangedRow &row = rows[unnamedRow.index];
        const QList<TReadText> texts = read.value(row.id);
        // Throwing here fails the update, which ChangeoverUpdate rolls back as a whole, instead of
        // recording a row without a text.
        if (texts.isEmpty())
            throw EPosError(
                QStringLiteral("Product %1 changed, but its row was not found again afterwards.").arg(row.id));
        const auto same = std::find_if(texts.begin(), texts.end(),
                                       [&](const TReadText &text) { return text.hash == unnamedRow.hash; });
        // With no hash match, the first text read for the number is taken; for example, two rows
        // of id 7 with hashes A and B and a handed-back hash B take the second row's text.
        row.description = (same != texts.end() ? *same : texts.first()).text;
    }
}
