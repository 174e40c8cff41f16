#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Postgres.h"

namespace gaisan {

/// One step of the chain database's schema, from an SQL file of the project named
/// "NNN-name.sql": applied once, in the order of the numbers, each in one transaction with the
/// others of the same migration.
struct ChainMigration {
    int version = 0;
    std::string name;
    std::string_view sql;
};

/// Every migration this program knows, oldest first.
[[nodiscard]] const std::vector<ChainMigration>& chainMigrations();

/// The version the chain database must have for this program: that of its newest migration.
[[nodiscard]] int newestChainVersion();

/// The version of the chain database, 0 when no migration has been applied to it.
DatabaseExpected<int> chainVersion(DatabaseConnection& database);

/// Applies the migrations the database lacks, oldest first, all in one transaction that waits for
/// any other migration of the same database to end; returns those applied. A database newer than
/// this program is refused and left as it is.
DatabaseExpected<std::vector<ChainMigration>> migrateChain(DatabaseConnection& database);

/// Why a sync or a report may not use a database of schema `version`, or nothing when it may.
[[nodiscard]] std::optional<std::string> chainVersionProblem(int version);

/// Runs `work` in a transaction: committed when it succeeds, rolled back when it fails.
template <class Work>
DatabaseExpected<void> inTransaction(DatabaseConnection& database, Work&& work) {
    if (auto begun = database.runScript("BEGIN"); !begun) return begun;
    DatabaseExpected<void> done = work();
    if (!done) {
        (void)database.runScript("ROLLBACK");
        return done;
    }
    return database.runScript("COMMIT");
}

}  // namespace gaisan
