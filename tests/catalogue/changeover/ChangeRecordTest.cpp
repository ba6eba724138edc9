// The change record as a file: what a spreadsheet is given, what reads back, and the
// records that must be refused before anything is put back.
#include "catalogue/changeover/ChangeRecord.h"
#include "catalogue/changeover/TickCounts.h"
#include "tests/support/FullFolder.h"
#include "tests/support/LocaleGuard.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestFiles.h"
#include "util/Errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The arguments follow the row's fields in order. std::nullopt leaves a code out, which the file
// writes as an empty field, with an empty rate beside it where the code has a rate column.
TChangedRow changed(TChangedTable table, qint32 id, const QString &description, std::optional<qint32> oldSales,
                    std::optional<qint32> oldPurchase, std::optional<qint32> newSales,
                    std::optional<qint32> newPurchase)
{
    return {table, id, description, oldSales, oldPurchase, newSales, newPurchase};
}

// The sample reaches the quoting rules: a comma in the database name, doubled quotes, non-ASCII
// letters, a leading "=", surrounding spaces, a negative id and absent codes.
TChangeRecord sampleRecord()
{
    TChangeRecord record;
    record.database = QStringLiteral("127.0.0.1:/srv/pos/shop, main.fdb");
    record.siteID = 7;
    record.time = QDateTime(QDate(2023, 9, 1), QTime(8, 30, 5));
    record.program = QStringLiteral("Pordane 2023 1.0");
    record.madeBy = QStringLiteral("Changeover");
    record.rows = {
        changed(TChangedTable::Department, 1, "Bar", 1, 1, 2, 2),
        changed(TChangedTable::SubDepartment, 10, "Beer, \"craft\"", std::nullopt, 3, 2, 2),
        changed(TChangedTable::ThirdLevel, 100, "Café crème", 1, std::nullopt, 2, 2),
        changed(TChangedTable::Product, -4, "=1+2", 1, std::nullopt, 2, std::nullopt),
        changed(TChangedTable::Product, 123456, " Soup ", 0, std::nullopt, 2, std::nullopt),
    };
    // The rate columns are looked up by code: code 0 writes 0, code 1 writes 9, and code 2 writes
    // "'13.5", guarded as a number. Code 3 appears only as a purchase code, which has no rate
    // column.
    record.rates = {{0, "0"}, {1, "9"}, {2, "13.5"}, {3, "23"}};
    return record;
}

// Texts that a spreadsheet would read as numbers or dates carry the apostrophe that keeps
// them texts: the address, the time, the program's name, the rates.
const QByteArray kSampleText = "\xEF\xBB\xBF"
                               "Pordane 2023 change record\r\n"
                               "Database,\"'127.0.0.1:/srv/pos/shop, main.fdb\"\r\n"
                               "Site,7\r\n"
                               "Time,\"'2023-09-01 08:30:05\"\r\n"
                               "Program,\"'Pordane 2023 1.0\"\r\n"
                               "Made by,Changeover\r\n"
                               "Rows,5\r\n"
                               "Texts,\"As stored, line breaks included; an apostrophe before a text is not part "
                               "of it\"\r\n"
                               "Digest,3c3d939d7dbdacf320802a9ce9821f1bec85c45c44eb42fff04755729aa3d83a\r\n"
                               "\r\n"
                               "Table,Id,Description,Old sales code,Old sales rate,Old purchase code,New sales code,"
                               "New sales rate,New purchase code\r\n"
                               "Department,1,Bar,1,9,1,2,\"'13.5\",2\r\n"
                               "Sub-department,10,\"Beer, \"\"craft\"\"\",,,3,2,\"'13.5\",2\r\n"
                               "Third-level department,100,Caf\xC3\xA9 cr\xC3\xA8me,1,9,,2,\"'13.5\",2\r\n"
                               "Product,-4,\"'=1+2\",1,9,,2,\"'13.5\",\r\n"
                               "Product,123456,\"' Soup \",0,0,,2,\"'13.5\",\r\n";

TEST(ChangeRecord, IsTheCsvASpreadsheetOpensAsItIs)
{
    // Compared byte for byte, so the byte-order mark, the CRLF line ends, the field order, the
    // quoting and the digest all count.
    EXPECT_EQ(changeRecordBytes(sampleRecord()), kSampleText);
}

TEST(ChangeRecord, ReadsBackWhatWasWritten)
{
    QTemporaryDir dir;
    // The record's name is the backup file's name with ".changes.csv" after it.
    const QString path = changeRecordPath(dir.filePath("7-230901083005.fbk"));
    EXPECT_TRUE(path.endsWith("7-230901083005.fbk.changes.csv"));
    writeChangeRecord(path, sampleRecord());
    // No ".tmp" file may remain beside the record once it has been written.
    EXPECT_FALSE(QFile::exists(path + ".tmp")); // nothing left beside it

    const TChangeRecord read = readChangeRecord(path);
    const TChangeRecord expected = sampleRecord();
    EXPECT_EQ(read.database, expected.database);
    EXPECT_EQ(read.siteID, 7);
    EXPECT_EQ(read.time, expected.time);
    EXPECT_EQ(read.program, expected.program);
    EXPECT_EQ(read.madeBy, expected.madeBy);
    // Rows compare whole, so every code and description must come back unchanged, "=1+2" included
    // once its apostrophe is taken off.
    EXPECT_EQ(read.rows, expected.rows); // "=1+2" too, its guard dropped
}

// Every text reads back exactly as it was, while no field of the file opens with what a
// spreadsheet would run as a formula.
TEST(ChangeRecord, EveryTextReadsBackExactly)
{
    // Each case pairs a text with the exact field it must become. Texts with a comma, a quote or a
    // line break are quoted, and those starting with "=", "@", a tab, a CR, an apostrophe, or that
    // would read as a number, date, time or truth value, also get an apostrophe, while "-5",
    // "It's" and "Coffee" stay bare.
    const struct
    {
        QString text;
        QByteArray written; // the field in the file
    } cases[] = {
        {"Two\r\nlines", "\"Two\r\nlines\""},
        {"Lone\rreturn", "\"Lone\rreturn\""},
        {"Line\nfeed", "\"Line\nfeed\""},
        {"\r\n", "\"'\r\n\""},
        {"Say \"hi\",\r\nthen go", "\"Say \"\"hi\"\",\r\nthen go\""},
        {"=1+2", "\"'=1+2\""},
        {"@home", "\"'@home\""},
        {"\tTab", "\"'\tTab\""},
        {"\r=1+2", "\"'\r=1+2\""},
        {"'quoted", "\"''quoted\""},
        {"''", "\"'''\""},
        {"-5", "-5"},
        {"It's", "It's"},
        {"", ""},
        // What a spreadsheet would take for a number, a date, a time or a truth value.
        {"0500", "\"'0500\""},
        {"12-14", "\"'12-14\""},
        {"1e5", "\"'1e5\""},
        {"12345678901234567", "\"'12345678901234567\""},
        {"Jan 5", "\"'Jan 5\""},
        {"12:30", "\"'12:30\""},
        {"(500)", "\"'(500)\""},
        {"true", "\"'true\""},
        {"Coffee", "Coffee"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TChangeRecord record = sampleRecord();
        // The same text goes into a header value and a row's description, so both are held to the
        // same quoting.
        record.database = c.text;
        record.rows = {changed(TChangedTable::Product, 1, c.text, 1, std::nullopt, 2, std::nullopt)};
        const QByteArray bytes = changeRecordBytes(record);
        // The field is looked for between the delimiters around it, so an extra or missing
        // apostrophe or quote would not match.
        EXPECT_TRUE(bytes.contains("\r\nDatabase," + c.written + "\r\n")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("\r\nProduct,1," + c.written + ",1,9,,2,\"'13.5\",\r\n")) << bytes.toStdString();
        // The second argument only names the file in error messages; the bytes are parsed as
        // given.
        const TChangeRecord read = parseChangeRecord(bytes, "r.csv");
        EXPECT_EQ(read.database, c.text);
        EXPECT_EQ(read.rows, record.rows);
        EXPECT_TRUE(holdsRecordedDescription(read.rows[0], c.text));
    }
}

// The record of a run whose commit failed: one line more in its header, and the same
// digest of the same rows.
QByteArray unknownOutcomeText()
{
    QByteArray text = kSampleText;
    return text.insert(text.indexOf("Texts,"), "Outcome,Unknown (committing the changes failed)\r\n");
}

TEST(ChangeRecord, OfUnknownOutcomeSaysSoInItsHeaderAndReadsBack)
{
    TChangeRecord record = sampleRecord();
    record.outcomeUnknown = true;
    EXPECT_EQ(changeRecordBytes(record), unknownOutcomeText());

    const TChangeRecord read = parseChangeRecord(unknownOutcomeText(), "unknown.csv");
    EXPECT_TRUE(read.outcomeUnknown);
    EXPECT_EQ(read.rows.size(), 5);
    // A record with no Outcome line reads as one whose outcome is known.
    EXPECT_FALSE(parseChangeRecord(kSampleText, "known.csv").outcomeUnknown);
}

TEST(ChangeRecord, SavedAgainBySpreadsheetStillReads)
{
    // Without the byte-order mark, LF line ends (line breaks inside a field too), every
    // line padded with commas, no quotes where none are needed.
    TChangeRecord record = sampleRecord();
    record.rows[0].description = "Two\r\nlines\rand one";
    // mid(3) drops the three bytes of the UTF-8 byte-order mark.
    QByteArray text = changeRecordBytes(record).mid(3);
    // The description's own breaks are turned into LFs first, before every remaining CRLF becomes
    // ",,\n". In the other order the description's CRLF would take the padding commas into its
    // text. The guarded rate loses its quotes but keeps its apostrophe.
    text.replace("Two\r\nlines\rand one", "Two\nlines\nand one").replace("\r\n", ",,\n").replace("\"'13.5\"", "'13.5");
    const TChangeRecord read = parseChangeRecord(text, "again.csv");
    ASSERT_EQ(read.rows.size(), 5);
    // The description reads back with the spreadsheet's LFs, yet it still counts as holding the CR
    // and CRLF form it was written with.
    EXPECT_EQ(read.rows[0].description, "Two\nlines\nand one");
    EXPECT_TRUE(holdsRecordedDescription(read.rows[0], record.rows[0].description));
    EXPECT_EQ(read.rows.mid(1), record.rows.mid(1));
    EXPECT_EQ(read.time, record.time);
    EXPECT_EQ(read.program, record.program);
}

// Only the one layout this program writes is read: a record without the line "Texts" or
// without its digest is refused, naming the line.
TEST(ChangeRecord, ARecordWithoutItsTextsOrDigestLineIsRefused)
{
    QByteArray withoutTexts = kSampleText;
    withoutTexts.remove(withoutTexts.indexOf("Texts,"),
                        withoutTexts.indexOf("Digest,") - withoutTexts.indexOf("Texts,"));
    QByteArray withoutDigest = kSampleText;
    withoutDigest.remove(withoutDigest.indexOf("Digest,"),
                         withoutDigest.indexOf("\r\n\r\n") - withoutDigest.indexOf("Digest,") + 2);
    const struct
    {
        const char *what;
        QByteArray text;
        QString reason;
    } cases[] = {
        {"no texts line", withoutTexts, "line 8: \"Texts,<value>\" was expected"},
        {"no digest line", withoutDigest, "line 9: \"Digest,<value>\" was expected"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseChangeRecord(c.text, "record.csv");
            // Reaching this line means the record was accepted, which fails the case.
            ADD_FAILURE() << "read";
        } catch (const EPosError &e) {
            // Only the part of the message that names the line is checked.
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
    }
}

// Descriptions are compared exactly with the database's, but for the form of their line
// breaks, which a spreadsheet that saves the record writes all as line feeds.
TEST(ChangeRecord, ARowHoldsItsDescriptionExactlyButForItsLineBreaks)
{
    TChangedRow row = sampleRecord().rows.first();
    row.description = "Two\r\nlines\rand one";
    // A CRLF counts as one break and a lone CR as another, so both written forms match. A break
    // doubled, breaks turned to spaces or a trailing space do not.
    EXPECT_TRUE(holdsRecordedDescription(row, "Two\r\nlines\rand one"));
    EXPECT_TRUE(holdsRecordedDescription(row, "Two\nlines\nand one"));
    EXPECT_FALSE(holdsRecordedDescription(row, "Two  lines and one"));
    EXPECT_FALSE(holdsRecordedDescription(row, "Two\n\nlines\nand one"));
    EXPECT_FALSE(holdsRecordedDescription(row, "Two\nlines\nand one "));
}

// A record written before numbers and dates got their apostrophe, its digest over the
// rows as they were stored, still reads.
TEST(ChangeRecord, OneWrittenBeforeNumbersWereGuardedStillReads)
{
    // Unguarded rows: "0500" and 13.5 stand bare. The sample's header is kept up to its first row,
    // the count is set to 2, and the digest becomes the hex SHA-256 of these bare row bytes.
    const QByteArray rows = "Product,1,0500,1,9,,2,13.5,\r\nProduct,2,\"Two\r\nlines\",1,9,,2,13.5,\r\n";
    QByteArray text = kSampleText.left(kSampleText.indexOf("Department,1,")) + rows;
    text.replace("Rows,5", "Rows,2");
    text.replace("3c3d939d7dbdacf320802a9ce9821f1bec85c45c44eb42fff04755729aa3d83a",
                 QCryptographicHash::hash(rows, QCryptographicHash::Sha256).toHex());

    const TChangeRecord read = parseChangeRecord(text, "before.csv");
    ASSERT_EQ(read.rows.size(), 2);
    // "0500" reads back as written, with no apostrophe to take off, and the CRLF inside the quoted
    // description survives.
    EXPECT_EQ(read.rows[0].description, "0500");
    EXPECT_EQ(read.rows[1].description, "Two\r\nlines");
}

// One record that must be refused, named by its test name, with the text expected after "line <n>:
// ".
struct RefusedCase
{
    const char *name;
    QByteArray bytes;
    const char *says; // after "line <n>: "
};

// Prints a case by its name, so a failure does not dump the record's bytes.
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

// QByteArray::replace edits every place the pattern occurs; the cases below use patterns found
// once in the sample.
QByteArray sampleWith(const QByteArray &from, const QByteArray &to)
{
    QByteArray text = kSampleText;
    return text.replace(from, to);
}

class RefusedRecord : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedRecord, NamesTheFileAndTheLine)
{
    const RefusedCase &c = GetParam();
    try {
        parseChangeRecord(c.bytes, "/records/r.csv");
        FAIL() << "accepted";
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith("The change record \"/records/r.csv\" cannot be used: ")) << e.what();
        EXPECT_TRUE(message.contains(c.says)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecord,
    ::testing::Values(
        RefusedCase{"Empty", "", "line 1: the file ends here"},
        RefusedCase{"Nonsense", "hello,world\r\n", "line 1: it does not begin"},
        RefusedCase{"CutAfterTheHeader", kSampleText.left(kSampleText.indexOf("Rows")), "line 7: the file ends here"},
        RefusedCase{"CutBeforeTheLastRow", kSampleText.left(kSampleText.indexOf("Product,123456")),
                    "line 15: the record names 5 rows but holds 4"},
        RefusedCase{"CutInsideAQuotedField", kSampleText.left(kSampleText.indexOf("craft")),
                    "line 13: a quoted field is not closed"},
        RefusedCase{"InUtf16", "\xFF\xFEP\0o\0", "line 1: the file is in UTF-16"},
        RefusedCase{"InAnotherEightBitEncoding", sampleWith("Caf\xC3\xA9", "Caf\xE9"),
                    "line 14: the text is not UTF-8"},
        RefusedCase{"SiteNotANumber", sampleWith("Site,7", "Site,seven"), "line 3: \"seven\" is not a site number"},
        RefusedCase{"TimeUnreadable", sampleWith("2023-09-01 08:30:05", "1 Sep 2023"), "line 4: \"1 Sep 2023\""},
        RefusedCase{"HeaderKeyRenamed", sampleWith("Made by,", "Author,"), "line 6: \"Made by,<value>\""},
        RefusedCase{"ColumnsChanged", sampleWith("Old sales rate", "Old rate"), "line 11: the column titles"},
        RefusedCase{"UnknownTable", sampleWith("Department,1", "Dept,1"), "line 12: \"Dept\" is not a table"},
        RefusedCase{"IdNotANumber", sampleWith("Department,1,", "Department,one,"), "line 12: \"one\" is not a row id"},
        RefusedCase{"CodeNotANumber", sampleWith("Bar,1,9", "Bar,x,9"), "line 12: \"x\" is not a sales code"},
        RefusedCase{"ProductWithAPurchaseCode", sampleWith("13.5\",\r\nProduct,123456", "13.5\",2\r\nProduct,123456"),
                    "line 15: a product has no purchase code"},
        RefusedCase{"ARowTooMany", kSampleText + "Product,5,Tea,1,9,,2,13.5,\r\n",
                    "line 17: the record names 5 rows but holds 6"},
        // Fewer fields than columns: a row cut short, never a row whose codes are empty.
        RefusedCase{"ARowShortOfFields",
                    sampleWith("Product,123456,\"' Soup \",0,0,,2,\"'13.5\",", "Product,1001,Soup"),
                    "line 16: it has 3 fields, not 9"},
        // Edited since: every change to the rows, however it keeps the file whole.
        RefusedCase{"ACodeEdited", sampleWith("Bar,1,9,1,2", "Bar,3,9,1,2"),
                    "line 9: its rows do not match their digest: the record was changed after it was written"},
        RefusedCase{"ADescriptionEdited", sampleWith("Department,1,Bar,", "Department,1,Pub,"),
                    "line 9: its rows do not match their digest"},
        RefusedCase{"ARowRemovedAndTheCountMended",
                    sampleWith("Rows,5", "Rows,4").replace("Product,-4,\"'=1+2\",1,9,,2,\"'13.5\",\r\n", ""),
                    "line 9: its rows do not match their digest"},
        RefusedCase{"ADigestEdited", sampleWith("Digest,3c3d", "Digest,3c3e"),
                    "line 9: its rows do not match their digest"},
        RefusedCase{"ACodeEditedInARecordOfUnknownOutcome", unknownOutcomeText().replace("Bar,1,9,1,2", "Bar,3,9,1,2"),
                    "line 10: its rows do not match their digest"},
        RefusedCase{"AnOutcomeOtherThanUnknown", sampleWith("Texts,", "Outcome,Committed\r\nTexts,"),
                    "line 8: \"Outcome,Unknown (committing the changes failed)\" was expected"},
        RefusedCase{"ADigestEmptied",
                    sampleWith("3c3d939d7dbdacf320802a9ce9821f1bec85c45c44eb42fff04755729aa3d83a", ""),
                    "line 9: its rows do not match their digest"},
        RefusedCase{"TextsOtherThanExact", sampleWith("Texts,\"As stored", "Texts,\"Stored"),
                    "line 8: \"Texts,As stored, line breaks included; an apostrophe before a text is not part of "
                    "it\" was expected"},
        // A line break in a description saved again as another one is a changed description.
        RefusedCase{"ALineBreakInADescriptionChanged", sampleWith("Department,1,Bar,", "Department,1,\"B\nar\","),
                    "line 9: its rows do not match their digest"},
        RefusedCase{"AfterALineBreakInAFieldLinesCountOn",
                    sampleWith("Department,1,Bar,1,9,1,2,\"'13.5\",2",
                               "Department,1,\"B\r\nar\",1,9,1,2,\"'13.5\",2\r\nDept,2"),
                    "line 14: it has 2 fields, not 9"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChangeRecord, AMissingOrUnwritableFileIsNamed)
{
    // The exact message is checked and then thrown on, so EXPECT_THROW still sees the failure.
    EXPECT_THROW(
        {
            try {
                readChangeRecord("/no/such/record.csv");
            } catch (const std::exception &e) {
                EXPECT_STREQ(e.what(), "The change record \"/no/such/record.csv\" does not exist.");
                throw;
            }
        },
        std::exception);
    try {
        writeChangeRecord("/no/such/folder/record.csv", sampleRecord());
        FAIL() << "written";
    } catch (const std::exception &e) {
        // Only the start of the write error is fixed; the system's reason follows it.
        EXPECT_TRUE(QString(e.what()).startsWith("The change record \"/no/such/folder/record.csv\" could not be "
                                                 "written: "))
            << e.what();
    }
}

// Returns the write error's message, or "(written)" when nothing is thrown, so a test compares one
// string for either outcome.
QString writeError(const QString &path, const TChangeRecord &record = sampleRecord())
{
    try {
        writeChangeRecord(path, record);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(written)");
}

// The same for reading: the error's message, or "(read)".
QString readError(const QString &path)
{
    try {
        readChangeRecord(path);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(read)");
}

// The disk took none of it: a record that is not whole must never be taken for written.
TEST(ChangeRecord, OnAFullDiskIsNotWrittenAndSaysSo)
{
    TFullFolder full;
    // Skipped where no full folder can be made on this system.
    if (!full.available())
        GTEST_SKIP() << full.reason().toStdString();
    const QString path = full.filePath("7-230901083005.fbk.changes.csv");

    EXPECT_EQ(writeError(path),
              QStringLiteral("The change record \"%1\" could not be written: No space left on device").arg(path));
    // Neither the record's name nor its ".tmp" name may be left after the failure.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
}

// The disk fills while the record is written: the reason is the system's own, from the
// write or the sync that failed, and nothing is left at either name.
TEST(ChangeRecord, ADiskThatFillsMidWayGivesTheSystemsReason)
{
    TFullFolder full(8192);
    if (!full.available())
        GTEST_SKIP() << full.reason().toStdString();
    const QString path = full.filePath("7-230901083005.fbk.changes.csv");
    TChangeRecord record = sampleRecord();
    // The rows are doubled (5, 10, 20, …) until the record reaches 64 KiB, large enough that
    // writing it fills the disk part-way.
    while (changeRecordBytes(record).size() < 64 * 1024)
        record.rows += record.rows;

    EXPECT_EQ(writeError(path, record),
              QStringLiteral("The change record \"%1\" could not be written: No space left on device").arg(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
}

// Whatever is at the record's name stays as it was: no file is replaced, no link followed.
TEST(ChangeRecord, NeverReplacesNorFollowsWhatIsAtItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("7-230901083005.fbk.changes.csv");
    const QString target = dir.filePath("elsewhere.csv");
    const struct
    {
        const char *what;
        std::function<void()> plant;
    } cases[] = {
        {"a file", [&] { writeFile(path, "planted"); }},
        {"a link to a file",
         [&] {
             writeFile(target, "planted");
             QFile::link(target, path);
         }},
        {"a link to no file", [&] { QFile::link(target, path); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        // For the link to no file, the target is absent and reads as empty. The check below then
        // demands it stay absent, since writing through the link would have created it.
        const QByteArray targetBefore = fileBytes(target);

        EXPECT_EQ(writeError(path),
                  QStringLiteral("The change record \"%1\" could not be written: a file of that "
                                 "name is already there")
                      .arg(path));
        EXPECT_EQ(fileBytes(target), targetBefore);
        EXPECT_EQ(QFileInfo::exists(target), !targetBefore.isEmpty());
        // A planted link must still point at the same target, and a planted file must keep its
        // bytes.
        if (QFileInfo(path).isSymLink())
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        else
            EXPECT_EQ(fileBytes(path), "planted");
        // Both names are cleared, so the next case plants into an empty folder.
        QFile::remove(path);
        QFile::remove(target);
    }
}

// A record given to --revert that is no file: nothing waits on it, nor reads it without end.
TEST(ChangeRecord, OnlyAFileOfARecordsSizeIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.csv");
    // Opening a FIFO for reading waits until a writer opens it, so a reader that opened the record
    // without first checking its kind would block here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir.filePath("large.csv");
    {
        QFile sparse(large);
        // resize grows the file without writing data, to 64 MiB + 1 = 67108865 bytes, one byte
        // over the limit the message names.
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(64 * 1024 * 1024 + 1));
    }
    // Opened by a writer that comes late, the pipe lets a reader that waits on it go on,
    // so that a wait ends in a failure instead of a hang.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // If the cases have not finished within 5 s, the thread opens the pipe for writing once, which
    // lets a reader stuck in open go on. With O_NONBLOCK this open does not wait; it fails when no
    // reader is there.
    std::thread lateWriter([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
            return;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const QString notAFile = QStringLiteral(": it is not a file but a device, a pipe or a folder");
    // A character device, the pipe, a folder, and the oversized file, each refused with its own
    // reason.
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {"/dev/zero", "The change record \"/dev/zero\" could not be read" + notAFile},
        {fifo, "The change record \"" + fifo + "\" could not be read" + notAFile},
        {dir.path(), "The change record \"" + dir.path() + "\" could not be read" + notAFile},
        {large,
         "The change record \"" + large
             + "\" could not be read: it holds 67108865 bytes, more than the 64 MB a change record may hold"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(readError(c.path), c.error);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // done is set under the lock, so the writer's predicate sees it; the writer then returns
        // without touching the pipe.
        done = true;
    }
    finished.notify_one();
    lateWriter.join();
}

struct CountsCase
{
    const char *name;
    std::array<int, 4> counts; // departments by level, products
    const char *text;
};

void PrintTo(const CountsCase &c, std::ostream *os)
{
    *os << c.name;
}

class TickCounts : public ::testing::TestWithParam<CountsCase>
{
};

TEST_P(TickCounts, SayWhatIsAboutToChange)
{
    // An English locale fixes the thousands separator, so 3402 prints as "3,402".
    LocaleGuard locale(englishLocale());
    const CountsCase &c = GetParam();
    TChangeoverPlan plan;
    // Only the length of each list matters to the text; the ids are just 0, 1, 2 and so on.
    for (int level = 0; level < 3; ++level)
        for (int i = 0; i < c.counts[level]; ++i)
            plan.departments[level].append(i);
    for (int i = 0; i < c.counts[3]; ++i)
        plan.products.append(i);
    EXPECT_EQ(tickCountsText(plan), QString::fromUtf8(c.text));
}

// A count of 1 takes the singular, and every other count, 0 included, takes the plural. With all
// four at 0, the text says only that the backup will be made.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickCounts,
    ::testing::Values(
        CountsCase{"Nothing", {0, 0, 0, 0}, "Nothing is ticked: only the backup will be made."},
        CountsCase{
            "OneOfEach", {1, 1, 1, 1}, "Ticked: 1 department, 1 sub-department, 1 third-level department, 1 product."},
        CountsCase{"ProductsAlone",
                   {0, 0, 0, 3402},
                   "Ticked: 0 departments, 0 sub-departments, 0 third-level departments, 3,402 products."},
        CountsCase{"DepartmentsAlone",
                   {12, 3, 0, 0},
                   "Ticked: 12 departments, 3 sub-departments, 0 third-level departments, 0 products."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
