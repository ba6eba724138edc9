#include "catalogue/changeover/ChangeRecord.h"

#include "util/Errors.h"
#include "util/SafeFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Pordane 2023 change record");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QStringList kHeaderKeys = {QStringLiteral("Database"), QStringLiteral("Site"),    QStringLiteral("Time"),
                                 QStringLiteral("Program"),  QStringLiteral("Made by"), QStringLiteral("Rows")};
// After the keys above, only in the record of a run whose commit failed.
const QString kOutcomeKey = QStringLiteral("Outcome");
const QString kUnknownOutcome = QStringLiteral("Unknown (committing the changes failed)");
// Then, in every record written now: its texts are exact. Records without the line wrote
// line breaks as spaces and kept the apostrophe that guards a formula as part of the text.
const QString kTextsKey = QStringLiteral("Texts");
const QString kExactTexts =
    QStringLiteral("As stored, line breaks included; an apostrophe before a text is not part of it");
// Then: SHA-256 of the rows as written, so that a code edited since (by hand or by a
// spreadsheet) is never put back.
const QString kDigestKey = QStringLiteral("Digest");
// What to do with a record that was changed since it was written: what it held before
// cannot be told from it.
const QString kHowToGoOn = QStringLiteral("revert with the record as this program wrote it, or put back the "
                                          "backup it was written beside");
// Far above any real record (a hundred bytes a row), low enough to refuse a wrong file
// before it is read.
constexpr qint64 kMaxRecordBytes = 64 * 1024 * 1024;
const QStringList kColumns = {QStringLiteral("Table"),
                              QStringLiteral("Id"),
                              QStringLiteral("Description"),
                              QStringLiteral("Old sales code"),
                              QStringLiteral("Old sales rate"),
                              QStringLiteral("Old purchase code"),
                              QStringLiteral("New sales code"),
                              QStringLiteral("New sales rate"),
                              QStringLiteral("New purchase code")};
const QString kCrLf = QStringLiteral("\r\n");

// One CSV record of the file: the line it starts on and the one it ends on (a quoted
// line break spans lines), its fields, and whether its last quoted field was closed.
struct TCsvRecord
{
    int line = 0;
    int lastLine = 0;
    QStringList fields;
    bool closed = true;
};

// The records of the text. A line break (LF or CR LF) outside quotes ends a record;
// inside quotes every character is the field's, line breaks included. Blank lines at
// the end are dropped.
QList<TCsvRecord> csvRecords(const QString &text)
{
    QList<TCsvRecord> records;
    TCsvRecord record;
    record.line = 1;
    int line = 1;
    QString field;
    bool quoted = false;
    const auto endRecord = [&] {
        record.fields << field;
        record.lastLine = line;
        records << record;
        field.clear();
        record = TCsvRecord();
        record.line = line + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
                if (c == QLatin1Char('\n'))
                    ++line;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record.fields << field;
            field.clear();
        } else if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && text.mid(i + 1, 1) == QLatin1String("\n"))) {
            if (c == QLatin1Char('\r'))
                ++i;
            endRecord();
            ++line;
        } else {
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !record.fields.isEmpty()) {
        record.closed = !quoted;
        endRecord();
    }
    while (!records.isEmpty() && records.last().fields == QStringList(QString()))
        records.removeLast();
    return records;
}

// Whether a spreadsheet reads the text back as it is: a whole number of at most 15
// digits, written the one way a number is (ids and codes), or a text it takes for a
// text. Opening a CSV, a spreadsheet takes what it can for a formula, a number, a date,
// a time, a percentage, a sum of money or a truth value, and saves what it shows:
// "0500" comes back as "500", "1e5" as "100000", "Jan 5" as a date in its own form.
// All of those hold a digit, begin with another character than a letter or read as
// true or false; so does every formula ("=", "+", "-", "@", a tab, a line break).
bool readsBackAsItIs(const QString &text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^-?(0|[1-9][0-9]{0,14})$"));
    if (text.isEmpty() || wholeNumber.match(text).hasMatch())
        return true;
    if (!text.front().isLetter())
        return false;
    for (const QChar c : text)
        if (c.isDigit())
            return false;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0
        && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// The text as a record writes it: a leading apostrophe before any other a spreadsheet
// would read as something else than its text (a product named "=..." never runs as a
// formula, "0500" keeps its zero), and before one that begins with an apostrophe itself,
// so that reading back drops exactly one. A spreadsheet keeps the apostrophe of a CSV
// field as part of the cell's text, and saves it again as it is.
QString guardedText(const QString &text)
{
    if (!readsBackAsItIs(text))
        return QLatin1Char('\'') + text;
    return text;
}

QString unguardedText(const QString &field)
{
    return field.startsWith(QLatin1Char('\'')) ? field.mid(1) : field;
}

// One CSV field, quoted where the text needs it: line breaks stay inside the quotes.
QString quotedField(QString text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.startsWith(QLatin1Char(' '))
        || text.endsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\''));
    if (!quoted)
        return text;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// One line of fields, without its end: a quoted field may hold line breaks of its own.
QString csvFields(const QStringList &fields)
{
    QStringList written;
    for (const QString &field : fields)
        written << quotedField(guardedText(field));
    return written.join(QLatin1Char(','));
}

// A line as its digest takes it: every line break inside a field as a line feed, as a
// spreadsheet saves them all.
QString withLineFeeds(QString line)
{
    return line.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString rowsDigest(const QString &rowsSection)
{
    return QString::fromLatin1(QCryptographicHash::hash(rowsSection.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString codeText(const std::optional<qint32> &code)
{
    return code ? QString::number(*code) : QString();
}

QString rateText(const QHash<qint32, QString> &rates, const std::optional<qint32> &code)
{
    return code ? rates.value(*code) : QString();
}

// The bytes as UTF-8 text; nothing when they are not UTF-8.
std::optional<QString> decodedUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// Reading back: what went wrong where. Records are counted as the file's lines are, and
// a message names the line a record starts on.
class TRecordReader
{
public:
    TRecordReader(const QByteArray &bytes, const QString &fileName) : fFileName(fileName)
    {
        QByteArray text = bytes;
        if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
            fail(1,
                 QStringLiteral("the file is in UTF-16, not in UTF-8 (was it saved again in another encoding?): %1")
                     .arg(kHowToGoOn));
        if (text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        const std::optional<QString> decoded = decodedUtf8(text);
        if (!decoded) {
            const QList<QByteArray> lines = text.split('\n');
            int line = 1;
            while (line < lines.size() && decodedUtf8(lines[line - 1]))
                ++line;
            failAtLine(
                line,
                QStringLiteral("the text is not UTF-8 (was it saved again in another encoding?): %1").arg(kHowToGoOn));
        }
        fRecords = csvRecords(*decoded);
    }

    TChangeRecord read()
    {
        TChangeRecord record;
        if (fields(1).value(0) != kTitle)
            fail(1, QStringLiteral("it does not begin with \"%1\"").arg(kTitle));
        record.database = headerValue(2);
        record.siteID = integer(3, headerValue(3), QStringLiteral("site number"));
        const QString time = unguardedText(headerValue(4));
        record.time = QDateTime::fromString(time, kTimeFormat);
        if (!record.time.isValid())
            fail(4, QStringLiteral("\"%1\" is not a time of the form 2023-09-01 08:30:00").arg(time));
        record.program = headerValue(5);
        record.madeBy = headerValue(6);
        const qint32 count = integer(7, headerValue(7), QStringLiteral("number of rows"));
        int line = 8;
        record.outcomeUnknown = fields(line).value(0) == kOutcomeKey;
        if (record.outcomeUnknown) {
            if (headerValue(line, kOutcomeKey) != kUnknownOutcome)
                fail(line, QStringLiteral("\"%1,%2\" was expected").arg(kOutcomeKey, kUnknownOutcome));
            ++line;
        }
        if (headerValue(line, kTextsKey) != kExactTexts)
            fail(line, QStringLiteral("\"%1,%2\" was expected").arg(kTextsKey, kExactTexts));
        ++line;
        record.database = unguardedText(record.database);
        record.program = unguardedText(record.program);
        record.madeBy = unguardedText(record.madeBy);
        const int digestLine = line;
        const QString digest = headerValue(line++, kDigestKey);
        if (fields(line) != QStringList())
            fail(line, QStringLiteral("a blank line must follow the header block"));
        if (fields(++line) != kColumns)
            fail(line, QStringLiteral("the column titles are not \"%1\"").arg(kColumns.join(QLatin1Char(','))));
        // The rows as this program writes them from the texts read, and as they stand in
        // the file (records written before numbers and dates got their apostrophe, whose
        // digest took line breaks as they were stored).
        QString rowsSection;
        QString rowsAsRead;
        while (++line <= fRecords.size()) {
            QStringList f = rowFields(line);
            QStringList quoted;
            for (QString &field : f) {
                quoted << quotedField(field);
                field = unguardedText(field);
            }
            rowsSection += withLineFeeds(csvFields(f)) + kCrLf;
            rowsAsRead += quoted.join(QLatin1Char(',')) + kCrLf;
            record.rows << row(line, f);
        }
        if (record.rows.size() != count)
            fail(fRecords.size(),
                 QStringLiteral("the record names %1 rows but holds %2: it is incomplete or was edited")
                     .arg(count)
                     .arg(record.rows.size()));
        if (digest.compare(rowsDigest(rowsSection), Qt::CaseInsensitive) != 0
            && digest.compare(rowsDigest(rowsAsRead), Qt::CaseInsensitive) != 0)
            fail(digestLine,
                 QStringLiteral("its rows do not match their digest: the record was changed after it "
                                "was written (by hand, or by a program that saved a text or a code in a form "
                                "of its own); %1")
                     .arg(kHowToGoOn));
        return record;
    }

private:
    // record: the record's number, one past the last for where the file ends.
    [[noreturn]] void fail(int record, const QString &what) const
    {
        if (record <= fRecords.size())
            failAtLine(fRecords[record - 1].line, what);
        const int lastLine = fRecords.isEmpty() ? 0 : fRecords.last().lastLine;
        failAtLine(lastLine + record - int(fRecords.size()), what);
    }

    [[noreturn]] void failAtLine(int line, const QString &what) const
    {
        throw EPosError(
            QStringLiteral("The change record \"%1\" cannot be used: line %2: %3.").arg(fFileName).arg(line).arg(what));
    }

    // The record's fields as they stand.
    QStringList rawFields(int record) const
    {
        if (record > fRecords.size())
            fail(record, QStringLiteral("the file ends here: it is incomplete"));
        const TCsvRecord &r = fRecords[record - 1];
        if (!r.closed)
            fail(record, QStringLiteral("a quoted field is not closed"));
        return r.fields;
    }

    // The line's fields, trailing empty ones dropped (a spreadsheet saving the file
    // again pads every line to the widest).
    QStringList fields(int line) const
    {
        QStringList result = rawFields(line);
        while (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

    // A row's fields, one for each column: every row is written with all of them, and
    // a spreadsheet only adds empty ones.
    QStringList rowFields(int line) const
    {
        QStringList f = rawFields(line);
        const qsizetype written = f.size();
        while (f.size() > kColumns.size() && f.last().isEmpty())
            f.removeLast();
        if (f.size() != kColumns.size())
            fail(line, QStringLiteral("it has %1 fields, not %2").arg(written).arg(kColumns.size()));
        return f;
    }

    QString headerValue(int line) const { return headerValue(line, kHeaderKeys[line - 2]); }

    QString headerValue(int line, const QString &key) const
    {
        const QStringList f = fields(line);
        if (f.value(0) != key || f.size() > 2)
            fail(line, QStringLiteral("\"%1,<value>\" was expected").arg(key));
        return f.value(1);
    }

    qint32 integer(int line, const QString &text, const QString &what) const
    {
        bool ok = false;
        const qint32 value = text.toInt(&ok);
        if (!ok)
            fail(line, QStringLiteral("\"%1\" is not a %2").arg(text, what));
        return value;
    }

    std::optional<qint32> code(int line, const QString &text, const QString &what) const
    {
        if (text.isEmpty())
            return std::nullopt;
        return integer(line, text, what);
    }

    TChangedRow row(int line, const QStringList &f) const
    {
        TChangedRow row;
        const QString table = f.value(0);
        bool known = false;
        for (TChangedTable t : {TChangedTable::Department, TChangedTable::SubDepartment, TChangedTable::ThirdLevel,
                                TChangedTable::Product}) {
            if (table == changedTableName(t)) {
                row.table = t;
                known = true;
            }
        }
        if (!known)
            fail(line,
                 QStringLiteral("\"%1\" is not a table of the record (Department, Sub-department, "
                                "Third-level department, Product)")
                     .arg(table));
        row.id = integer(line, f.value(1), QStringLiteral("row id"));
        row.description = f.value(2);
        row.oldSales = code(line, f.value(3), QStringLiteral("sales code"));
        row.oldPurchase = code(line, f.value(5), QStringLiteral("purchase code"));
        row.newSales = code(line, f.value(6), QStringLiteral("sales code"));
        row.newPurchase = code(line, f.value(8), QStringLiteral("purchase code"));
        if (row.table == TChangedTable::Product && (row.oldPurchase || row.newPurchase))
            fail(line, QStringLiteral("a product has no purchase code"));
        return row;
    }

    QString fFileName;
    QList<TCsvRecord> fRecords;
};

} // namespace

QString changedTableName(TChangedTable table)
{
    switch (table) {
    case TChangedTable::Department:
        return QStringLiteral("Department");
    case TChangedTable::SubDepartment:
        return QStringLiteral("Sub-department");
    case TChangedTable::ThirdLevel:
        return QStringLiteral("Third-level department");
    case TChangedTable::Product:
        break;
    }
    return QStringLiteral("Product");
}

bool holdsRecordedDescription(const TChangedRow &recorded, const QString &description)
{
    return withLineFeeds(description) == withLineFeeds(recorded.description);
}

QString changeRecordPath(const QString &backupFile)
{
    return backupFile + QStringLiteral(".changes.csv");
}

QStringList changeRecordLines(const TChangeRecord &record)
{
    // The title and the digest are written bare: the reader takes them as they stand.
    QStringList lines = {quotedField(kTitle)};
    const QStringList values = {
        record.database, QString::number(record.siteID),     record.time.toString(kTimeFormat), record.program,
        record.madeBy,   QString::number(record.rows.size())};
    for (int i = 0; i < kHeaderKeys.size(); ++i)
        lines << csvFields({kHeaderKeys[i], values[i]});
    if (record.outcomeUnknown)
        lines << csvFields({kOutcomeKey, kUnknownOutcome});
    QStringList rowLines;
    QString rowsSection;
    for (const TChangedRow &row : record.rows) {
        rowLines << csvFields({changedTableName(row.table), QString::number(row.id), row.description,
                               codeText(row.oldSales), rateText(record.rates, row.oldSales), codeText(row.oldPurchase),
                               codeText(row.newSales), rateText(record.rates, row.newSales),
                               codeText(row.newPurchase)});
        rowsSection += withLineFeeds(rowLines.last()) + kCrLf;
    }
    lines << csvFields({kTextsKey, kExactTexts}) << kDigestKey + QLatin1Char(',') + rowsDigest(rowsSection) << QString()
          << csvFields(kColumns);
    return lines + rowLines;
}

QByteArray changeRecordBytes(const TChangeRecord &record)
{
    return QByteArray("\xEF\xBB\xBF") + (changeRecordLines(record).join(kCrLf) + kCrLf).toUtf8();
}

TChangeRecord parseChangeRecord(const QByteArray &bytes, const QString &fileName)
{
    return TRecordReader(bytes, fileName).read();
}

void writeChangeRecord(const QString &path, const TChangeRecord &record)
{
    const QByteArray bytes = changeRecordBytes(record);
    QFile file(path + QStringLiteral(".tmp"));
    bool created = false;
    try {
        // Checked first for the plain reason; the rename below still refuses a name taken since.
        if (!IsNameFree(path))
            throw EPosError(NameTakenReason());
        created = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!created)
            throw EPosError(file.errorString());
        // A disk that fills part-way is told with the system's reason by the write that
        // failed, or by the sync.
        WriteAll(file, bytes);
        SyncToDisk(file);
        file.close();
        const qint64 held = QFileInfo(file.fileName()).size();
        if (held != bytes.size())
            throw EPosError(QStringLiteral("%1 bytes were written, but the file holds %2").arg(bytes.size()).arg(held));
        RenameToFreeName(file.fileName(), path);
    } catch (const EPosError &e) {
        // Closed first: QFile::remove keeps a file whose close failed, as on a full disk.
        file.close();
        if (created)
            QFile::remove(file.fileName());
        throw EPosError(QStringLiteral("The change record \"%1\" could not be written: %2").arg(path, e.message()));
    }
}

TChangeRecord readChangeRecord(const QString &path)
{
    if (!QFileInfo(path).exists())
        throw EPosError(QStringLiteral("The change record \"%1\" does not exist.").arg(path));
    QFile file;
    QByteArray bytes;
    try {
        OpenRegularFile(file, path);
        // Checked again on what is read, so that a file that grows meanwhile is not read without end.
        if (file.size() <= kMaxRecordBytes)
            bytes = file.read(kMaxRecordBytes + 1);
        if (file.error() != QFileDevice::NoError)
            throw EPosError(file.errorString());
        if (file.size() > kMaxRecordBytes || bytes.size() > kMaxRecordBytes)
            throw EPosError(QStringLiteral("it holds %1 bytes, more than the 64 MB a change record may hold")
                                .arg(qMax(file.size(), qint64(bytes.size()))));
    } catch (const EPosError &e) {
        throw EPosError(QStringLiteral("The change record \"%1\" could not be read: %2").arg(path, e.message()));
    }
    return parseChangeRecord(bytes, path);
}
