/*
 * Settles the VAT codes for the changeover through the one statement q1, whose text is set anew
 * for each query. The old type-5 codes are read first, and without any the resolution stops with
 * only the site number filled in. Otherwise the type-3 code valid at the changeover date is looked
 * up. When none is found, one is inserted, committed and looked up again. As a last resort any
 * type-3 code is taken.
 */
#include "catalogue/data/VatCodes.h"

#include "catalogue/data/NeededColumns.h"
#include "catalogue/data/SiteID.h"
#include "database/DbConnection.h"
#include "database/DbStatement.h"
#include "database/FirstRowInteger.h"
#include "database/StatementText.h"
#include "util/Errors.h"

#include <optional>

namespace {

const QString kChangeoverDate = QStringLiteral("2023-09-01");

void createNewCode(TDbConnection &conx, TDbStatement &q1)
{
    // The id is drawn from the generator before the insert so that it can be bound as an ordinary
    // parameter.
    useStatementText(q1, QStringLiteral("select next value for GEN_VAT from rdb$database"));
    q1.open();
    const qint32 id = q1.field(0).asInteger();
    q1.close();

    useStatementText(
        q1,
        QStringLiteral(
            "insert into TBL_VAT_CODES (VAT_ID, DESCRIPTION, RATE, VALID_FROM, VALID_TO, IS_ACTIVE, VAT_TYPE)\r\n"
            " values (:ID, :DSC, :R, :D1, :D2, 'Y', 3)"));
    // Bound by position, in the order of the placeholders :ID, :DSC, :R, :D1, :D2.
    q1.setInt(0, id);
    q1.setText(1, QStringLiteral("13.50 RDC"));
    q1.setDouble(2, 13.5);
    q1.setText(3, kChangeoverDate);
    q1.setText(4, QStringLiteral("2999-12-31"));
    q1.execute();
    q1.close();
    // Committed with retaining, so the new code stands whatever the later rewrite does, and the
    // connection goes on working in its transaction.
    conx.commitRetaining();
}

// A site may still hold the reduced code of earlier years, expired but left active;
// moving products onto it would give them a code no longer in force, so a code that
// is valid at the changeover comes first.
qint32 newCodeInForce(TDbStatement &q1)
{
    useStatementText(q1,
                     QStringLiteral("select VAT_ID from TBL_VAT_CODES where VAT_TYPE = 3"
                                    " and :D1 between VALID_FROM and VALID_TO order by IS_ACTIVE desc"));
    // The changeover date fills :D1, so only a code whose validity range covers it is found.
    q1.setText(0, kChangeoverDate);
    return firstRowInteger(q1, QStringLiteral("VAT_ID"));
}

// The old 9 % codes, when the database has any. An id of 0 is a real code.
QList<qint32> oldCodes(TDbStatement &q1)
{
    useStatementText(q1,
                     QStringLiteral("select VAT_ID, IS_ACTIVE from TBL_VAT_CODES where VAT_TYPE = 5\r\n"
                                    "order by IS_ACTIVE desc, VAT_ID"));
    QList<qint32> active;
    // Optional rather than 0 because 0 is a real id. Under the ordering, it holds the lowest-id
    // code when none is active: rows (4,'N') and (2,'N') give the list {2}.
    std::optional<qint32> first;
    for (q1.open(); !q1.eof(); q1.next()) {
        const qint32 id = q1.field(0).asInteger();
        if (!first)
            first = id;
        if (q1.field(1).asText() == QLatin1String("Y"))
            active.append(id);
    }
    q1.close();
    // The fallback is a single code, and only when no code of type 5 is flagged 'Y'.
    if (active.isEmpty() && first)
        active.append(*first);
    return active;
}

} // namespace

const QString kNoOldCodeText = QStringLiteral("The database has no 9% VAT code (no VAT code of type 5), "
                                              "so there is nothing to change.");

TVatResolution resolveVatCodes(TDbConnection &conx, TDbStatement &q1)
{
    return resolveVatCodes(conx, q1, checkNeededColumns(q1));
}

TVatResolution resolveVatCodes(TDbConnection &conx, TDbStatement &q1, bool thirdLevel)
{
    TVatResolution result;
    result.siteID = readSiteID(q1);

    result.oldVIDs = oldCodes(q1);
    // Without an old code nothing else is read or written, so no new code is inserted either.
    if (!result.hasOldCode())
        return result;

    result.v62Plus = thirdLevel;

    result.newVID = newCodeInForce(q1);
    // A non-positive id is taken as no code in force; the code is then created and the dated
    // lookup repeated.
    if (result.newVID <= 0) {
        createNewCode(conx, q1);
        result.newVID = newCodeInForce(q1);
    }
    // Reached when even the dated lookup after the insert finds nothing; any type-3 code is then
    // taken, active first.
    if (result.newVID <= 0) {
        useStatementText(q1,
                         QStringLiteral("select VAT_ID from TBL_VAT_CODES where VAT_TYPE = 3 order by IS_ACTIVE desc"));
        result.newVID = firstRowInteger(q1, QStringLiteral("VAT_ID"));
    }
    return result;
}
