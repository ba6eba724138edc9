// The last used database's entry, read once: its server path, the local path that maps
// to (from any entry that lists the same server path, as the back office keeps them), its
// login and its key; without a server path, the reason naming the setting to mend.
#include "settings/DatabaseEntry.h"
#include "settings/DatabasePathProblem.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/TestFiles.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

TEST(DatabaseEntry, GivesThePathsTheLoginAndTheKeyOrWhyThereIsNoPath)
{
    TempRegistry registry;
    const QString machineHive = registry.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    writeFile(machineHive, R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Tollvane\Orvo\Database]
"DefaultDatabase"="Shop"

[HKEY_LOCAL_MACHINE\SOFTWARE\Tollvane\Orvo\Database\List\Shop]
"ServerPath"="srv:/data/shop.fdb"
"LocalPath"="/mnt/shop/shop.fdb"
"DatabaseUser"="TILLS"
"DatabasePassword"="s3cret"
)");
    const TDatabaseEntry entry = readLastUsedDatabase();
    EXPECT_EQ(entry.serverPath, QStringLiteral("srv:/data/shop.fdb"));
    EXPECT_EQ(entry.localPath, QStringLiteral("/mnt/shop/shop.fdb"));
    EXPECT_EQ(entry.user, QStringLiteral("TILLS"));
    EXPECT_EQ(entry.password, QStringLiteral("s3cret"));
    EXPECT_EQ(entry.key, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tollvane\\Orvo\\Database\\List\\SHOP"));

    writeFile(machineHive, R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Tollvane\Orvo\Database]
"DefaultDatabase"="Shop"
)");
    try {
        readLastUsedDatabase();
        ADD_FAILURE() << "an entry without a server path was read";
    } catch (const EPosError &e) {
        EXPECT_EQ(e.message(), LastUsedDatabasePathProblem());
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("has no entry with a ServerPath.")))
            << e.message().toStdString();
    }
}
