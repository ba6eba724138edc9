/*
 * Builds an execute block that splits a comma-separated id list on the server and does one row's
 * work per id, and runs such a block once per chunk of ids. idChunkBlock assembles the block from
 * its parts. runIdChunks fills the list parameter for each chunk, opens the statement, hands every
 * row to the caller and closes it before the next chunk, so one prepared statement serves every
 * chunk.
 */
#include "catalogue/changeover/IdChunks.h"

#include "catalogue/core/RunProgress.h"
#include "database/DbStatement.h"

#include <QStringList>

QString idChunkBlock(const TIdChunkWork &work)
{
    // P marks where the current id starts and Q the next comma, or one past the end for the last
    // id; for example, IDS '12,5' gives ID 12 (P 1, Q 3), then ID 5 (P 4, Q 5), and the loop ends
    // at P 6.
    return QStringLiteral("execute block (%1IDS varchar(%2) character set octets = :IDS)\r\n"
                          "returns (%3)\r\n"
                          "as\r\n"
                          "  declare P integer = 1;\r\n"
                          "  declare Q integer;\r\n"
                          "  %4\r\n"
                          "begin\r\n"
                          "  %5\r\n"
                          "  while (P <= char_length(IDS)) do\r\n"
                          "  begin\r\n"
                          "    Q = position(',', IDS, P);\r\n"
                          "    if (Q = 0) then Q = char_length(IDS) + 1;\r\n"
                          "    ID = cast(substring(IDS from P for Q - P) as integer);\r\n"
                          "    %6\r\n"
                          "    P = Q + 1;\r\n"
                          "  end\r\n"
                          "  %7\r\n"
                          "end")
        .arg(work.inputs.isEmpty() ? QString() : work.inputs + QStringLiteral(", "))
        .arg(kChangeoverChunkText)
        .arg(work.returns, work.locals, work.start, work.rowWork, work.finish);
}

QString idChunkBlock(const QString &inputs, const QString &returns, const QString &rowWork)
{
    // ID is put first among the outputs, which is also where the loop's ID variable is declared,
    // since no locals are given.
    return idChunkBlock({inputs, QStringLiteral("ID integer, ") + returns, QString(), QString(), rowWork, QString()});
}

void runIdChunks(TDbStatement &block, int idsIndex, const QList<qint32> &ids,
                 const std::function<void(const TDbStatement &)> &onRow, int chunk)
{
    for (qsizetype next = 0; next < ids.size();) {
        // Checked before each chunk, so a stop takes effect only between chunks, never inside one.
        TRunProgress::stopPoint();
        QString list = QString::number(ids[next++]);
        // The first id always goes in; each further id goes in only while the count is below chunk
        // and the text, with its comma, stays within kChangeoverChunkText, so long numbers can
        // make a chunk shorter.
        for (int count = 1; count < chunk && next < ids.size(); ++count, ++next) {
            const QString id = QString::number(ids[next]);
            if (list.size() + 1 + id.size() > kChangeoverChunkText)
                break;
            list += QLatin1Char(',') + id;
        }
        block.setText(idsIndex, list);
        for (block.open(); !block.eof(); block.next())
            onRow(block);
        block.close();
    }
}
