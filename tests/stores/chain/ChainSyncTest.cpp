#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "stores/results/ChangeHistory.h"
#include "support/ChainClassroom.h"
#include "support/ChainDatabase.h"
#include "support/RealDisk.h"

namespace gaisan {
namespace {

using testing::ChainClassroom;
using testing::ChainDatabase;
using testing::CommandRun;

/// The chain's runs of `classroom`, one line each as ChainClassroom::fileRuns writes them.
std::vector<std::string> chainRuns(const ChainDatabase& chain, const std::string& classroom) {
    DatabaseConnection database = chain.connection();
    const auto rows = database.run(
        "SELECT line FROM (SELECT date_bits || '|' || clock_bits || '|' || student || '|' || "
        "level || '|' || seconds AS line FROM gaisan.runs WHERE classroom = $1) runs "
        "ORDER BY line COLLATE \"C\"",
        {classroom});
    if (!rows) throw std::runtime_error(rows.error().problem);
    std::vector<std::string> runs;
    for (int row = 0; row < rows->rows(); ++row) runs.emplace_back(rows->text(row, 0));
    return runs;
}

/// Every row the chain holds, in one text, to compare two databases.
std::string everyRow(const ChainDatabase& chain) {
    return chain.value(
        "SELECT string_agg(line, E'\\n' ORDER BY line COLLATE \"C\") FROM ("
        "SELECT 'run ' || r::text AS line FROM gaisan.runs r UNION ALL "
        "SELECT 'answers ' || a::text FROM gaisan.answers a UNION ALL "
        "SELECT 'student ' || s::text FROM gaisan.students s UNION ALL "
        "SELECT 'change ' || (c.classroom, c.entry, c.kind, c.record_number)::text "
        "FROM gaisan.changes c UNION ALL "
        "SELECT 'at ' || (p.classroom, p.records, p.records_hash, p.history_entries)::text "
        "FROM gaisan.sync_positions p) lines");
}

/// The runs of the chain whose answers are there too, when each of them carries its answers'
/// figures, as the reports read them; else what is wrong.
std::string runsWithAnswers(const ChainDatabase& chain, const std::string& classroom) {
    const std::string joined = chain.value(
        "SELECT count(*) FROM gaisan.runs r JOIN gaisan.answers a USING (classroom, date_bits, "
        "clock_bits, student, level) WHERE classroom = '" +
        classroom +
        "' AND (r.answers, r.right_answers, r.kind_boxes, r.type_tenths) = "
        "(a.answers, a.right_answers, a.kind_boxes, a.type_tenths)");
    const std::string figured =
        chain.value("SELECT count(*) FROM gaisan.runs WHERE answers IS NOT NULL AND classroom = '" +
                    classroom + "'");
    return joined == figured ? joined : joined + " with answers, " + figured + " with figures";
}

void expectSent(const CommandRun& run, const std::string& line) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
}

TEST(ChainSync, SendsTheRunsAnswersAndRosterOnceAndASecondSyncChangesNothing) {
    ChainDatabase chain;
    ChainClassroom shibuya("渋谷");
    shibuya.addRuns(120);

    const CommandRun first = shibuya.sync(chain.dsn());
    expectSent(first, "runs\t120");
    expectSent(first, "answers\t120");
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());
    EXPECT_EQ(runsWithAnswers(chain, "渋谷"), "120");
    EXPECT_NE(chain.value("SELECT count(*) FROM gaisan.students"), "0");
    // The figures of a run's answers are the analysis': every third answer a rounding down.
    EXPECT_EQ(chain.value("SELECT DISTINCT (answers, right_answers, wrong_boxes) FROM "
                          "gaisan.answers"),
              "(11,7,4)");

    const std::string rows = everyRow(chain);
    const CommandRun second = shibuya.sync(chain.dsn());
    expectSent(second, "runs\t0");
    expectSent(second, "answers\t0");
    expectSent(second, "students\t0");
    EXPECT_EQ(everyRow(chain), rows);

    shibuya.addRuns(30);
    expectSent(shibuya.sync(chain.dsn()), "runs\t30");
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());
    EXPECT_EQ(runsWithAnswers(chain, "渋谷"), "150");
}

TEST(ChainSync, ADeleteAWriteBackAndTheirUndoReachTheChainInTheirOrder) {
    ChainDatabase chain;
    ChainClassroom shibuya("渋谷");
    shibuya.addRuns(20);
    expectSent(shibuya.sync(chain.dsn()), "runs\t20");
    const std::string file = shibuya.resultsFile().string();

    ASSERT_EQ(shibuya.records({"delete", file, "5"}).status, 0);
    ASSERT_EQ(shibuya.records({"set", file, "3", "--seconds", "33", "--student", "29"}).status, 0);
    shibuya.addRuns(2);
    const CommandRun changed = shibuya.sync(chain.dsn());
    expectSent(changed, "changes\t2");
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());
    EXPECT_EQ(chain.value("SELECT string_agg(kind, ',' ORDER BY entry) FROM gaisan.changes"),
              "delete,write-back");
    // The run moved to student 29 took its answers with it.
    EXPECT_EQ(runsWithAnswers(chain, "渋谷"), "21");

    ASSERT_EQ(shibuya.records({"undo", file, "1"}).status, 0);  // the delete put back
    ASSERT_EQ(shibuya.records({"undo", file, "2"}).status, 0);  // the write-back taken back
    const CommandRun undone = shibuya.sync(chain.dsn());
    expectSent(undone, "changes\t2");
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());
    EXPECT_EQ(chain.value("SELECT count(*) FROM gaisan.changes WHERE undoes IS NOT NULL"), "2");
    EXPECT_EQ(runsWithAnswers(chain, "渋谷"), "22");
}

TEST(ChainSync, RecordsTheChainCannotHoldAreRefusedByNumberAndTheRestSent) {
    ChainDatabase chain;
    ChainClassroom shibuya("渋谷");
    shibuya.addRuns(3);
    {
        // Record 4 repeats record 2's run; record 5 names a student no roster can have.
        std::ifstream in(shibuya.resultsFile(), std::ios::binary);
        RecordBytes second{};
        in.seekg(ResultRecord::kSize);
        in.read(reinterpret_cast<char*>(second.data()), second.size());
        std::ofstream out(shibuya.resultsFile(), std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(second.data()), second.size());
        ResultRecord stray = decodeRecord(second);
        stray.StudentIndex = 9000;
        const RecordBytes strayBytes = encodeRecord(stray);
        out.write(reinterpret_cast<const char*>(strayBytes.data()), strayBytes.size());
    }
    const CommandRun run = shibuya.sync(chain.dsn());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("record 4 is the same run as record 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("record 5"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("runs\t3\n"), std::string::npos) << run.out;
    // Refused once: the position moved past them.
    EXPECT_EQ(shibuya.sync(chain.dsn()).status, 0);
}

TEST(ChainSync, ADamagedHistoryEntryIsNamedOnceAndTheEntriesAroundItApplied) {
    ChainDatabase chain;
    ChainClassroom shibuya("渋谷");
    shibuya.addRuns(10);
    const std::string file = shibuya.resultsFile().string();
    ASSERT_EQ(shibuya.records({"delete", file, "2"}).status, 0);
    {
        // 256 bytes that are no entry, as a crash on a share leaves them.
        std::ofstream history(historyFileOf(shibuya.resultsFile()),
                              std::ios::binary | std::ios::app);
        history << std::string(HistoryEntry::kSize, '\xFF');
    }
    const CommandRun first = shibuya.sync(chain.dsn());
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find("entry 2 is damaged"), std::string::npos) << first.err;
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());

    // The damaged entry is the newest: the next sync knows it for the one it stopped at.
    const CommandRun second = shibuya.sync(chain.dsn());
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out.find("compared"), std::string::npos) << second.out;
    expectSent(second, "changes\t0");
}

/// Kill moments spread over a clean sync's length: the first a third of the way, when a sync
/// that started afresh is surely still at work, then anywhere in the first four fifths.
std::vector<std::chrono::milliseconds> killMoments(std::chrono::milliseconds length, int count) {
    std::mt19937 random(29);
    std::vector<std::chrono::milliseconds> moments{length / 3};
    std::uniform_int_distribution<long> within(0, length.count() * 4 / 5);
    while (static_cast<int>(moments.size()) < count) moments.emplace_back(within(random));
    return moments;
}

TEST(ChainSync, ASyncKilledAtAnyMomentIsFinishedByTheNextWithoutDoublingAnything) {
    ChainClassroom shibuya("渋谷");
    shibuya.addRuns(60000);
    ChainDatabase clean;
    const auto started = std::chrono::steady_clock::now();
    expectSent(shibuya.sync(clean.dsn()), "runs\t60000");
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);

    ChainDatabase killed;
    testing::TempFolder output;
    int killedPartWay = 0;
    for (const std::chrono::milliseconds moment : killMoments(length, 6)) {
        const pid_t sync = shibuya.startSync(killed.dsn(), output.path());
        std::this_thread::sleep_for(moment);
        kill(sync, SIGKILL);
        if (testing::finishRecords(sync, output.path()).status == -SIGKILL) ++killedPartWay;
    }
    EXPECT_GT(killedPartWay, 0);
    const CommandRun last = shibuya.sync(killed.dsn());
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(everyRow(killed), everyRow(clean));
    EXPECT_EQ(killed.value("SELECT count(*) FROM gaisan.runs"), "60000");
}

TEST(ChainSync, TwoClassroomsSyncAtOnceIntoOneChain) {
    ChainDatabase chain;
    ChainClassroom shibuya("渋谷"), shinjuku("新宿");
    shibuya.addRuns(3000);
    shinjuku.addRuns(2000, {2026, 10, 5});
    testing::TempFolder one, two;
    const pid_t first = shibuya.startSync(chain.dsn(), one.path());
    const pid_t second = shinjuku.startSync(chain.dsn(), two.path());
    expectSent(testing::finishRecords(first, one.path()), "runs\t3000");
    expectSent(testing::finishRecords(second, two.path()), "runs\t2000");
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());
    EXPECT_EQ(chainRuns(chain, "新宿"), shinjuku.fileRuns());

    // Two syncs of one classroom at once: the second waits for the first and finds nothing new.
    shibuya.addRuns(500);
    const pid_t again = shibuya.startSync(chain.dsn(), one.path());
    const CommandRun alongside = shibuya.sync(chain.dsn());
    const CommandRun waited = testing::finishRecords(again, one.path());
    EXPECT_EQ(alongside.status, 0);
    EXPECT_EQ(waited.status, 0);
    EXPECT_EQ(chainRuns(chain, "渋谷"), shibuya.fileRuns());
}

/// A chain on a server of the test's own, which the test stops and starts again.
class OwnServer {
public:
    OwnServer() {
        control("start");
        auto server = DatabaseConnection::open(dsn("postgres"));
        if (!server || !server->runScript("CREATE DATABASE chain"))
            throw std::runtime_error("no database on the test's own server");
    }
    ~OwnServer() { (void)std::system(command("stop").c_str()); }
    void control(const std::string& action) {
        if (std::system(command(action).c_str()) != 0) throw std::runtime_error(command(action));
    }
    std::string dsn(const std::string& database = "chain") const {
        return "host=" + m_folder.path().string() + " user=postgres dbname=" + database;
    }

private:
    std::string command(const std::string& action) const {
        return std::string(GAISAN_POSTGRES_SCRIPT) + ' ' + action + ' ' + m_folder.path().string();
    }
    testing::TempFolder m_folder{testing::realDiskFolder()};
};

TEST(ChainSync, ADatabaseStoppedMidSyncEndsItWithStatusTwoAndTheNextSyncCompletes) {
    ChainClassroom shibuya("渋谷");
    shibuya.addRuns(60000);
    const std::string files = testing::fileText(shibuya.resultsFile());
    OwnServer server;
    ASSERT_EQ(shibuya.records({"chain", server.dsn(), "migrate"}).status, 0);

    testing::TempFolder output;
    const pid_t sync = shibuya.startSync(server.dsn(), output.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server.control("stop");
    const CommandRun stopped = testing::finishRecords(sync, output.path());
    EXPECT_EQ(stopped.status, 2) << stopped.out << stopped.err;
    EXPECT_EQ(shibuya.sync(server.dsn()).status, 2);  // nothing to reach at all
    EXPECT_EQ(testing::fileText(shibuya.resultsFile()), files);

    server.control("resume");
    const CommandRun resumed = shibuya.sync(server.dsn());
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    auto database = DatabaseConnection::open(server.dsn());
    ASSERT_TRUE(database);
    EXPECT_EQ(std::string(database->run("SELECT count(*) FROM gaisan.runs")->text(0, 0)), "60000");
    EXPECT_EQ(std::string(database->run("SELECT count(*) FROM gaisan.answers")->text(0, 0)),
              "60000");
}

TEST(ChainSync, AClassroomsRoleReachesOnlyItsOwnRowsAndTheReportRoleOnlyReads) {
    ChainDatabase chain;
    // Roles belong to the whole server: names of this test's own.
    const std::string suffix = chain.name();
    const std::string shibuyaRole = "shibuya_" + suffix, shinjukuRole = "shinjuku_" + suffix,
                      reportRole = "report_" + suffix;
    DatabaseConnection owner = chain.connection();
    ASSERT_TRUE(owner.runScript(
        "CREATE ROLE " + shibuyaRole + " LOGIN IN ROLE gaisan_classroom; CREATE ROLE " +
        shinjukuRole + " LOGIN IN ROLE gaisan_classroom; CREATE ROLE " + reportRole +
        " LOGIN IN ROLE gaisan_report; INSERT INTO gaisan.classrooms VALUES ('渋谷', '" +
        shibuyaRole + "'), ('新宿', '" + shinjukuRole + "')"));

    ChainClassroom shibuya("渋谷"), shinjuku("新宿");
    shibuya.addRuns(40);
    shinjuku.addRuns(25);
    expectSent(shibuya.sync(chain.dsn(shibuyaRole)), "runs\t40");
    expectSent(shinjuku.sync(chain.dsn(shinjukuRole)), "runs\t25");

    // 渋谷's role may not sync 新宿, nor read, change or add 新宿's rows.
    ChainClassroom impostor("新宿");
    impostor.addRuns(5);
    const CommandRun refused = impostor.sync(chain.dsn(shibuyaRole));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("not one this role may sync"), std::string::npos) << refused.err;
    DatabaseConnection asShibuya = chain.connection(shibuyaRole);
    EXPECT_EQ(std::string(asShibuya.run("SELECT count(*) FROM gaisan.runs")->text(0, 0)), "40");
    EXPECT_EQ(
        asShibuya.run("UPDATE gaisan.runs SET seconds = 1 WHERE classroom = '新宿'")->affected(),
        0);
    EXPECT_EQ(asShibuya.run("DELETE FROM gaisan.answers WHERE classroom = '新宿'")->affected(), 0);
    EXPECT_FALSE(asShibuya.run(
        "INSERT INTO gaisan.runs SELECT '新宿', date_bits + 1, clock_bits, student, level, "
        "run_date, run_clock, day, seconds, school FROM gaisan.runs LIMIT 1"));
    EXPECT_FALSE(asShibuya.run("UPDATE gaisan.classrooms SET writer = NULL"));

    DatabaseConnection asReport = chain.connection(reportRole);
    EXPECT_EQ(std::string(asReport.run("SELECT count(*) FROM gaisan.runs")->text(0, 0)), "65");
    EXPECT_FALSE(asReport.run("DELETE FROM gaisan.runs"));
    EXPECT_EQ(chain.value("SELECT count(*) FROM gaisan.runs WHERE classroom = '新宿'"), "25");
    for (const std::string& role : {shibuyaRole, shinjukuRole, reportRole})
        (void)owner.runScript("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

}  // namespace
}  // namespace gaisan
