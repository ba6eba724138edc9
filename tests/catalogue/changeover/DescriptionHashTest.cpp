// A product's description as the two hashes the update hands back instead of the text: on
// WIN1252 columns and on NONE columns holding Windows-1252 or UTF-8 bytes, each stored text
// is recognised as the text the client reads from it, and as no other text of the table,
// however close (two neighbouring characters that fool one hash alone, a text whose
// Windows-1252 bytes are another's UTF-8, null beside empty).
#include "catalogue/changeover/DescriptionHash.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "database/testing/TestDatabase.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SiteSql.h"

#include <gtest/gtest.h>

using site::storedBytes;

namespace {

struct ReadRow
{
    QString text; // as the client reads it
    TDescriptionHash hash;
};

// Every product's description as the client reads it and as its hashes, by SID.
QMap<qint32, ReadRow> readRows(const QString &path)
{
    TDbConnection conx;
    conx.setDatabase(path);
    conx.open();
    QMap<qint32, ReadRow> rows;
    TDbStatement texts(conx);
    texts.setSQL("select SID, DESCRIPTION from TBL_PRODUCTS");
    for (texts.open(); !texts.eof(); texts.next())
        rows[texts.field(0).asInteger()].text = texts.field(1).asText();
    texts.close();

    const TDescriptionHashSql sql = descriptionHashSql("TBL_PRODUCTS");
    TDbStatement hashes(conx);
    hashes.setSQL(QStringLiteral("execute block returns (SID integer, %1) as\r\n"
                                 "  declare DESCRIPTION type of column TBL_PRODUCTS.DESCRIPTION;\r\n"
                                 "  %2\r\n"
                                 "begin\r\n"
                                 "  %3\r\n"
                                 "  for select SID, DESCRIPTION from TBL_PRODUCTS into :SID, :DESCRIPTION do\r\n"
                                 "    begin\r\n"
                                 "      %4\r\n"
                                 "      suspend;\r\n"
                                 "    end\r\n"
                                 "end")
                      .arg(sql.returns, sql.locals, sql.start, sql.hashRow));
    for (hashes.open(); !hashes.eof(); hashes.next())
        rows[hashes.field(0).asInteger()].hash = handedBackHash(hashes, 1, 2);
    hashes.close();
    conx.commit();
    return rows;
}

// Each row's hashes are of its own text and of every text the same as it, null and empty
// told apart, and of no other text in the table.
void expectEachKnowsOnlyItsOwnText(const QMap<qint32, ReadRow> &rows)
{
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        for (auto other = rows.begin(); other != rows.end(); ++other) {
            const bool same = row->text == other->text && row->text.isNull() == other->text.isNull();
            EXPECT_EQ(hashIsOf(row->hash, other->text), same)
                << "row " << row.key() << " \"" << row->text.toStdString() << "\", text of row " << other.key() << " \""
                << other->text.toStdString() << "\"";
        }
    }
}

const QString kLong = QStringLiteral("Crème brûlée à la maison, servie avec sa glace vanille de Madagascar — €12½ "
                                     "Œufs");

TEST(DescriptionHash, Win1252ColumnsTellEachTextFromEveryOther)
{
    const QStringList texts = {QString(),
                               QStringLiteral(""),
                               QStringLiteral(" "),
                               QStringLiteral("Stout"),
                               QStringLiteral("Stout "),
                               QStringLiteral("AQ"),
                               QStringLiteral("BA"),
                               QStringLiteral("Café"),
                               QStringLiteral("CafÃ©"),
                               QStringLiteral("Bière Blonde, Œufs & Jägermeister €4½"),
                               QStringLiteral("Nuts\r\n, \"salted\""),
                               kLong,
                               kLong.left(79) + QStringLiteral("Ÿ")};
    ASSERT_EQ(kLong.size(), 80);
    QStringList statements;
    for (int sid = 0; sid < texts.size(); ++sid)
        statements << (texts[sid].isNull() ? QStringLiteral("insert into TBL_PRODUCTS (SID) values (%1)").arg(sid)
                                           : site::product(sid, texts[sid], 1, 1));
    const TTestDatabase db(statements);

    const QMap<qint32, ReadRow> rows = readRows(db.path());
    ASSERT_EQ(rows.size(), texts.size());
    for (int sid = 0; sid < texts.size(); ++sid)
        ASSERT_EQ(rows[sid].text, texts[sid]);
    expectEachKnowsOnlyItsOwnText(rows);
}

TEST(DescriptionHash, NoneColumnsTellTextsOfEitherEncodingApart)
{
    const QList<QByteArray> stored = {
        QByteArray(),          // null
        QByteArray(""),        // empty
        "Caf\xE9",             // Windows-1252, read as "Café"
        "Caf\xC3\xA9",         // UTF-8 of "Café", also read as "Café"
        "Caf\xC3\x83\xC2\xA9", // UTF-8 of "CafÃ©"
        "Cr\xE8me br\xFBl\xE9"
        "e",                     // Windows-1252
        "\x80 \x81 \x9F",        // "€", and a byte Windows-1252 leaves undefined
        "Beer \xF0\x9F\x8D\xBA", // UTF-8 beyond the first 65,536 characters
        "AQ",
        "BA",
    };
    QStringList statements;
    for (int sid = 0; sid < stored.size(); ++sid) {
        statements << QStringLiteral("insert into TBL_PRODUCTS (SID) values (%1)").arg(sid);
        if (!stored[sid].isNull())
            statements << (stored[sid].isEmpty()
                               ? QStringLiteral("update TBL_PRODUCTS set DESCRIPTION = '' where SID = %1").arg(sid)
                               : storedBytes("TBL_PRODUCTS", "SID", sid, stored[sid]));
    }
    const TTestDatabase db(statements, TTestDatabase::Schema::TextInNone);

    const QMap<qint32, ReadRow> rows = readRows(db.path());
    ASSERT_EQ(rows.size(), stored.size());
    EXPECT_TRUE(rows[0].text.isNull());
    EXPECT_EQ(rows[2].text, QStringLiteral("Café"));
    EXPECT_EQ(rows[3].text, QStringLiteral("Café"));
    expectEachKnowsOnlyItsOwnText(rows);
}

} // namespace
