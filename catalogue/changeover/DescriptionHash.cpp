#include "catalogue/changeover/DescriptionHash.h"

#include "database/DbStatement.h"
#include "database/ServerHash.h"
#include "util/LegacyText.h"

#include <QStringDecoder>
#include <algorithm>

TDescriptionHashSql descriptionHashSql(const char *table)
{
    TDescriptionHashSql sql;
    sql.locals = QStringLiteral("declare STORED_BYTES boolean;\r\n"
                                "  declare BYTES varchar(32764) character set octets;");
    // The client reads text of NONE (and OCTETS) as the bytes stored, any other as UTF-8;
    // NONE's bytes need not be valid UTF-8, so they are never cast to it.
    sql.start = QStringLiteral("STORED_BYTES = exists(select 1 from RDB$RELATION_FIELDS R\r\n"
                               "    join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE\r\n"
                               "    where R.RDB$RELATION_NAME = '%1' and R.RDB$FIELD_NAME = 'DESCRIPTION'\r\n"
                               "      and coalesce(F.RDB$CHARACTER_SET_ID, 0) in (0, 1));")
                    .arg(QLatin1String(table));
    sql.hashRow = QStringLiteral("if (STORED_BYTES) then BYTES = DESCRIPTION;\r\n"
                                 "      else BYTES = cast(DESCRIPTION as varchar(8191) character set utf8);\r\n"
                                 "      TEXT_HASH = hash(BYTES);\r\n"
                                 "      BACK_HASH = hash(reverse(BYTES));");
    sql.returns = QStringLiteral("TEXT_HASH bigint, BACK_HASH bigint");
    return sql;
}

TDescriptionHash handedBackHash(const TDbStatement &row, int textHashColumn, int backHashColumn)
{
    TDescriptionHash hash;
    hash.null = row.field(textHashColumn).isNull();
    if (!hash.null) {
        hash.forward = row.field(textHashColumn).asInt64();
        hash.backward = row.field(backHashColumn).asInt64();
    }
    return hash;
}

namespace {

bool hashIsOfBytes(const TDescriptionHash &hash, QByteArray bytes)
{
    if (serverHash(bytes) != hash.forward)
        return false;
    std::reverse(bytes.begin(), bytes.end());
    return serverHash(bytes) == hash.backward;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decodes only when made a QString
    return !utf8.hasError();
}

} // namespace

bool hashIsOf(const TDescriptionHash &hash, const QString &description)
{
    if (hash.null || description.isNull())
        return hash.null && description.isNull();
    const QByteArray utf8 = description.toUtf8();
    if (hashIsOfBytes(hash, utf8))
        return true;
    // Bytes stored by a program before Unicode, read as Windows-1252 because they are not
    // UTF-8: valid UTF-8 would have been read as UTF-8, as another text.
    const std::optional<QByteArray> legacy = toWindows1252(description);
    return legacy && *legacy != utf8 && !isUtf8(*legacy) && hashIsOfBytes(hash, *legacy);
}
