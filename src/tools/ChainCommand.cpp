#include <iostream>

#include "stores/chain/ChainSchema.h"
#include "tools/ChainReportCommands.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"

namespace gaisan {

DatabaseConnection openChainDatabase(const std::string& dsn) {
    if (const std::optional<std::string> problem = connectionStringProblem(dsn))
        throw Unusable(*problem);
    DatabaseExpected<DatabaseConnection> opened = DatabaseConnection::open(dsn);
    if (!opened) throw Unusable("the chain database cannot be reached: " + opened.error().problem);
    return std::move(*opened);
}

namespace {

int migrate(DatabaseConnection& database) {
    const DatabaseExpected<std::vector<ChainMigration>> applied = migrateChain(database);
    if (!applied) {
        std::cerr << "gaisan-records: the chain database was not migrated: "
                  << applied.error().problem << '\n';
        return 2;
    }
    for (const ChainMigration& migration : *applied)
        std::cout << "applied\t" << migration.version << '\t' << migration.name << '\n';
    std::cout << "version\t" << newestChainVersion() << '\n';
    return 0;
}

/// The report's database, checked to have the schema this program reads.
int report(DatabaseConnection& database, const CommandLine& line,
           int (*print)(DatabaseConnection&, const CommandLine&)) {
    const DatabaseExpected<int> version = chainVersion(database);
    if (!version) throw Unusable("the chain database: " + version.error().problem);
    if (const std::optional<std::string> problem = chainVersionProblem(*version))
        throw Unusable(*problem);
    return print(database, line);
}

}  // namespace

int chainCommand(const CommandLine& line) {
    if (line.operands.size() != 2)
        throw UsageError("chain takes a DSN and one of migrate, ranking, classrooms, mistakes");
    const std::string& action = line.operands[1];
    DatabaseConnection database = openChainDatabase(line.operands[0]);
    if (action == "migrate") return migrate(database);
    if (action == "ranking") return report(database, line, chainRankingReport);
    if (action == "classrooms") return report(database, line, chainClassroomsReport);
    if (action == "mistakes") return report(database, line, chainMistakesReport);
    throw UsageError("unknown chain action \"" + action + "\"");
}

}  // namespace gaisan
