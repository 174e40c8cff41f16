#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/RosterTables.h"
#include "platform/Postgres.h"
#include "platform/RecordFile.h"
#include "stores/results/RunAnswers.h"

namespace gaisan {

/// What the chain keeps of a run's answers besides the answers themselves: what the teacher's
/// mistake analysis counts of them, so that a report sums rows instead of judging answers again.
struct AnswerFigures {
    std::int64_t answers = 0;
    std::int64_t rightAnswers = 0;
    std::int64_t wrongBoxes = 0;
    std::vector<std::int64_t> kindBoxes;    ///< wrong boxes of each kind of mistake
    std::vector<std::int64_t> kindAnswers;  ///< answers with a wrong box of each kind
    std::vector<std::int64_t> typeAnswers;  ///< answers of problem types 1 to 3
    std::vector<std::int64_t> typeTenths;   ///< their tenths of a second
};

/// The figures of a run's answers; the mistake analysis knows how to count them.
using AnswerFiguresOf = std::function<AnswerFigures(const RunBlock& run)>;

/// What a classroom sends to the chain.
struct ChainSyncSources {
    std::string classroom;
    std::filesystem::path resultsFile;
    const RosterTables& roster;  ///< with its school year
    AnswerFiguresOf figuresOf;
};

/// What a sync sent, and what it refused.
struct ChainSyncReport {
    std::uint64_t runsSent = 0;        ///< runs added to the chain or changed in it
    std::uint64_t runsRemoved = 0;     ///< runs the chain held that the file no longer holds
    std::uint64_t answersSent = 0;     ///< runs' answers added
    std::uint64_t studentsSent = 0;    ///< roster entries added or changed
    std::uint64_t changesApplied = 0;  ///< entries of the change history applied
    bool wholeFileCompared = false;    ///< the file was compared with the chain record by record
    /// What was not sent, each naming the file and the record, entry or block and why.
    std::vector<std::string> refused;
};

/// Why a sync ended before it was done.
struct ChainSyncFailure {
    enum class Cause {
        DatabaseUnreachable,  ///< the server could not be reached, or went away part way
        DatabaseRefused,      ///< the server refused a statement (another classroom's rows...)
        ClassroomFile,        ///< one of the classroom's files could not be read
    };
    Cause cause = Cause::DatabaseRefused;
    std::string problem;
};

/// Sends what is new in a classroom since its last sync: the roster, the change history's new
/// entries applied in their order, the answers files' new blocks, and the runs appended since.
/// Each part is sent in transactions that also move the classroom's position on, so that a sync
/// killed at any moment leaves a position the next one goes on from without doubling anything; a
/// file changed other than by appends (a teacher's delete, a put-back) is compared with the chain
/// whole. Waits for another sync of the same classroom to end. Memory stays bounded: the files are
/// read and sent in pieces. Nothing local is written. A failure of the database ends the sync, the
/// transaction it was in rolled back, and so does a results file or change history that cannot
/// be read; an answers file that cannot be read is refused, naming it, and the rest sent.
Expected<ChainSyncReport, ChainSyncFailure> syncClassroom(DatabaseConnection& database,
                                                          RecordFile& file,
                                                          const ChainSyncSources& sources);

}  // namespace gaisan
