// A classroom's sync to the chain database. It runs in four parts, each sent in transactions that
// carry the classroom's position with them: the roster, the change history's new entries, the
// results file's records, the answers files' new blocks.
//
// The records: the chain keeps how many leading records of the file it holds and the FNV-1a hash
// of their bytes. While the file only grows, those records hash the same, and the records after
// them are the new ones, sent in pieces, each with the position that follows it. A teacher's
// delete or put-back inside them (or a file put back from a copy) changes the hash: the whole
// file is then compared with the chain's runs in one transaction, and the chain made to hold
// exactly the file's runs. The change history's entries are applied as well, in their order,
// and kept in gaisan.changes, so that the chain shows what a teacher did and when.

#include "stores/chain/ChainSync.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "base/FilePlaces.h"
#include "platform/Checksum.h"
#include "platform/ClosesOnExit.h"
#include "platform/Utf8.h"
#include "stores/chain/ChainSchema.h"
#include "stores/results/AnswersFile.h"
#include "stores/results/ChangeHistory.h"
#include "stores/results/RecordReader.h"
#include "stores/results/ResultsFile.h"
#include "stores/roster/Roster.h"

namespace gaisan {
namespace {

/// Records, blocks and history entries sent in one transaction: enough that a large first sync
/// takes few, few enough that a killed sync loses little and memory stays small.
constexpr std::size_t kRecordsPerTransaction = 50000;
constexpr std::size_t kBlocksPerTransaction = 20000;
constexpr std::size_t kEntriesPerTransaction = 1000;
/// The most refusals a sync names; the others are counted.
constexpr std::size_t kMostRefusalsNamed = 100;
/// COPY data is sent whenever this much has gathered.
constexpr std::size_t kCopyPiece = 8 << 20;

using SyncStep = Expected<void, ChainSyncFailure>;

ChainSyncFailure databaseFailure(const DatabaseFailure& failure) {
    return {failure.unreachable ? ChainSyncFailure::Cause::DatabaseUnreachable
                                : ChainSyncFailure::Cause::DatabaseRefused,
            "the chain database: " + failure.problem};
}

ChainSyncFailure fileFailure(const Failure& failure) {
    return {ChainSyncFailure::Cause::ClassroomFile, failure.text()};
}

std::string bitsText(double value) { return std::to_string(std::bit_cast<std::int64_t>(value)); }

std::string hashText(std::uint64_t hash) {
    return std::to_string(std::bit_cast<std::int64_t>(hash));
}

std::uint64_t hashOf(std::string_view text) {
    return std::bit_cast<std::uint64_t>(std::stoll(std::string(text)));
}

/// A double as PostgreSQL reads it back to the same value.
std::string doubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

/// A text a database takes: well-formed UTF-8 without NUL characters.
std::string databaseText(std::string_view text) {
    std::string result = replacingMalformedUtf8(text);
    std::erase(result, '\0');
    return result;
}

/// The whole day serial of a record's date; nothing for a date that is none.
std::optional<int> dayOf(double date) {
    if (!std::isfinite(date) || date < -1e9 || date > 1e9) return std::nullopt;
    return static_cast<int>(std::floor(date));
}

/// A bytea value as a statement's parameter.
std::string byteaText(std::span<const std::byte> bytes) {
    std::string text;
    appendCopyBytes(text, bytes);
    return text.substr(1);  // COPY doubles the backslash; a parameter takes one
}

std::string arrayText(const std::vector<std::int64_t>& values) {
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) text += ',';
        text += std::to_string(values[i]);
    }
    return text + "}";
}

/// How far the classroom's sync has come.
struct Position {
    std::uint64_t records = 0;
    std::uint64_t recordsHash = kFnv1a64Start;
    std::uint64_t historyEntries = 0;
    std::uint64_t historyHash = 0;
};

/// The identity of a record's run as the parameters $2 to $5 of a statement, after the
/// classroom in $1.
std::vector<DatabaseValue> runKey(const std::string& classroom, const RecordBytes& bytes) {
    const ResultRecord record = decodeRecord(bytes);
    return {classroom, bitsText(record.RecordDate), bitsText(record.RecordClock),
            std::to_string(record.StudentIndex), std::to_string(record.LevelIndex)};
}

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

constexpr std::string_view kRunsStaging =
    "CREATE TEMP TABLE runs_in (record bigint, date_bits bigint, clock_bits bigint, "
    "student smallint, level smallint, run_date double precision, run_clock double precision, "
    "day integer, seconds integer, school text) ON COMMIT DROP";
constexpr std::string_view kRunsCopy = "COPY runs_in FROM STDIN";
constexpr std::string_view kRunColumns =
    "classroom, date_bits, clock_bits, student, level, run_date, run_clock, day, seconds, school";

/// Copies the figures of the answers `a` to the run `r` they belong to: the statement's FROM and
/// WHERE name both.
constexpr std::string_view kFiguresFromAnswers =
    "UPDATE gaisan.runs r SET (answers, right_answers, wrong_boxes, kind_boxes, kind_answers, "
    "type_answers, type_tenths) = (a.answers, a.right_answers, a.wrong_boxes, a.kind_boxes, "
    "a.kind_answers, a.type_answers, a.type_tenths) ";
constexpr std::string_view kSameRunAsAnswers =
    " r.classroom = a.classroom AND r.date_bits = a.date_bits AND r.clock_bits = a.clock_bits "
    "AND r.student = a.student AND r.level = a.level AND r.answers IS NULL";

class ClassroomSync {
public:
    ClassroomSync(DatabaseConnection& database, RecordFile& file, const ChainSyncSources& sources)
        : m_database(database), m_file(file), m_sources(sources) {}

    Expected<ChainSyncReport, ChainSyncFailure> sync() {
        for (const auto& part :
             {&ClassroomSync::enter, &ClassroomSync::sendRoster, &ClassroomSync::applyHistory,
              &ClassroomSync::sendRecords, &ClassroomSync::sendAnswers}) {
            if (SyncStep done = (this->*part)(); !done) return Unexpected(std::move(done).error());
        }
        if (m_unnamedRefusals > 0) {
            m_report.refused.push_back("and " + std::to_string(m_unnamedRefusals) +
                                       " more, not named here");
        }
        return m_report;
    }

private:
    /// Runs `sql` with the classroom as $1 and `more` after it.
    DatabaseExpected<DatabaseRows> withClassroom(std::string_view sql,
                                                 std::vector<DatabaseValue> more = {}) {
        more.insert(more.begin(), m_sources.classroom);
        return m_database.run(sql, more);
    }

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
    SyncStep enter() {
        if (SyncStep locked =
                checked(withClassroom("SELECT pg_advisory_lock(hashtextextended($1, 29))"));
            !locked)
            return locked;
        const auto known = withClassroom("SELECT 1 FROM gaisan.classrooms WHERE name = $1");
        if (!known) return Unexpected(databaseFailure(known.error()));
        if (known->rows() == 0) {
            const auto added = withClassroom(
                "INSERT INTO gaisan.classrooms (name) VALUES ($1) ON CONFLICT DO NOTHING");
            if (!added) {
                return Unexpected(ChainSyncFailure{
                    ChainSyncFailure::Cause::DatabaseRefused,
                    "the chain database: the classroom \"" + m_sources.classroom +
                        "\" is not one this role may sync: gaisan.classrooms names the role "
                        "that writes each classroom (" +
                        added.error().problem + ")"});
            }
        }
        const auto position = withClassroom(
            "SELECT records, records_hash, history_entries, history_hash "
            "FROM gaisan.sync_positions WHERE classroom = $1");
        if (!position) return Unexpected(databaseFailure(position.error()));
        if (position->rows() == 1) {
            m_position = {
                static_cast<std::uint64_t>(position->number(0, 0)), hashOf(position->text(0, 1)),
                static_cast<std::uint64_t>(position->number(0, 2)), hashOf(position->text(0, 3))};
        }
        return {};
    }

    SyncStep savePosition() {
        return checked(withClassroom(
            "INSERT INTO gaisan.sync_positions (classroom, records, records_hash, "
            "history_entries, history_hash) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (classroom) DO UPDATE SET records = EXCLUDED.records, "
            "records_hash = EXCLUDED.records_hash, history_entries = EXCLUDED.history_entries, "
            "history_hash = EXCLUDED.history_hash, synced_at = now()",
            {std::to_string(m_position.records), hashText(m_position.recordsHash),
             std::to_string(m_position.historyEntries), hashText(m_position.historyHash)}));
    }

    /// The roster's names and grades, whether the name list shows each, and which is the
    /// teacher; a child who left stays, with the name last sent.
    SyncStep sendRoster() {
        const RosterTables& roster = m_sources.roster;
        std::vector<bool> listed(kStudentSlots, false);
        for (int position = 1; position <= roster.RosterListCount; ++position)
            listed.at(static_cast<std::size_t>(roster.RosterList.at(position))) = true;
        std::string data;
        for (int s = 1; s <= kHighestStudent; ++s) {
            const std::string& name = roster.RosterNames.at(s);
            if (name.empty()) continue;
            const int grade = GradeNumber(roster.SchoolYear, roster.RosterYear.at(s));
            appendCopyText(data, databaseText(m_sources.classroom));
            data += '\t' + std::to_string(s) + '\t';
            appendCopyText(data, databaseText(trimSpaces(name)));
            data += '\t' + std::to_string(roster.RosterYear.at(s)) + '\t' + std::to_string(grade) +
                    '\t';
            appendCopyText(data, databaseText(gradeLabelOf(grade).value_or("")));
            data += listed.at(static_cast<std::size_t>(s)) ? "\tt" : "\tf";
            data += isTeacherName(name) ? "\tt\n" : "\tf\n";
        }
        return transaction([&]() -> SyncStep {
            if (SyncStep made = checked(m_database.runScript(
                    "CREATE TEMP TABLE students_in (LIKE gaisan.students) ON COMMIT DROP"));
                !made)
                return made;
            if (SyncStep copied = checked(m_database.copyIn("COPY students_in FROM STDIN", data));
                !copied)
                return copied;
            const auto sent = m_database.run(
                "INSERT INTO gaisan.students SELECT * FROM students_in "
                "ON CONFLICT (classroom, student) DO UPDATE SET name = EXCLUDED.name, "
                "roster_year = EXCLUDED.roster_year, grade = EXCLUDED.grade, "
                "grade_label = EXCLUDED.grade_label, listed = EXCLUDED.listed, "
                "teacher = EXCLUDED.teacher WHERE (students.name, students.roster_year, "
                "students.grade, students.grade_label, students.listed, students.teacher) IS "
                "DISTINCT FROM (EXCLUDED.name, EXCLUDED.roster_year, EXCLUDED.grade, "
                "EXCLUDED.grade_label, EXCLUDED.listed, EXCLUDED.teacher)");
            if (!sent) return Unexpected(databaseFailure(sent.error()));
            m_report.studentsSent = static_cast<std::uint64_t>(sent->affected());
            return {};
        });
    }

    /// The change history's entries after the last one applied, in their order. A history whose
    /// last applied entry is no longer the same (mended, or replaced) is applied again from its
    /// first entry, and the file compared whole.
    SyncStep applyHistory() {
        const std::filesystem::path history = historyFileOf(m_sources.resultsFile);
        std::error_code missing;
        if (!std::filesystem::exists(history, missing)) return {};
        bool rewritten = m_position.historyEntries > 0;
        std::vector<HistoryEntry> batch;
        std::optional<ChainSyncFailure> failed;
        const auto onEntry = [&](std::uint64_t number, const std::optional<HistoryEntry>& entry) {
            if (failed) return;
            if (number == m_position.historyEntries) {
                rewritten = !entry || fnv1a64(encodeHistoryEntry(*entry)) != m_position.historyHash;
                return;
            }
            if (rewritten) return;
            if (!entry) {
                refuse(history.string() + ": entry " + std::to_string(number) +
                       " is damaged and was not applied");
            }
            batch.push_back(entry.value_or(HistoryEntry{}));
            if (!entry) batch.back().recordNumber = 0;  // a placeholder that keeps the numbers
            if (batch.size() == kEntriesPerTransaction) {
                if (SyncStep sent = sendEntries(batch); !sent) failed = std::move(sent).error();
                batch.clear();
            }
        };
        const std::uint64_t first = std::max<std::uint64_t>(m_position.historyEntries, 1);
        if (auto read = readHistory(m_file, history, onEntry, first); !read)
            return Unexpected(fileFailure(read.error()));
        if (failed) return Unexpected(*failed);
        if (rewritten) return startHistoryAgain();
        return batch.empty() ? SyncStep{} : sendEntries(batch);
    }

    /// Forgets the changes applied from a history that is no longer the same, applies the new one
    /// from its start, and has the records compared whole.
    SyncStep startHistoryAgain() {
        if (SyncStep forgot = transaction([&]() -> SyncStep {
                if (auto gone = withClassroom("DELETE FROM gaisan.changes WHERE classroom = $1");
                    !gone)
                    return Unexpected(databaseFailure(gone.error()));
                m_position.historyEntries = 0;
                m_position.historyHash = 0;
                // A hash that no reading of these records gives, saved with the rest, so that
                // the file is compared whole even when this sync is killed before it gets there.
                m_position.recordsHash = ~m_position.recordsHash;
                return savePosition();
            });
            !forgot)
            return forgot;
        return applyHistory();
    }

    /// Applies `entries`, numbered on from the position, and moves the position past them.
    SyncStep sendEntries(const std::vector<HistoryEntry>& entries) {
        Position moved = m_position;
        return transaction([&]() -> SyncStep {
            for (const HistoryEntry& entry : entries) {
                ++moved.historyEntries;
                if (entry.recordNumber == 0) continue;  // damaged: nothing to apply
                if (SyncStep applied = applyEntry(moved.historyEntries, entry); !applied)
                    return applied;
                moved.historyHash = fnv1a64(encodeHistoryEntry(entry));
                ++m_report.changesApplied;
            }
            const Position before = std::exchange(m_position, moved);
            if (SyncStep saved = savePosition(); !saved) {
                m_position = before;
                return saved;
            }
            return {};
        });
    }

    SyncStep applyEntry(std::uint64_t number, const HistoryEntry& entry) {
        using Kind = HistoryEntry::Kind;
        const bool hasBefore = entry.kind != Kind::PutBack;
        const bool hasAfter = entry.kind != Kind::Delete;
        const char* kind = entry.kind == Kind::Delete      ? "delete"
                           : entry.kind == Kind::WriteBack ? "write-back"
                                                           : "put-back";
        const auto noted = withClassroom(
            "INSERT INTO gaisan.changes (classroom, entry, kind, changed_date, changed_clock, "
            "host, system_user_name, record_number, before, after, undoes) VALUES ($1, $2, $3, "
            "$4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT DO NOTHING",
            {std::to_string(number), kind, doubleText(entry.date), doubleText(entry.clock),
             databaseText(entry.host), databaseText(entry.user), std::to_string(entry.recordNumber),
             hasBefore ? DatabaseValue(byteaText(entry.before)) : std::nullopt,
             hasAfter ? DatabaseValue(byteaText(entry.after)) : std::nullopt,
             entry.undoes != 0 ? DatabaseValue(std::to_string(entry.undoes)) : std::nullopt});
        if (!noted) return Unexpected(databaseFailure(noted.error()));
        if (hasBefore) {
            const std::vector<DatabaseValue> key = runKey(m_sources.classroom, entry.before);
            const auto removed = m_database.run(
                "DELETE FROM gaisan.runs WHERE classroom = $1 AND date_bits = $2 AND "
                "clock_bits = $3 AND student = $4 AND level = $5",
                key);
            if (!removed) return Unexpected(databaseFailure(removed.error()));
        }
        if (hasAfter) {
            const ResultRecord record = decodeRecord(entry.after);
            std::vector<DatabaseValue> values = runKey(m_sources.classroom, entry.after);
            const std::optional<int> day = dayOf(record.RecordDate);
            values.insert(values.end(),
                          {doubleText(record.RecordDate), doubleText(record.RecordClock),
                           day ? DatabaseValue(std::to_string(*day)) : std::nullopt,
                           std::to_string(record.ResultSeconds), databaseText(record.SchoolCode)});
            const auto written = m_database.run(
                "INSERT INTO gaisan.runs (" + std::string(kRunColumns) +
                    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                    "ON CONFLICT (classroom, date_bits, clock_bits, student, level) DO UPDATE "
                    "SET seconds = EXCLUDED.seconds, school = EXCLUDED.school",
                values);
            if (!written) return Unexpected(databaseFailure(written.error()));
            const auto figures = m_database.run(
                std::string(kFiguresFromAnswers) +
                    "FROM gaisan.answers a WHERE a.classroom = $1 AND a.date_bits = $2 AND "
                    "a.clock_bits = $3 AND a.student = $4 AND a.level = $5 AND" +
                    std::string(kSameRunAsAnswers),
                runKey(m_sources.classroom, entry.after));
            if (!figures) return Unexpected(databaseFailure(figures.error()));
        }
        return {};
    }

    /// The records: those after the position when the file only grew since, else the whole file
    /// compared.
    SyncStep sendRecords() {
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
        m_position.records = number;
        m_position.recordsHash = hash;
        return transaction([&] { return savePosition(); });
    }

    /// Adds record `number` to the COPY data; a record no run of the program can have, told as
    /// refused instead.
    bool addRunLine(std::string& data, std::uint64_t number,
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

    /// The runs of `data` added to the chain, the position moved to `records` with their `hash`.
    SyncStep sendNewRuns(const std::string& data, std::uint64_t records, std::uint64_t hash) {
        return transaction([&]() -> SyncStep {
            if (SyncStep staged = stageRuns(data); !staged) return staged;
            if (SyncStep refused = refuseDuplicates(true); !refused) return refused;
            const auto sent =
                withClassroom("INSERT INTO gaisan.runs (" + std::string(kRunColumns) +
                              ") SELECT DISTINCT ON (date_bits, clock_bits, student, level) "
                              "$1, date_bits, clock_bits, student, level, run_date, "
                              "run_clock, day, seconds, school FROM runs_in ORDER BY "
                              "date_bits, clock_bits, student, level, record "
                              "ON CONFLICT DO NOTHING");
            if (!sent) return Unexpected(databaseFailure(sent.error()));
            // Answers sent before their run: a sync killed between the two, or a put-back.
            if (SyncStep figures = checked(withClassroom(
                    std::string(kFiguresFromAnswers) +
                    "FROM runs_in i JOIN gaisan.answers a ON a.classroom = $1 AND a.date_bits = "
                    "i.date_bits AND a.clock_bits = i.clock_bits AND a.student = i.student AND "
                    "a.level = i.level WHERE" +
                    std::string(kSameRunAsAnswers)));
                !figures)
                return figures;
            const Position before = m_position;
            m_position.records = records;
            m_position.recordsHash = hash;
            if (SyncStep saved = savePosition(); !saved) {
                m_position = before;
                return saved;
            }
            m_report.runsSent += static_cast<std::uint64_t>(sent->affected());
            return {};
        });
    }

    SyncStep stageRuns(const std::string& data) {
        if (SyncStep made = checked(m_database.runScript(kRunsStaging)); !made) return made;
        return checked(m_database.copyIn(kRunsCopy, data));
    }

    /// Names the records that are another record's run (the same date and clock, student and
    /// level), which the chain cannot hold twice: within the staged records, and, with
    /// `againstChain`, a run the chain holds with another time or school.
    SyncStep refuseDuplicates(bool againstChain) {
        std::string sql =
            "SELECT record, first FROM (SELECT record, min(record) OVER same AS first, "
            "row_number() OVER same AS nth FROM runs_in WINDOW same AS (PARTITION BY date_bits, "
            "clock_bits, student, level ORDER BY record)) repeated WHERE nth > 1";
        if (againstChain) {
            sql +=
                " UNION ALL SELECT i.record, 0 FROM runs_in i JOIN gaisan.runs r ON "
                "r.classroom = $1 AND r.date_bits = i.date_bits AND r.clock_bits = "
                "i.clock_bits AND r.student = i.student AND r.level = i.level WHERE "
                "(r.seconds, r.school) IS DISTINCT FROM (i.seconds, i.school)";
        }
        // The first of them named, and how many there are: a damaged file may repeat one run
        // a million times.
        sql = "SELECT record, first, count(*) OVER () FROM (" + sql +
              ") repeats ORDER BY 1 LIMIT " + std::to_string(kMostRefusalsNamed);
        const auto found = againstChain ? withClassroom(sql) : m_database.run(sql);
        if (!found) return Unexpected(databaseFailure(found.error()));
        if (found->rows() > 0)
            m_unnamedRefusals += static_cast<std::uint64_t>(found->number(0, 2) - found->rows());
        for (int row = 0; row < found->rows(); ++row) {
            const std::string first(found->text(row, 1));
            refuse(m_sources.resultsFile.string() + ": record " + std::string(found->text(row, 0)) +
                   (first == "0"
                        ? " has the date, clock, student and level of a run the chain holds "
                          "with another time: it was not sent"
                        : " is the same run as record " + first +
                              " (date, clock, student and level): it was not sent"));
        }
        return {};
    }

    /// Makes the chain hold exactly the file's runs, in one transaction: the file staged whole
    /// in pieces, the runs it no longer holds removed, its runs added or brought up to date.
    SyncStep compareWholeFile() {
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
            const auto sent = withClassroom(
                "INSERT INTO gaisan.runs (" + std::string(kRunColumns) +
                ") SELECT DISTINCT ON (date_bits, clock_bits, student, level) $1, date_bits, "
                "clock_bits, student, level, run_date, run_clock, day, seconds, school FROM "
                "runs_in "
                "ORDER BY date_bits, clock_bits, student, level, record "
                "ON CONFLICT (classroom, date_bits, clock_bits, student, level) DO UPDATE SET "
                "seconds = EXCLUDED.seconds, school = EXCLUDED.school WHERE (runs.seconds, "
                "runs.school) IS DISTINCT FROM (EXCLUDED.seconds, EXCLUDED.school)");
            if (!sent) return Unexpected(databaseFailure(sent.error()));
            if (SyncStep figures =
                    checked(withClassroom(std::string(kFiguresFromAnswers) +
                                          "FROM gaisan.answers a WHERE a.classroom = $1 AND" +
                                          std::string(kSameRunAsAnswers)));
                !figures)
                return figures;
            const Position before = m_position;
            m_position.records = number;
            m_position.recordsHash = hash;
            if (SyncStep saved = savePosition(); !saved) {
                m_position = before;
                return saved;
            }
            m_report.runsRemoved += static_cast<std::uint64_t>(removed->affected());
            m_report.runsSent += static_cast<std::uint64_t>(sent->affected());
            return {};
        });
    }

    /// An answers file's place in the chain: how much of it was read, and its first bytes.
    struct AnswersPosition {
        std::uint64_t bytes = 0;
        std::string head;
    };
    using AnswersKey = std::pair<int, int>;  ///< school year, student

    /// The new blocks of every answers file, in transactions of kBlocksPerTransaction blocks
    /// that also move on the positions of the files read whole by then.
    SyncStep sendAnswers() {
        const AnswersListing listing = answersFilesOf(m_sources.resultsFile);
        for (const UnreadableAnswersYear& year : listing.unreadableYears)
            refuse(year.problem.text() + ": its answers were not sent");
        std::map<AnswersKey, AnswersPosition> positions;
        if (SyncStep read = readAnswersPositions(positions); !read) return read;

        std::string data;
        std::size_t blocks = 0;
        std::vector<std::pair<AnswersKey, AnswersPosition>> done;
        std::optional<ChainSyncFailure> failed;
        const auto flush = [&]() -> SyncStep {
            if (blocks == 0 && done.empty()) return {};
            SyncStep sent = sendBlocks(data, done);
            data.clear();
            blocks = 0;
            done.clear();
            return sent;
        };
        for (const AnswersFileName& named : listing.files) {
            if (named.problem) {
                refuse(named.problem->text() + ": its answers were not sent");
                continue;
            }
            const AnswersKey key{named.year, named.student};
            std::error_code error;
            const std::uint64_t size = std::filesystem::file_size(named.path, error);
            const auto known = positions.find(key);
            if (error || (known != positions.end() && known->second.bytes == size)) continue;
            const Expected<std::string> head = headOf(named.path);
            if (!head) return Unexpected(fileFailure(head.error()));
            const bool goesOn = known != positions.end() && known->second.bytes <= size &&
                                head->starts_with(known->second.head);
            const auto onRun = [&](const RunBlock& block) {
                if (failed) return;
                appendAnswersLine(data, block);
                if (++blocks == kBlocksPerTransaction) {
                    if (SyncStep sent = flush(); !sent) failed = std::move(sent).error();
                }
            };
            const Expected<AnswersFileRead> read =
                readNewAnswers(m_file, named.path, goesOn ? known->second.bytes : 0, onRun);
            if (failed) return Unexpected(*failed);
            if (!read) {
                refuse(read.error().text() + ": its answers were not sent");
                continue;
            }
            done.push_back({key, {read->readTo, *head}});
        }
        return flush();
    }

    SyncStep readAnswersPositions(std::map<AnswersKey, AnswersPosition>& positions) {
        const auto rows = withClassroom(
            "SELECT year, student, bytes, encode(head, 'hex') FROM gaisan.answers_positions "
            "WHERE classroom = $1");
        if (!rows) return Unexpected(databaseFailure(rows.error()));
        for (int row = 0; row < rows->rows(); ++row) {
            positions[{static_cast<int>(rows->number(row, 0)),
                       static_cast<int>(rows->number(row, 1))}] = {
                static_cast<std::uint64_t>(rows->number(row, 2)), std::string(rows->text(row, 3))};
        }
        return {};
    }

    /// The first bytes of an answers file, in hex: a file written anew begins otherwise.
    Expected<std::string> headOf(const std::filesystem::path& path) {
        std::array<std::byte, kRunHeadSize> bytes{};
        ClosesOnExit closes(m_file);
        if (auto opened = m_file.openForReading(path); !opened) return Unexpected(opened.error());
        const Expected<std::size_t> read = m_file.readAt(0, bytes);
        if (!read) return Unexpected(read.error());
        std::string hex;
        appendCopyBytes(hex, std::span(bytes).first(*read));
        return hex.substr(3);  // without COPY's "\\x"
    }

    void appendAnswersLine(std::string& data, const RunBlock& block) {
        const RunIdentity& run = block.run();
        const AnswerFigures figures = m_sources.figuresOf(block);
        appendCopyText(data, databaseText(m_sources.classroom));
        data += '\t' + bitsText(run.date) + '\t' + bitsText(run.clock) + '\t' +
                std::to_string(run.student) + '\t' + std::to_string(run.level) + '\t';
        appendCopyBytes(data, block.bytes());
        data += '\t' + std::to_string(figures.answers) + '\t' +
                std::to_string(figures.rightAnswers) + '\t' + std::to_string(figures.wrongBoxes) +
                '\t' + arrayText(figures.kindBoxes) + '\t' + arrayText(figures.kindAnswers) + '\t' +
                arrayText(figures.typeAnswers) + '\t' + arrayText(figures.typeTenths) + '\n';
    }

    /// The blocks of `data` added to the chain, and the positions of the files in `done`.
    SyncStep sendBlocks(const std::string& data,
                        const std::vector<std::pair<AnswersKey, AnswersPosition>>& done) {
        std::string positions;
        for (const auto& [key, position] : done) {
            appendCopyText(positions, databaseText(m_sources.classroom));
            positions += '\t' + std::to_string(key.first) + '\t' + std::to_string(key.second) +
                         '\t' + std::to_string(position.bytes) + "\t\\\\x" + position.head + '\n';
        }
        return transaction([&]() -> SyncStep {
            if (SyncStep made = checked(m_database.runScript(
                    "CREATE TEMP TABLE answers_in (LIKE gaisan.answers) ON COMMIT DROP; "
                    "CREATE TEMP TABLE positions_in (LIKE gaisan.answers_positions) "
                    "ON COMMIT DROP"));
                !made)
                return made;
            if (SyncStep copied = checked(m_database.copyIn("COPY answers_in FROM STDIN", data));
                !copied)
                return copied;
            const auto sent = m_database.run(
                "INSERT INTO gaisan.answers SELECT DISTINCT ON (date_bits, clock_bits, student, "
                "level) * FROM answers_in ORDER BY date_bits, clock_bits, student, level "
                "ON CONFLICT DO NOTHING");
            if (!sent) return Unexpected(databaseFailure(sent.error()));
            if (SyncStep figures = checked(m_database.run(
                    std::string(kFiguresFromAnswers) +
                    "FROM answers_in i JOIN gaisan.answers a USING (classroom, date_bits, "
                    "clock_bits, student, level) WHERE" +
                    std::string(kSameRunAsAnswers)));
                !figures)
                return figures;
            if (SyncStep copied =
                    checked(m_database.copyIn("COPY positions_in FROM STDIN", positions));
                !copied)
                return copied;
            if (SyncStep moved = checked(m_database.run(
                    "INSERT INTO gaisan.answers_positions SELECT * FROM positions_in "
                    "ON CONFLICT (classroom, year, student) DO UPDATE SET bytes = EXCLUDED.bytes, "
                    "head = EXCLUDED.head"));
                !moved)
                return moved;
            m_report.answersSent += static_cast<std::uint64_t>(sent->affected());
            return {};
        });
    }

    /// Names what was not sent, the first kMostRefusalsNamed of it: the rest is counted, so
    /// that a file damaged throughout neither floods the terminal nor fills the memory.
    void refuse(std::string sentence) {
        if (m_report.refused.size() < kMostRefusalsNamed)
            m_report.refused.push_back(std::move(sentence));
        else
            ++m_unnamedRefusals;
    }

    DatabaseConnection& m_database;
    RecordFile& m_file;
    const ChainSyncSources& m_sources;
    Position m_position;
    ChainSyncReport m_report;
    std::uint64_t m_unnamedRefusals = 0;
};

}  // namespace

Expected<ChainSyncReport, ChainSyncFailure> syncClassroom(DatabaseConnection& database,
                                                          RecordFile& file,
                                                          const ChainSyncSources& sources) {
    return ClassroomSync(database, file, sources).sync();
}

}  // namespace gaisan
