#include "stores/chain/ClassroomSync.h"

#include "stores/chain/ChainValues.h"
#include "stores/results/RecordReader.h"
#include "stores/results/ResultsFile.h"

namespace gaisan {
namespace {

/// Records sent in one transaction: enough that a large first sync takes few, few enough that a
/// killed sync loses little and memory stays small.
constexpr std::size_t kRecordsPerTransaction = 50000;
/// COPY data is sent whenever this much has gathered.
constexpr std::size_t kCopyPiece = 8 << 20;

/// One record as a line of the runs' COPY data, after its record number.
void appendRunLine(std::string& data, std::uint64_t number, const ResultRecord& record) {
    data += std::to_string(number) + '\t' + bitsText(record.RecordDate) + '\t' +
            bitsText(record.RecordClock) + '\t' + std::to_string(record.StudentIndex) + '\t' +
            std::to_string(record.LevelIndex) + '\t' + doubleText(record.RecordDate) + '\t' +
            doubleText(record.RecordClock) + '\t';
    const std::optional<int> day = dayOf(record.RecordDate);
    data += day ? std::to_string(*day) : "\\N";
    data += '\t' + std::to_string(record.ResultSeconds) + '\t';
    appendCopyText(data, databaseText(record.SchoolCode));
    data += '\n';
}

/// The statement that adds the staged runs to the chain, the first of records that repeat a run,
/// each with its answers' figures when the chain has its answers: they are sent before the runs,
/// so that a run takes them as it goes in instead of being written a second time for them.
/// `onConflict` says what a run the chain holds already gets.
std::string insertStagedRuns(std::string_view onConflict) {
    return "INSERT INTO gaisan.runs (" + std::string(kRunColumns) + ", " +
           std::string(kFigureColumns) +
           ") SELECT DISTINCT ON (i.date_bits, i.clock_bits, i.student, i.level) $1, "
           "i.date_bits, i.clock_bits, i.student, i.level, i.run_date, i.run_clock, i.day, "
           "i.seconds, i.school, a.answers, a.right_answers, a.wrong_boxes, a.kind_boxes, "
           "a.kind_answers, a.type_answers, a.type_tenths FROM runs_in i LEFT JOIN LATERAL "
           "(SELECT * FROM gaisan.answers a WHERE a.classroom = $1 AND a.date_bits = "
           "i.date_bits AND a.clock_bits = i.clock_bits AND a.student = i.student AND a.level "
           "= i.level) a ON true ORDER BY i.date_bits, i.clock_bits, i.student, i.level, "
           "i.record ON CONFLICT " +
           std::string(onConflict);
}

constexpr std::string_view kRunsStaging =
    "CREATE TEMP TABLE runs_in (record bigint, date_bits bigint, clock_bits bigint, "
    "student smallint, level smallint, run_date double precision, run_clock double precision, "
    "day integer, seconds integer, school text) ON COMMIT DROP";
constexpr std::string_view kRunsCopy = "COPY runs_in FROM STDIN";

}  // namespace

SyncStep ClassroomSync::sendRecords() {
    std::uint64_t hash = kFnv1a64Start;
    std::uint64_t number = 0;
    bool sameStart = m_position.records == 0 && m_position.recordsHash == kFnv1a64Start;
    bool compareWhole = false;
    std::string data;
    std::size_t pending = 0;
    std::optional<ChainSyncFailure> failed;
    const auto flush = [&]() {
        if (pending == 0) return;
        if (SyncStep sent = sendNewRuns(data, number, hash); !sent)
            failed = std::move(sent).error();
        data.clear();
        pending = 0;
    };
    const auto onBlock = [&](const RecordBlock& block) {
        for (std::size_t i = 0; i < block.count(); ++i) {
            ++number;
            hash = fnv1a64(block.record(i), hash);
            if (number <= m_position.records) {
                if (number == m_position.records) sameStart = hash == m_position.recordsHash;
                continue;
            }
            if (!sameStart) {
                compareWhole = true;
                return false;
            }
            if (addRunLine(data, number, block.record(i))) ++pending;
            if (pending == kRecordsPerTransaction) flush();
            if (failed) return false;
        }
        return true;
    };
    const RecordReadPolicy policy{RecordSelection::all(), WhenMissing::IsEmpty, runOnce};
    if (auto read = readRecords(m_file, m_sources.resultsFile, policy, onBlock); !read)
        return Unexpected(fileFailure(read.error()));
    if (failed) return Unexpected(*failed);
    // A file shorter than the records sent, or one whose last sent record is gone, is no
    // longer the one they came from.
    if (compareWhole || !sameStart || number < m_position.records) return compareWholeFile();
    flush();
    if (failed) return Unexpected(*failed);
    if (number == m_position.records) return {};
    return transaction([&] { return saveRecordsPosition(number, hash); });
}

bool ClassroomSync::addRunLine(std::string& data, std::uint64_t number,
                               std::span<const std::byte, ResultRecord::kSize> bytes) {
    const ResultRecord record = decodeRecord(bytes);
    if (const std::optional<std::string> problem =
            ResultsFile::displayProblemOf(runFieldsOf(record))) {
        refuse(m_sources.resultsFile.string() + ": record " + std::to_string(number) + ": " +
               *problem);
        return false;
    }
    appendRunLine(data, number, record);
    return true;
}

SyncStep ClassroomSync::sendNewRuns(const std::string& data, std::uint64_t records,
                                    std::uint64_t hash) {
    return transaction([&]() -> SyncStep {
        if (SyncStep staged = stageRuns(data); !staged) return staged;
        if (SyncStep refused = refuseDuplicates(true); !refused) return refused;
        const auto sent = withClassroom(insertStagedRuns("DO NOTHING"));
        if (!sent) return Unexpected(databaseFailure(sent.error()));
        if (SyncStep saved = saveRecordsPosition(records, hash); !saved) return saved;
        m_report.runsSent += static_cast<std::uint64_t>(sent->affected());
        return {};
    });
}

SyncStep ClassroomSync::stageRuns(const std::string& data) {
    if (SyncStep made = checked(m_database.runScript(kRunsStaging)); !made) return made;
    return checked(m_database.copyIn(kRunsCopy, data));
}

SyncStep ClassroomSync::refuseDuplicates(bool againstChain) {
    std::string sql =
        "SELECT record, first FROM (SELECT record, min(record) OVER same AS first, "
        "row_number() OVER same AS nth FROM runs_in WINDOW same AS (PARTITION BY date_bits, "
        "clock_bits, student, level ORDER BY record)) repeated WHERE nth > 1";
    if (againstChain) {
        sql +=
            " UNION ALL SELECT i.record, 0 FROM runs_in i CROSS JOIN LATERAL (SELECT seconds, "
            "school FROM gaisan.runs r WHERE r.classroom = $1 AND r.date_bits = i.date_bits AND "
            "r.clock_bits = i.clock_bits AND r.student = i.student AND r.level = i.level) r "
            "WHERE (r.seconds, r.school) IS DISTINCT FROM (i.seconds, i.school)";
    }
    // The first of them named, and how many there are: a damaged file may repeat one run
    // a million times.
    sql = "SELECT record, first, count(*) OVER () FROM (" + sql + ") repeats ORDER BY 1 LIMIT " +
          std::to_string(kMostRefusalsNamed);
    const auto found = againstChain ? withClassroom(sql) : m_database.run(sql);
    if (!found) return Unexpected(databaseFailure(found.error()));
    if (found->rows() > 0)
        m_unnamedRefusals += static_cast<std::uint64_t>(found->number(0, 2) - found->rows());
    for (int row = 0; row < found->rows(); ++row) {
        const std::string first(found->text(row, 1));
        refuse(m_sources.resultsFile.string() + ": record " + std::string(found->text(row, 0)) +
               (first == "0" ? " has the date, clock, student and level of a run the chain holds "
                               "with another time: it was not sent"
                             : " is the same run as record " + first +
                                   " (date, clock, student and level): it was not sent"));
    }
    return {};
}

SyncStep ClassroomSync::compareWholeFile() {
    m_report.wholeFileCompared = true;
    return transaction([&]() -> SyncStep {
        if (SyncStep made = checked(m_database.runScript(kRunsStaging)); !made) return made;
        std::string data;
        std::uint64_t number = 0;
        std::uint64_t hash = kFnv1a64Start;
        std::optional<ChainSyncFailure> failed;
        const auto onBlock = [&](const RecordBlock& block) {
            for (std::size_t i = 0; i < block.count(); ++i) {
                ++number;
                hash = fnv1a64(block.record(i), hash);
                addRunLine(data, number, block.record(i));
            }
            if (data.size() >= kCopyPiece) {
                if (SyncStep sent = checked(m_database.copyIn(kRunsCopy, data)); !sent) {
                    failed = std::move(sent).error();
                    return false;
                }
                data.clear();
            }
            return true;
        };
        const RecordReadPolicy policy{RecordSelection::all(), WhenMissing::IsEmpty, runOnce};
        if (auto read = readRecords(m_file, m_sources.resultsFile, policy, onBlock); !read)
            return Unexpected(fileFailure(read.error()));
        if (failed) return Unexpected(*failed);
        if (SyncStep sent = checked(m_database.copyIn(kRunsCopy, data)); !sent) return sent;
        if (SyncStep indexed = checked(m_database.runScript(
                "CREATE INDEX ON runs_in (date_bits, clock_bits, student, level); "
                "ANALYZE runs_in"));
            !indexed)
            return indexed;
        if (SyncStep refused = refuseDuplicates(false); !refused) return refused;
        const auto removed = withClassroom(
            "DELETE FROM gaisan.runs r WHERE r.classroom = $1 AND NOT EXISTS (SELECT 1 FROM "
            "runs_in i WHERE i.date_bits = r.date_bits AND i.clock_bits = r.clock_bits AND "
            "i.student = r.student AND i.level = r.level)");
        if (!removed) return Unexpected(databaseFailure(removed.error()));
        const auto sent = withClassroom(insertStagedRuns(
            "(classroom, date_bits, clock_bits, student, level) DO UPDATE SET seconds = "
            "EXCLUDED.seconds, school = EXCLUDED.school WHERE (runs.seconds, runs.school) IS "
            "DISTINCT FROM (EXCLUDED.seconds, EXCLUDED.school)"));
        if (!sent) return Unexpected(databaseFailure(sent.error()));
        if (SyncStep saved = saveRecordsPosition(number, hash); !saved) return saved;
        m_report.runsRemoved += static_cast<std::uint64_t>(removed->affected());
        m_report.runsSent += static_cast<std::uint64_t>(sent->affected());
        return {};
    });
}

}  // namespace gaisan
