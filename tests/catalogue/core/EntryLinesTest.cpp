// Entry lines, their sort, the node plan made from them, the split of node captions and
// the rate text.
#include "catalogue/core/EntryLines.h"
#include "catalogue/core/DepartmentPlan.h"
#include "catalogue/core/RateText.h"
#include "catalogue/core/ShownName.h"
#include "tests/support/LocaleGuard.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Lines are built by makeEntryLine from a level, a name, a rate text, a parent id, an own id and a
// flag, and these tests check three things: the fixed-width text and 30-character caption it
// yields, the case-folding sort of those texts, and the tree plan built from the sorted lines.
// They also check the name isolation used for display, the split of a caption back into name and
// rate, and the locale rate text. Each locale-dependent test pins the locale with a LocaleGuard so
// the expected digits and separators hold on any machine.
TEST(EntryLines, FixedColumns)
{
    LocaleGuard locale(englishLocale());
    // The text is the level digit, the name padded to 20, the rate right-aligned in 10, parent and
    // own id in five digits each, then "1" for a true flag. Here that is 1 + 20 + 10 + "00000" +
    // "00012" + "1".
    const TEntryLine dept = makeEntryLine(1, "Bar Snacks", "9.00%", 0, 12, true);
    EXPECT_EQ(dept.text, QStringLiteral("1Bar Snacks               9.00%0000000012") + "1");
    EXPECT_EQ(dept.caption, QStringLiteral("Bar Snacks               9.00%"));

    // A name over 20 characters is cut to "A very long descript", and a false flag adds nothing,
    // so the length is 1 + 30 + 10 = 41.
    const TEntryLine l3 = makeEntryLine(3, "A very long description here", "13.50%", 7, 345, false);
    EXPECT_EQ(l3.text, QStringLiteral("3A very long descript    13.50%0000700345"));
    EXPECT_EQ(l3.caption, QStringLiteral("A very long descript    13.50%"));
    EXPECT_EQ(l3.text.size(), 41);
}

TEST(EntryLines, LargeIdsWidenTheirColumnAndStayExact)
{
    // Ids wider than five digits are written in full with no padding, so 123456 and 1000001 run
    // together as "1234561000001". The numeric fields still hold the exact ids.
    const TEntryLine line = makeEntryLine(2, "Wines", "9.00%", 123456, 1000001, true);
    EXPECT_TRUE(line.text.endsWith(QStringLiteral("9.00%1234561000001") + "1"));
    EXPECT_EQ(line.parentId, 123456);
    EXPECT_EQ(line.ownId, 1000001);
}

// The gathered lines go into the main log one line each (the log escapes what would break
// them), while the lines themselves keep the text for the tree.
TEST(EntryLines, TextForTheLogIsOneLineEachAsTheTreeHasIt)
{
    // The first name is 19 characters counting the CR LF, so it gets one pad space before the
    // rate's own five leading blanks. The control characters, tab, backslash and override are kept
    // in the line's text as given.
    const QList<TEntryLine> lines = {
        makeEntryLine(1, "Bar\r\n23-09-01 08:00", "9.00%", 0, 1, true),
        makeEntryLine(1, "Tab\there \\ \x1b", "9.00%", 0, 2, true),
        makeEntryLine(1, QStringLiteral("Hot ") + QChar(0x202E) + "puos", "9.00%", 0, 3, true),
    };
    EXPECT_EQ(lines[0].text, QStringLiteral("1Bar\r\n23-09-01 08:00      9.00%0000000001") + "1");
    EXPECT_EQ(entryLinesText(lines), QStringList({lines[0].text, lines[1].text, lines[2].text}));
}

// Names are set apart from the text beside them wherever the window shows them; a
// missing one has words of its own. A direction control that closes what the name never
// opened would end the setting apart early, reversing the text beside it: it is dropped.
TEST(ShownName, IsolatesEveryNameAndNamesAMissingOne)
{
    const QChar fsi(0x2068);
    const QChar pdi(0x2069);
    const QChar rli(0x2067);
    const QChar rlo(0x202E);
    const QChar pdf(0x202C);
    // Each case gives the text expected between FSI and PDI. Unpaired PDI or PDF characters are
    // removed, while an override left open is kept, since the closing PDI ends it anyway.
    const struct
    {
        const char *what;
        QString name;
        QString inside; // between the isolation's ends
    } cases[] = {
        {"plain", QStringLiteral("Bar"), QStringLiteral("Bar")},
        {"empty", QString(), QString()},
        {"an override left open", QStringLiteral("Bar ") + rlo + QStringLiteral("kcans"),
         QStringLiteral("Bar ") + rlo + QStringLiteral("kcans")},
        {"right to left", QString::fromUtf8("\xd7\x91\xd7\xa8"), QString::fromUtf8("\xd7\x91\xd7\xa8")},
        {"a stray end of isolation", QString(pdi) + QStringLiteral("x"), QStringLiteral("x")},
        {"a stray end of embedding", QStringLiteral("x") + pdf, QStringLiteral("x")},
        {"paired ends stay", QStringLiteral("a") + rli + QStringLiteral("b") + pdi + rlo + QStringLiteral("c") + pdf,
         QStringLiteral("a") + rli + QStringLiteral("b") + pdi + rlo + QStringLiteral("c") + pdf},
        {"one pair, one stray", rli + QStringLiteral("b") + pdi + pdi + QStringLiteral("Rate"),
         rli + QStringLiteral("b") + pdi + QStringLiteral("Rate")},
        {"an end of isolation ends the embeddings inside it", QString(rli) + rlo + QStringLiteral("b") + pdi + pdf,
         QString(rli) + rlo + QStringLiteral("b") + pdi},
    };
    // The trace names the case, so a failure shows which direction-control pattern broke.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isolatedName(c.name), fsi + c.inside + pdi);
    }
    EXPECT_EQ(missingName(), QStringLiteral("(no name)"));
}

// In a caption the name and its padding are set apart, the rate left after them.
TEST(ShownName, SetsApartTheNameOfACaption)
{
    // The name part of a caption is its first 25 characters here, name plus padding, and it is
    // isolated as a whole. A caption holding only a rate is returned unchanged.
    const QString override = QStringLiteral("Bar ") + QChar(0x202E) + QStringLiteral("kcans");
    const struct
    {
        QString caption;
        QString shown;
    } cases[] = {
        {"Bar                      9.00%", isolatedName("Bar                      ") + "9.00%"},
        {override + "   13.50%", isolatedName(override + "   ") + "13.50%"},
        {"9.00%", "9.00%"}, // an empty name: the rate alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(captionWithIsolatedName(c.caption), c.shown);
}

// The list is taken by value, so the caller's lines keep their order and only this copy is sorted.
QStringList sortedTexts(QList<TEntryLine> lines)
{
    sortEntryLines(lines);
    QStringList texts;
    for (const TEntryLine &l : lines)
        texts << l.text;
    return texts;
}

TEST(EntryLines, SortPutsLevelsFirstThenNamesIgnoringCase)
{
    LocaleGuard locale(englishLocale());
    // Level 2 "apples" sorts last despite its name, because the level digit leads the text. Within
    // level 1, case is ignored: "ales" < "BEERS" < "Éclairs" < "zest".
    const QList<TEntryLine> lines = {
        makeEntryLine(2, "apples", "9.00%", 1, 5, true),  makeEntryLine(1, "zest", "9.00%", 0, 1, false),
        makeEntryLine(1, "Éclairs", "9.00%", 0, 3, true), makeEntryLine(1, "BEERS", "9.00%", 0, 2, true),
        makeEntryLine(1, "ales", "9.00%", 0, 4, true),
    };
    const QStringList texts = sortedTexts(lines);
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].startsWith("1ales"));
    EXPECT_TRUE(texts[1].startsWith("1BEERS"));
    EXPECT_TRUE(texts[2].startsWith("1Éclairs")); // collated among the e's, not after z
    EXPECT_TRUE(texts[3].startsWith("1zest"));
    EXPECT_TRUE(texts[4].startsWith("2apples"));
}

TEST(EntryLines, SameNamesOrderedByRateThenParentThenOwnId)
{
    LocaleGuard locale(englishLocale());
    // All four share level and name, so the order falls to the rate field and then the zero-padded
    // ids in the text. Parent 00001 comes before 00002, and own id 00003 before 00008.
    const QList<TEntryLine> lines = {
        makeEntryLine(2, "Food", "9.00%", 2, 1, true),
        makeEntryLine(2, "Food", "13.50%", 9, 9, true),
        makeEntryLine(2, "Food", "9.00%", 1, 8, true),
        makeEntryLine(2, "Food", "9.00%", 1, 3, true),
    };
    const QStringList texts = sortedTexts(lines);
    // "     9.00%" before "    13.50%": a blank sorts before a digit
    EXPECT_TRUE(texts[0].endsWith("0000100003"
                                  "1"));
    EXPECT_TRUE(texts[1].endsWith("0000100008"
                                  "1"));
    EXPECT_TRUE(texts[2].endsWith("0000200001"
                                  "1"));
    EXPECT_TRUE(texts[3].contains("13.50%"));
}

TEST(DepartmentPlan, FirstLineMakesTheNodeAndChildrenFindTheirParent)
{
    LocaleGuard locale(englishLocale());
    // Sorted, these come out as Bar, Bar, Kitchen, then Beer, Beer, Stray, then Lagers. The
    // duplicate Bar makes one node, and Stray's parent 99 is never listed, so the plan holds four
    // nodes.
    QList<TEntryLine> lines = {
        makeEntryLine(3, "Lagers", "9.00%", 7, 345, true),
        makeEntryLine(2, "Beer", "9.00%", 12, 7, false),
        makeEntryLine(1, "Bar", "9.00%", 0, 12, false),
        makeEntryLine(1, "Bar", "9.00%", 0, 12, true), // listed in its own right too
        makeEntryLine(2, "Beer", "9.00%", 12, 7, true),
        makeEntryLine(1, "Kitchen", "9.00%", 0, 7, true), // same id, other level: its own node
        makeEntryLine(2, "Stray", "9.00%", 99, 8, true),  // parent never listed
    };
    sortEntryLines(lines);
    const std::vector<TPlannedNode> plan = planDepartmentTree(lines);

    // Beer's parent 12 matches Bar even though Beer's own id 7 equals Kitchen's. Lagers' parent 7
    // is matched at level 2 (Beer, plan index 2), not at level 1 (Kitchen).
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_EQ(plan[0].caption, QStringLiteral("Bar                      9.00%"));
    EXPECT_EQ(plan[0].parent, -1);
    EXPECT_EQ(plan[1].id, 7);
    EXPECT_EQ(plan[1].level, 1);
    EXPECT_EQ(plan[2].level, 2);
    EXPECT_EQ(plan[2].parent, 0); // under Bar, not under Kitchen
    EXPECT_EQ(plan[3].level, 3);
    EXPECT_EQ(plan[3].parent, 2);
}

TEST(DepartmentPlan, IdZeroAndLargeIdsKeepLevelsAndParents)
{
    // Sorted, these are Misc, Misc, Wide, then Odds, so plan index 2 is Odds. Its parent id 0 is
    // looked up as department 0 rather than read as "no parent".
    QList<TEntryLine> lines = {
        makeEntryLine(1, "Misc", "9.00%", 0, 0, false),
        makeEntryLine(1, "Misc", "9.00%", 0, 0, true),
        makeEntryLine(2, "Odds", "9.00%", 0, 100007, true),
        makeEntryLine(1, "Wide", "9.00%", 0, 100007, true),
    };
    sortEntryLines(lines);
    const std::vector<TPlannedNode> plan = planDepartmentTree(lines);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].id, 0);
    EXPECT_EQ(plan[2].level, 2);
    EXPECT_EQ(plan[2].id, 100007);
    EXPECT_EQ(plan[2].parent, 0); // under department 0, at depth 1, never a root
}

TEST(DepartmentPlan, NodesCarryTheWholeDescriptionOfTheirLevelAndId)
{
    LocaleGuard locale(englishLocale());
    QList<TEntryLine> lines = {
        makeEntryLine(1, "Kitchen specials of the day", "9.00%", 0, 7, true),
        makeEntryLine(2, "Beer from the local brewery", "9.00%", 7, 7, true), // same id one level down
        makeEntryLine(1, "Bar", "9.00%", 0, 8, true),
    };
    sortEntryLines(lines);
    // Keys combine level and id, so id 7 at level 1 and at level 2 carry different descriptions.
    const QHash<quint64, QString> descriptions = {
        {departmentNodeKey(1, 7), QStringLiteral("Kitchen specials of the day")},
        {departmentNodeKey(2, 7), QStringLiteral("Beer from the local brewery")},
    };
    const std::vector<TPlannedNode> plan = planDepartmentTree(lines, descriptions);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].caption, QStringLiteral("Bar                      9.00%"));
    EXPECT_EQ(plan[0].description, QString()); // none given
    // The caption keeps the 20-character cut "Kitchen specials of ", while the node's description
    // holds the whole text.
    EXPECT_EQ(plan[1].caption, QStringLiteral("Kitchen specials of      9.00%"));
    EXPECT_EQ(plan[1].description, QStringLiteral("Kitchen specials of the day"));
    EXPECT_EQ(plan[2].description, QStringLiteral("Beer from the local brewery"));
}

// Captions made as the tree gets them, split back into what shows left and right.
TEST(NodeCaption, SplitsIntoTheShownDescriptionAndTheRate)
{
    // Several names themselves contain a percentage or a rate-like text. The split must still take
    // the caption's last field as the rate and leave the rest as the shown name.
    struct
    {
        QLocale locale;
        const char *description;
        const char *storedRate;
        const char *shownDescription;
        const char *shownRate;
    } cases[] = {
        {englishLocale(), "Bar", "9", "Bar", "9.00%"},
        {commaLocale(), "Food", "13.5", "Food", "13,50%"},
        {commaLocale(), "Getränke 7,00%", "13.5", "Getränke 7,00%", "13,50%"},
        {englishLocale(), "Mix 50% 2 for 1", "9", "Mix 50% 2 for 1", "9.00%"},
        {englishLocale(), "Tax 9.00%", "13.5", "Tax 9.00%", "13.50%"},
        {englishLocale(), "Breakfast Specials 1", "13.5", "Breakfast Specials 1", "13.50%"}, // exactly 20
        {englishLocale(), "12.5% off  Wine list extras", "9", "12.5% off  Wine list", "9.00%"},
        {englishLocale(), "  Wine ", "9", "Wine", "9.00%"},
        {englishLocale(), "", "9", "", "9.00%"},
        {englishLocale(), "Gift vouchers 2023 X", "1234.5", "Gift vouchers 2023 X", "1,234.50%"},
        {commaLocale(), "Gift vouchers 2023 X", "-999.99", "Gift vouchers 2023 X", "-999,99%"},
        {englishLocale(), "No code", "", "No code", "0.00%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("[") + c.description + "] in " + c.locale.name().toStdString());
        LocaleGuard locale(c.locale);
        // A stored rate uses a dot as its decimal point; localeNumberText turns it into the
        // current locale's number text before rateText formats it.
        const QString rate = rateText(localeNumberText(QString::fromLatin1(c.storedRate)));
        const TEntryLine line = makeEntryLine(2, QString::fromUtf8(c.description), rate, 1, 2, true);
        const TCaptionParts parts = splitNodeCaption(line.caption);
        EXPECT_EQ(parts.description, QString::fromUtf8(c.shownDescription));
        EXPECT_EQ(parts.rate, QString::fromUtf8(c.shownRate));
    }
}

TEST(RateText, WrittenInTheUsersLocale)
{
    // Rates are shown with two decimals, a group separator and a percent sign. Empty or
    // unparseable stored text such as "n/a" shows as zero, and extra stored zeros like "13.5000"
    // are dropped.
    struct
    {
        QLocale locale;
        const char *stored;
        const char *shown;
    } cases[] = {
        {englishLocale(), "9", "9.00%"},        {englishLocale(), "13.5", "13.50%"},
        {englishLocale(), "13.5000", "13.50%"}, {englishLocale(), "1234.5", "1,234.50%"},
        {englishLocale(), "", "0.00%"},         {englishLocale(), "n/a", "0.00%"},
        {commaLocale(), "9", "9,00%"},          {commaLocale(), "13.5", "13,50%"},
        {commaLocale(), "1234.5", "1.234,50%"}, {commaLocale(), "n/a", "0,00%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " in " + c.locale.name().toStdString());
        LocaleGuard locale(c.locale);
        EXPECT_EQ(rateText(localeNumberText(QString::fromLatin1(c.stored))), QString::fromUtf8(c.shown));
    }
}

} // namespace
