#include "stores/chain/ClassroomSync.h"

#include "base/FilePlaces.h"
#include "stores/chain/ChainValues.h"

namespace gaisan {
namespace {

/// History entries applied in one transaction.
constexpr std::size_t kEntriesPerTransaction = 1000;

/// The identity of a record's run as the parameters $2 to $5 of a statement, after the
/// classroom in $1.
std::vector<DatabaseValue> runKey(const std::string& classroom, const RecordBytes& bytes) {
    const ResultRecord record = decodeRecord(bytes);
    return {classroom, bitsText(record.RecordDate), bitsText(record.RecordClock),
            std::to_string(record.StudentIndex), std::to_string(record.LevelIndex)};
}

/// What tells the entry the position ends at: its hash, or 0 for a damaged one, so that a
/// history whose newest entry is damaged is not taken for one written anew at every sync.
std::uint64_t hashOfEntry(const std::optional<HistoryEntry>& entry) {
    return entry ? fnv1a64(encodeHistoryEntry(*entry)) : 0;
}

}  // namespace

SyncStep ClassroomSync::applyHistory() {
    const std::filesystem::path history = historyFileOf(m_sources.resultsFile);
    std::error_code missing;
    if (!std::filesystem::exists(history, missing)) return {};
    bool rewritten = m_position.historyEntries > 0;
    std::vector<HistoryEntry> batch;
    std::optional<ChainSyncFailure> failed;
    const auto onEntry = [&](std::uint64_t number, const std::optional<HistoryEntry>& entry) {
        if (failed) return;
        if (number == m_position.historyEntries) {
            rewritten = hashOfEntry(entry) != m_position.historyHash;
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

SyncStep ClassroomSync::startHistoryAgain() {
    if (SyncStep forgot = transaction([&]() -> SyncStep {
            if (auto gone = withClassroom("DELETE FROM gaisan.changes WHERE classroom = $1"); !gone)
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

SyncStep ClassroomSync::sendEntries(const std::vector<HistoryEntry>& entries) {
    SyncPosition moved = m_position;
    return transaction([&]() -> SyncStep {
        for (const HistoryEntry& entry : entries) {
            ++moved.historyEntries;
            if (entry.recordNumber == 0) {  // damaged: nothing to apply
                moved.historyHash = hashOfEntry(std::nullopt);
                continue;
            }
            if (SyncStep applied = applyEntry(moved.historyEntries, entry); !applied)
                return applied;
            moved.historyHash = hashOfEntry(entry);
            ++m_report.changesApplied;
        }
        m_position = moved;
        return savePosition();
    });
}

SyncStep ClassroomSync::applyEntry(std::uint64_t number, const HistoryEntry& entry) {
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
        // A run put back, or given back to a student it was taken from, finds its answers in
        // the chain already.
        const auto figures = m_database.run(
            "UPDATE gaisan.runs r SET (" + std::string(kFigureColumns) +
                ") = (a.answers, a.right_answers, a.wrong_boxes, a.kind_boxes, a.kind_answers, "
                "a.type_answers, a.type_tenths) FROM gaisan.answers a WHERE a.classroom = $1 AND "
                "a.date_bits = $2 AND a.clock_bits = $3 AND a.student = $4 AND a.level = $5 AND "
                "r.classroom = $1 AND r.date_bits = $2 AND r.clock_bits = $3 AND r.student = $4 "
                "AND r.level = $5 AND r.answers IS NULL",
            runKey(m_sources.classroom, entry.after));
        if (!figures) return Unexpected(databaseFailure(figures.error()));
    }
    return {};
}

}  // namespace gaisan
