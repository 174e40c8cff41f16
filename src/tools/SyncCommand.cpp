#include <iostream>

#include "platform/PosixRecordFile.h"
#include "rules/chain/AnswerFiguresOfRun.h"
#include "stores/chain/ChainSchema.h"
#include "stores/chain/ChainSync.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"

namespace gaisan {

/// Sends what is new in a classroom's data folder to the chain database. Exit status 0 when all
/// was sent, 1 when something was refused (each named on the error output, or the statement the
/// database refused), 2 when the database cannot be reached or has another schema, or a file of
/// the classroom cannot be read; the classroom's files are only read.
int syncCommand(const CommandLine& line) {
    const std::string& folder = onlyOperand(line, "DATA_FOLDER");
    const std::optional<std::string> dsn = line.option("to");
    const std::optional<std::string> classroom = line.option("classroom");
    if (!dsn) throw UsageError("sync needs --to DSN");
    if (!classroom || classroom->empty()) throw UsageError("sync needs --classroom NAME");

    const std::unique_ptr<AppState> state = loadDataFolderState(folder, SystemClock().now().date);
    DatabaseConnection database = openChainDatabase(*dsn);
    const DatabaseExpected<int> version = chainVersion(database);
    if (!version) throw Unusable("the chain database: " + version.error().problem);
    if (const std::optional<std::string> problem = chainVersionProblem(*version))
        throw Unusable(*problem);

    PosixRecordFile file;
    const ChainSyncSources sources{*classroom, state->locations.resultsFile(), state->roster,
                                   answerFiguresOf};
    const Expected<ChainSyncReport, ChainSyncFailure> report =
        syncClassroom(database, file, sources);
    if (!report) {
        std::cerr << "gaisan-records: " << report.error().problem << '\n';
        return report.error().cause == ChainSyncFailure::Cause::DatabaseRefused ? 1 : 2;
    }
    std::cout << "students\t" << report->studentsSent << '\n'
              << "changes\t" << report->changesApplied << '\n'
              << "runs\t" << report->runsSent << '\n'
              << "runs removed\t" << report->runsRemoved << '\n'
              << "answers\t" << report->answersSent << '\n';
    if (report->wholeFileCompared)
        std::cout << "compared\tthe whole results file, which had changed other than by appends\n";
    for (const std::string& refusal : report->refused) std::cerr << "refused: " << refusal << '\n';
    return report->refused.empty() ? 0 : 1;
}

}  // namespace gaisan
