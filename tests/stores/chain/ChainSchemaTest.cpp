#include <gtest/gtest.h>

#include "stores/chain/ChainSchema.h"
#include "support/ChainDatabase.h"

namespace gaisan {
namespace {

using testing::ChainDatabase;

TEST(ChainSchema, IsAppliedOnceAndNamesTheVersion) {
    ChainDatabase chain;  // migrated once by the fixture
    DatabaseConnection database = chain.connection();
    const auto again = migrateChain(database);
    ASSERT_TRUE(again) << again.error().problem;
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(chainVersion(database).value(), newestChainVersion());
    EXPECT_EQ(chain.value("SELECT count(*) FROM gaisan.schema_migrations"),
              std::to_string(chainMigrations().size()));
    EXPECT_FALSE(chainVersionProblem(newestChainVersion()));
    EXPECT_TRUE(chainVersionProblem(0));
    EXPECT_TRUE(chainVersionProblem(newestChainVersion() + 1));
}

TEST(ChainSchema, AnEmptyDatabaseHasVersionZero) {
    ChainDatabase chain;
    DatabaseConnection database = chain.connection();
    ASSERT_TRUE(database.runScript("DROP SCHEMA gaisan CASCADE"));
    EXPECT_EQ(chainVersion(database).value(), 0);
}

TEST(ChainSchema, ConnectionStringsWithPasswordsAreRefused) {
    EXPECT_FALSE(connectionStringProblem("host=/tmp dbname=chain user=shibuya"));
    EXPECT_FALSE(connectionStringProblem("postgresql://shibuya@db.example/chain"));
    EXPECT_TRUE(connectionStringProblem("host=/tmp dbname=chain password=secret"));
    EXPECT_TRUE(connectionStringProblem("postgresql://shibuya:secret@db.example/chain"));
    EXPECT_TRUE(connectionStringProblem("host='unfinished"));
}

TEST(ChainSchema, AnUnreachableServerIsToldApart) {
    const auto opened = DatabaseConnection::open("host=/nonexistent-folder dbname=chain");
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().unreachable);
    ChainDatabase chain;
    DatabaseConnection database = chain.connection();
    const auto refused = database.run("SELECT * FROM no_such_table");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().unreachable);
    EXPECT_EQ(refused.error().sqlState, "42P01");
}

}  // namespace
}  // namespace gaisan
