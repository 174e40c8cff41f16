// A classroom's sync to the chain database. It runs in four parts, each sent in transactions that
// carry the classroom's position with them: the roster, the change history's new entries, the
// answers files' new blocks, the results file's records. The answers go first so that a run
// takes its answers' figures as it goes in; a run sent before its answers (which were written
// after the sync read them) gets them when they come.
//
// The records: the chain keeps how many leading records of the file it holds and the FNV-1a hash
// of their bytes. While the file only grows, those records hash the same, and the records after
// them are the new ones, sent in pieces, each with the position that follows it. A teacher's
// delete or put-back inside them (or a file put back from a copy) changes the hash: the whole
// file is then compared with the chain's runs in one transaction, and the chain made to hold
// exactly the file's runs. The change history's entries are applied as well, in their order,
// and kept in gaisan.changes, so that the chain shows what a teacher did and when.

#include "stores/chain/ClassroomSync.h"

#include "platform/Utf8.h"
#include "stores/chain/ChainValues.h"
#include "stores/roster/Roster.h"

namespace gaisan {

ChainSyncFailure databaseFailure(const DatabaseFailure& failure) {
    return {failure.unreachable ? ChainSyncFailure::Cause::DatabaseUnreachable
                                : ChainSyncFailure::Cause::DatabaseRefused,
            "the chain database: " + failure.problem};
}

ChainSyncFailure fileFailure(const Failure& failure) {
    return {ChainSyncFailure::Cause::ClassroomFile, failure.text()};
}

Expected<ChainSyncReport, ChainSyncFailure> ClassroomSync::sync() {
    for (const auto& part :
         {&ClassroomSync::enter, &ClassroomSync::sendRoster, &ClassroomSync::applyHistory,
          &ClassroomSync::sendAnswers, &ClassroomSync::sendRecords}) {
        if (SyncStep done = (this->*part)(); !done) return Unexpected(std::move(done).error());
    }
    if (m_unnamedRefusals > 0) {
        m_report.refused.push_back("and " + std::to_string(m_unnamedRefusals) +
                                   " more, not named here");
    }
    return m_report;
}

DatabaseExpected<DatabaseRows> ClassroomSync::withClassroom(std::string_view sql,
                                                            std::vector<DatabaseValue> more) {
    more.insert(more.begin(), m_sources.classroom);
    return m_database.run(sql, more);
}

SyncStep ClassroomSync::enter() {
    if (SyncStep locked =
            checked(withClassroom("SELECT pg_advisory_lock(hashtextextended($1, 29))"));
        !locked)
        return locked;
    // A sync's statements are many and each is quick: compiling them would cost more than it
    // saves.
    if (SyncStep plain = checked(m_database.runScript("SET jit = off")); !plain) return plain;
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

SyncStep ClassroomSync::savePosition() {
    return checked(withClassroom(
        "INSERT INTO gaisan.sync_positions (classroom, records, records_hash, "
        "history_entries, history_hash) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (classroom) DO UPDATE SET records = EXCLUDED.records, "
        "records_hash = EXCLUDED.records_hash, history_entries = EXCLUDED.history_entries, "
        "history_hash = EXCLUDED.history_hash, synced_at = now()",
        {std::to_string(m_position.records), hashText(m_position.recordsHash),
         std::to_string(m_position.historyEntries), hashText(m_position.historyHash)}));
}

SyncStep ClassroomSync::saveRecordsPosition(std::uint64_t records, std::uint64_t hash) {
    m_position.records = records;
    m_position.recordsHash = hash;
    return savePosition();
}

SyncStep ClassroomSync::sendRoster() {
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
        data +=
            '\t' + std::to_string(roster.RosterYear.at(s)) + '\t' + std::to_string(grade) + '\t';
        appendCopyText(data, databaseText(gradeLabelOf(grade).value_or("")));
        data += listed.at(static_cast<std::size_t>(s)) ? "\tt" : "\tf";
        data += isTeacherName(name) ? "\tt\n" : "\tf\n";
    }
    return transaction([&]() -> SyncStep {
        if (SyncStep copied = stage("students_in", "gaisan.students", data); !copied) return copied;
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

SyncStep ClassroomSync::stage(std::string_view table, std::string_view like,
                              const std::string& data) {
    if (SyncStep made =
            checked(m_database.runScript("CREATE TEMP TABLE " + std::string(table) + " (LIKE " +
                                         std::string(like) + ") ON COMMIT DROP"));
        !made)
        return made;
    return checked(m_database.copyIn("COPY " + std::string(table) + " FROM STDIN", data));
}

void ClassroomSync::refuse(std::string sentence) {
    if (m_report.refused.size() < kMostRefusalsNamed)
        m_report.refused.push_back(std::move(sentence));
    else
        ++m_unnamedRefusals;
}

Expected<ChainSyncReport, ChainSyncFailure> syncClassroom(DatabaseConnection& database,
                                                          RecordFile& file,
                                                          const ChainSyncSources& sources) {
    return ClassroomSync(database, file, sources).sync();
}

}  // namespace gaisan
