#pragma once

// The sync of one classroom to the chain, a part in each of its files: ChainSync.cpp (the
// classroom, its roster and its position), ChainSyncHistory.cpp, ChainSyncRuns.cpp and
// ChainSyncAnswers.cpp.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Checksum.h"
#include "stores/chain/ChainSchema.h"
#include "stores/chain/ChainSync.h"
#include "stores/results/ChangeHistory.h"

namespace gaisan {

using SyncStep = Expected<void, ChainSyncFailure>;

/// The most refusals a sync names; the others are counted.
inline constexpr std::size_t kMostRefusalsNamed = 100;

/// A failure of the database, or of one of the classroom's files, as the sync's.
ChainSyncFailure databaseFailure(const DatabaseFailure& failure);
ChainSyncFailure fileFailure(const Failure& failure);

/// How far the classroom's sync has come.
struct SyncPosition {
    std::uint64_t records = 0;
    std::uint64_t recordsHash = kFnv1a64Start;
    std::uint64_t historyEntries = 0;
    std::uint64_t historyHash = 0;
};

/// The columns of gaisan.runs a record fills.
inline constexpr std::string_view kRunColumns =
    "classroom, date_bits, clock_bits, student, level, run_date, run_clock, day, seconds, school";

/// The columns of gaisan.runs that hold its answers' figures.
inline constexpr std::string_view kFigureColumns =
    "answers, right_answers, wrong_boxes, kind_boxes, kind_answers, type_answers, type_tenths";

class ClassroomSync {
public:
    ClassroomSync(DatabaseConnection& database, RecordFile& file, const ChainSyncSources& sources)
        : m_database(database), m_file(file), m_sources(sources) {}

    /// Sends the roster, the history, the answers and the records, in that order.
    Expected<ChainSyncReport, ChainSyncFailure> sync();

private:
    /// Runs `sql` with the classroom as $1 and `more` after it.
    DatabaseExpected<DatabaseRows> withClassroom(std::string_view sql,
                                                 std::vector<DatabaseValue> more = {});

    /// Runs `work` in a transaction, a failure of the database told as the sync's.
    template <class Work>
    SyncStep transaction(Work&& work) {
        std::optional<ChainSyncFailure> failed;
        const DatabaseExpected<void> done =
            inTransaction(m_database, [&]() -> DatabaseExpected<void> {
                SyncStep step = work();
                if (step) return {};
                failed = std::move(step).error();
                return Unexpected(DatabaseFailure{failed->problem, false, ""});
            });
        if (failed) return Unexpected(*failed);
        if (!done) return Unexpected(databaseFailure(done.error()));
        return {};
    }

    SyncStep checked(const DatabaseExpected<DatabaseRows>& done) {
        if (!done) return Unexpected(databaseFailure(done.error()));
        return {};
    }

    SyncStep checked(const DatabaseExpected<void>& done) {
        if (!done) return Unexpected(databaseFailure(done.error()));
        return {};
    }

    /// Waits for another sync of the classroom to end, makes the classroom known to the chain
    /// (the database's owner may; a classroom's role must be named its writer), and reads the
    /// position.
    SyncStep enter();

    /// Saves the position in the transaction under way, which thus moves it on with what it
    /// sends. A failure ends the sync, so the position held here need not be put back.
    SyncStep savePosition();
    /// The same with the leading `records` of the file, whose bytes hash to `hash`, sent.
    SyncStep saveRecordsPosition(std::uint64_t records, std::uint64_t hash);

    /// The roster's names and grades, whether the name list shows each, and which is the
    /// teacher; a child who left stays, with the name last sent.
    SyncStep sendRoster();

    /// The change history's entries after the last one applied, in their order. A history whose
    /// last applied entry is no longer the same (mended, or replaced) is applied again from its
    /// first entry, and the file compared whole.
    SyncStep applyHistory();

    /// Forgets the changes applied from a history that is no longer the same, applies the new one
    /// from its start, and has the records compared whole.
    SyncStep startHistoryAgain();

    /// Applies `entries`, numbered on from the position, and moves the position past them.
    SyncStep sendEntries(const std::vector<HistoryEntry>& entries);

    SyncStep applyEntry(std::uint64_t number, const HistoryEntry& entry);

    /// The records: those after the position when the file only grew since, else the whole file
    /// compared.
    SyncStep sendRecords();

    /// Adds record `number` to the COPY data; a record no run of the program can have, told as
    /// refused instead.
    bool addRunLine(std::string& data, std::uint64_t number,
                    std::span<const std::byte, ResultRecord::kSize> bytes);

    /// The runs of `data` added to the chain, the position moved to `records` with their `hash`.
    SyncStep sendNewRuns(const std::string& data, std::uint64_t records, std::uint64_t hash);

    SyncStep stageRuns(const std::string& data);

    /// Names the records that are another record's run (the same date and clock, student and
    /// level), which the chain cannot hold twice: within the staged records, and, with
    /// `againstChain`, a run the chain holds with another time or school.
    SyncStep refuseDuplicates(bool againstChain);

    /// Makes the chain hold exactly the file's runs, in one transaction: the file staged whole
    /// in pieces, the runs it no longer holds removed, its runs added or brought up to date.
    SyncStep compareWholeFile();

    /// An answers file's place in the chain: how much of it was read, and its first bytes.
    struct AnswersPosition {
        std::uint64_t bytes = 0;
        std::string head;
    };

    using AnswersKey = std::pair<int, int>;  ///< school year, student

    /// The new blocks of every answers file, in transactions of kBlocksPerTransaction blocks
    /// that also move on the positions of the files read whole by then.
    SyncStep sendAnswers();

    SyncStep readAnswersPositions(std::map<AnswersKey, AnswersPosition>& positions);

    /// The first bytes of an answers file, in hex: a file written anew begins otherwise.
    Expected<std::string> headOf(const std::filesystem::path& path);

    void appendAnswersLine(std::string& data, const RunBlock& block);

    /// The blocks of `data` added to the chain, and the positions of the files in `done`.
    SyncStep sendBlocks(const std::string& data,
                        const std::vector<std::pair<AnswersKey, AnswersPosition>>& done);

    /// Makes the temporary `table`, with the columns of `like`, for this transaction, and
    /// COPYs `data` into it.
    SyncStep stage(std::string_view table, std::string_view like, const std::string& data);

    /// Names what was not sent, the first kMostRefusalsNamed of it: the rest is counted, so
    /// that a file damaged throughout neither floods the terminal nor fills the memory.
    void refuse(std::string sentence);

    DatabaseConnection& m_database;
    RecordFile& m_file;
    const ChainSyncSources& m_sources;
    SyncPosition m_position;
    ChainSyncReport m_report;
    std::uint64_t m_unnamedRefusals = 0;
};

}  // namespace gaisan
