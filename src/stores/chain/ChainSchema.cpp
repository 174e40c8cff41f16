#include "stores/chain/ChainSchema.h"

namespace gaisan {
namespace {

/// The advisory lock that keeps two migrations of one database apart.
constexpr std::string_view kMigrationLock = "SELECT pg_advisory_xact_lock(7163541872093)";

}  // namespace

int newestChainVersion() {
    const std::vector<ChainMigration>& migrations = chainMigrations();
    return migrations.empty() ? 0 : migrations.back().version;
}

DatabaseExpected<int> chainVersion(DatabaseConnection& database) {
    // Two statements: the server looks up every table a statement names before it runs it.
    const DatabaseExpected<DatabaseRows> there =
        database.run("SELECT to_regclass('gaisan.schema_migrations') IS NOT NULL");
    if (!there) return Unexpected(there.error());
    if (there->text(0, 0) != "t") return 0;
    const DatabaseExpected<DatabaseRows> rows =
        database.run("SELECT coalesce(max(version), 0) FROM gaisan.schema_migrations");
    if (!rows) return Unexpected(rows.error());
    return static_cast<int>(rows->number(0, 0));
}

std::optional<std::string> chainVersionProblem(int version) {
    if (version == newestChainVersion()) return std::nullopt;
    if (version < newestChainVersion()) {
        return "the chain database has schema version " + std::to_string(version) +
               ", this program needs " + std::to_string(newestChainVersion()) +
               ": run gaisan-records chain DSN migrate first";
    }
    return "the chain database has schema version " + std::to_string(version) +
           ", newer than this program's " + std::to_string(newestChainVersion()) +
           ": install the newer gaisan-records";
}

DatabaseExpected<std::vector<ChainMigration>> migrateChain(DatabaseConnection& database) {
    std::vector<ChainMigration> applied;
    const DatabaseExpected<void> done = inTransaction(database, [&]() -> DatabaseExpected<void> {
        if (auto locked = database.run(kMigrationLock); !locked) return Unexpected(locked.error());
        const DatabaseExpected<int> version = chainVersion(database);
        if (!version) return Unexpected(version.error());
        if (*version > newestChainVersion())
            return Unexpected(DatabaseFailure{*chainVersionProblem(*version), false, ""});
        for (const ChainMigration& migration : chainMigrations()) {
            if (migration.version <= *version) continue;
            if (auto ran = database.runScript(migration.sql); !ran) {
                DatabaseFailure failure = ran.error();
                failure.problem = "migration " + std::to_string(migration.version) + " (" +
                                  migration.name + "): " + failure.problem;
                return Unexpected(failure);
            }
            auto noted =
                database.run("INSERT INTO gaisan.schema_migrations (version, name) VALUES ($1, $2)",
                             {std::to_string(migration.version), migration.name});
            if (!noted) return Unexpected(noted.error());
            applied.push_back(migration);
        }
        return {};
    });
    if (!done) return Unexpected(done.error());
    return applied;
}

}  // namespace gaisan
