#pragma once
// A product's description handed back as two numbers instead of its text: the client holds
// the texts of the products it shows, and a wide text column makes the server send few
// rows a request, which a slow line pays for in round trips.
#include <QString>
#include <QtGlobal>

class TDbStatement;

// The server's HASH() of the description's bytes and of the same bytes reversed, the bytes
// being those the client decodes the text from: UTF-8, or as stored for a column in
// CHARACTER SET NONE or OCTETS. Two hashes, because one alone is fooled by two
// neighbouring characters moving by one and by sixteen. A null description has none.
struct TDescriptionHash
{
    bool null = true;
    qint64 forward = 0;
    qint64 backward = 0;

    bool operator==(const TDescriptionHash &other) const
    {
        return null == other.null && (null || (forward == other.forward && backward == other.backward));
    }
};

// Block SQL for the DESCRIPTION of a table: the block declares `locals`, runs `start`
// once before its rows, and `hashRow` sets TEXT_HASH and BACK_HASH from its variable
// DESCRIPTION (of the column's type); `returns` declares those two output columns.
struct TDescriptionHashSql
{
    QString locals;
    QString start;
    QString hashRow;
    QString returns;
};
TDescriptionHashSql descriptionHashSql(const char *table);

// TEXT_HASH and BACK_HASH of the row, at these columns.
TDescriptionHash handedBackHash(const TDbStatement &row, int textHashColumn, int backHashColumn);

// Whether a row holding exactly this description hands back this hash: the text read back
// from those bytes would be this text.
bool hashIsOf(const TDescriptionHash &hash, const QString &description);
