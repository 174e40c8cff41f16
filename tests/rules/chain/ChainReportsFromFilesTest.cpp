// The chain's reports, after real syncs of two classrooms, against the same figures worked out by
// the classroom program's own code from each classroom's files: the level menu's ranking, the
// teacher's mistake analysis, and plain sums over the results file for each classroom's row.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "base/AppState.h"
#include "base/CountTables.h"
#include "base/ProgramProfile.h"
#include "platform/Clock.h"
#include "platform/PosixRecordFile.h"
#include "platform/Utf8.h"
#include "rules/analysis/MistakeAnalysis.h"
#include "rules/analysis/MistakeScreenTexts.h"
#include "rules/chain/ChainReports.h"
#include "rules/counts/Counts.h"
#include "rules/exports/AnswersSpreadsheet.h"
#include "rules/exports/MistakeCommandLines.h"
#include "rules/menu/Ranking.h"
#include "stores/installation/DataFolder.h"
#include "stores/results/ResultsFile.h"
#include "support/ChainClassroom.h"
#include "support/ChainDatabase.h"
#include "support/FakeClock.h"

namespace gaisan {
namespace {

using testing::ChainClassroom;
using testing::ChainDatabase;
using ChosenRun = ChainClassroom::ChosenRun;

constexpr CivilDate kToday{2026, 12, 10};  // a Thursday
const std::string kNow = "2026-12-10 18:00:00";
constexpr int kTeacher = 999;

// Answers of 340 + 260 rounded to the hundreds, right or with a chosen mistake.
AnswerRecord answer(std::vector<std::string> boxes, std::uint8_t wrongBoxes, int type = 1,
                    int first = 340, int second = 260) {
    return {first,
            second,
            2,
            static_cast<std::int8_t>(type),
            wrongBoxes,
            25,
            {boxes.at(0), boxes.at(1), boxes.at(2)}};
}
const AnswerRecord kRight = answer({"300", "300", "600"}, 0);
const AnswerRecord kRightType2 = answer({"300", "300", "600"}, 0, 2);
const AnswerRecord kRoundedUp = answer({"400", "300", "600"}, 0b001);
const AnswerRecord kEmpty = answer({"", "300", "600"}, 0b001, 2);
const AnswerRecord kNotRounded = answer({"340", "300", "600"}, 0b001);
const AnswerRecord kExactSum = answer({"300", "300", "603"}, 0b100, 3, 341, 262);
const AnswerRecord kAdditionSlip = answer({"300", "300", "700"}, 0b100, 3);
const AnswerRecord kTwoBoxes = answer({"300", "200", "500"}, 0b111, 2, 350, 260);

const std::vector<AnswerRecord> kMixA = {kRight, kRoundedUp, kEmpty, kRightType2};
const std::vector<AnswerRecord> kMixB = {kNotRounded, kExactSum, kRight, kTwoBoxes};
const std::vector<AnswerRecord> kMixC = {kAdditionSlip, kRight, kAdditionSlip, kRoundedUp};

/// A report of `gaisan-records chain`: its header and rows.
struct Report {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    std::size_t column(const std::string& name) const {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) throw std::runtime_error("no column " + name);
        return static_cast<std::size_t>(found - header.begin());
    }
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

Report chainReport(const ChainClassroom& classroom, const ChainDatabase& chain,
                   std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"chain", chain.dsn()});
    arguments.insert(arguments.end(), {"--now", kNow});
    const testing::CommandRun run = classroom.records(arguments);
    if (run.status != 0) throw std::runtime_error("chain report: " + run.err);
    Report report;
    for (const std::string& line : split(run.out, '\n')) {
        if (line.empty()) continue;
        if (report.header.empty()) {
            report.header = split(line, '\t');
        } else {
            report.rows.push_back(split(line, '\t'));
        }
    }
    return report;
}

/// The classroom's program state as its level menu has it: settings, roster (for the day the
/// sync sends grades of) and the counts of the results file.
std::unique_ptr<AppState> menuState(const ChainClassroom& classroom) {
    auto state = std::make_unique<AppState>();
    state->locations = DataLocations::ofProgramDataFolder(classroom.dataFolder());
    if (!loadSettingsAndCriteria(*state)) throw std::runtime_error("settings");
    ApplyProfileLevels(state->profile);
    if (!loadSchoolRoster(*state, state->roster, SystemClock().now().date))
        throw std::runtime_error("roster");
    PosixRecordFile recordFile;
    const testing::FakeClock clock(kToday, 18 * 3600.0);
    ResultsFile results(recordFile, classroom.resultsFile(), clock, [](int) {});
    if (!ComputeCounts(*state, results, clock.now())) throw std::runtime_error("counts");
    return state;
}

/// A ranked row: its rank, student and time.
struct Ranked {
    int rank = 0;
    int student = 0;
    std::int32_t seconds = 0;
    std::string name;
    std::string grade;
};

/// Whether two lists rank their rows alike: the same ties and the same order between rows.
bool sameRelativeRanks(const std::vector<Ranked>& a, const std::vector<Ranked>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = i + 1; j < a.size(); ++j) {
            if ((a[i].rank == a[j].rank) != (b[i].rank == b[j].rank)) return false;
            if ((a[i].rank < a[j].rank) != (b[i].rank < b[j].rank)) return false;
        }
    }
    return true;
}

/// Checks the chain's ranking of `level` in `band`, restricted to the classroom's rows, against
/// the classroom's level menu: the rows with a time, in the same order with the same times; the
/// ranks exactly equal when `alone` (the chain holds only this classroom), else alike relative to
/// each other.
void expectMenuRanking(const ChainClassroom& classroom, const ChainDatabase& chain, int level,
                       const std::string& band, bool alone) {
    SCOPED_TRACE(classroom.name() + " level " + std::to_string(level) + " " + band);
    const Report report = chainReport(
        classroom, chain, {"ranking", "--level", std::to_string(level), "--band", band});
    std::vector<Ranked> fromChain;
    for (const auto& row : report.rows) {
        if (row.at(1) != classroom.name()) continue;
        fromChain.push_back({std::stoi(row.at(0)), std::stoi(row.at(2)), std::stoi(row.at(5)),
                             row.at(3), row.at(4)});
    }

    const std::unique_ptr<AppState> state = menuState(classroom);
    const LevelRanking menu = rankLevel(*state, level, RankingView::Time, PointsBasis::Total, band);
    std::vector<Ranked> fromMenu;
    for (std::size_t i = 0; i < menu.students.size(); ++i) {
        const int s = menu.students[i];
        const std::int32_t best = state->counts.BestTime.at(level, s);
        if (best >= kFailedRunTime) continue;
        fromMenu.push_back({menu.ranks[i], s, best,
                            std::string(trimSpaces(state->roster.RosterNames.at(s))),
                            state->roster.RosterGradeLabels.at(s)});
    }

    ASSERT_EQ(fromChain.size(), fromMenu.size());
    for (std::size_t i = 0; i < fromChain.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(fromChain[i].student, fromMenu[i].student);
        EXPECT_EQ(fromChain[i].seconds, fromMenu[i].seconds);
        EXPECT_EQ(fromChain[i].name, fromMenu[i].name);
        EXPECT_EQ(fromChain[i].grade, fromMenu[i].grade);
        if (alone) {
            EXPECT_EQ(fromChain[i].rank, fromMenu[i].rank);
        }
    }
    EXPECT_TRUE(sameRelativeRanks(fromChain, fromMenu));
}

/// The teacher's mistake analysis of the classroom's analysed students over the period.
MistakeSummary fileMistakes(const ChainClassroom& classroom, const ReportPeriod& period) {
    const std::unique_ptr<AppState> state = menuState(classroom);
    const int firstDay = period.dayBefore() + 1, lastDay = daySerial(kToday);
    const AnswersStudents withAnswers =
        answersStudentsOf(classroom.resultsFile(), {firstDay, lastDay});
    AnalysisScope scope{{}, {}, firstDay, lastDay};
    for (const int s : withAnswers.students) {
        if (isAnalysedStudent(state->roster.RosterNames.at(s))) scope.students.push_back(s);
    }
    PosixRecordFile recordFile;
    const Expected<MistakeAnalysis> analysis =
        analyseMistakes(recordFile, classroom.resultsFile(), scope);
    if (!analysis) throw std::runtime_error(analysis.error().text());
    EXPECT_TRUE(analysis->report.problems.empty());
    return analysis->group;
}

/// Checks `chain mistakes --classroom` against the classroom's analysis; returns how many kinds
/// of mistake it found.
std::size_t expectFileMistakes(const ChainClassroom& classroom, const ChainDatabase& chain,
                               Period period, const std::string& periodName) {
    SCOPED_TRACE(classroom.name() + " mistakes " + periodName);
    const Report report = chainReport(
        classroom, chain, {"mistakes", "--classroom", classroom.name(), "--period", periodName});
    const MistakeSummary files = fileMistakes(classroom, {period, kToday});
    if (files.runs == 0) {
        EXPECT_TRUE(report.rows.empty());
        return 0;
    }
    std::map<std::string, std::vector<std::string>> expected;
    for (const MistakeKindName& kind : mistakeKindNames()) {
        const auto k = static_cast<std::size_t>(kind.kind);
        if (kind.kind == MistakeKind::Correct || files.counts.boxesOfKind[k] == 0) continue;
        expected[mistakeName(BoxMistake{kind.kind})] = {
            std::to_string(files.counts.boxesOfKind[k]),
            mistakeShareText(files.counts.shareOf(kind.kind)),
            std::to_string(files.counts.answersOfKind[k]),
            mistakeShareText(files.counts.answerShareOf(kind.kind))};
    }
    std::map<std::string, std::vector<std::string>> found;
    for (const auto& row : report.rows) {
        EXPECT_EQ(row.at(0), classroom.name());
        EXPECT_EQ(row.at(1), std::to_string(files.runs));
        EXPECT_EQ(row.at(2), std::to_string(files.counts.answers));
        EXPECT_EQ(row.at(3), std::to_string(files.counts.wrong()));
        EXPECT_EQ(row.at(4), mistakeShareText(files.counts.wrongShare()));
        if (!row.at(5).empty()) found[row.at(5)] = {row.at(6), row.at(7), row.at(8), row.at(9)};
    }
    EXPECT_EQ(found, expected);
    return expected.size();
}

/// What the classroom's results file comes to in the period: the children who ran, the runs
/// counted, and each level's median of the children's best times.
struct FileFigures {
    std::size_t children = 0;
    int runs = 0;
    std::map<int, double> medians;
};

FileFigures fileFigures(const ChainClassroom& classroom, const ReportPeriod& period) {
    std::ifstream in(classroom.resultsFile(), std::ios::binary);
    std::set<int> children;
    std::map<int, std::map<int, std::int32_t>> bests;  // by level, then student
    FileFigures figures;
    RecordBytes bytes{};
    while (in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
        const ResultRecord record = decodeRecord(bytes);
        // The teacher's runs try the drill out: they are no child's.
        if (static_cast<int>(record.RecordDate) <= period.dayBefore() ||
            record.StudentIndex == kTeacher)
            continue;
        children.insert(record.StudentIndex);
        if (record.ResultSeconds < kLongestCountedRun) ++figures.runs;
        if (record.ResultSeconds >= kFailedRunTime) continue;
        auto [best, added] =
            bests[record.LevelIndex].try_emplace(record.StudentIndex, record.ResultSeconds);
        if (!added) best->second = std::min(best->second, record.ResultSeconds);
    }
    figures.children = children.size();
    for (const auto& [level, students] : bests) {
        std::vector<std::int32_t> times;
        for (const auto& [student, seconds] : students) times.push_back(seconds);
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        figures.medians[level] =
            n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }
    return figures;
}

/// Checks the classroom's row of `chain classrooms` against its files.
void expectClassroomRow(const ChainClassroom& classroom, const ChainDatabase& chain, Period period,
                        const std::string& periodName) {
    SCOPED_TRACE(classroom.name() + " classrooms " + periodName);
    const Report report = chainReport(classroom, chain, {"classrooms", "--period", periodName});
    const auto row = std::find_if(report.rows.begin(), report.rows.end(),
                                  [&](const auto& r) { return r.at(0) == classroom.name(); });
    ASSERT_NE(row, report.rows.end());
    const ReportPeriod reportPeriod{period, kToday};
    const FileFigures files = fileFigures(classroom, reportPeriod);
    EXPECT_EQ(row->at(report.column("children")), std::to_string(files.children));
    EXPECT_EQ(row->at(report.column("runs")), std::to_string(files.runs));
    for (std::size_t c = 0; c < report.header.size(); ++c) {
        if (!report.header[c].starts_with("level ")) continue;
        const int level = std::stoi(report.header[c].substr(6));
        const auto median = files.medians.find(level);
        if (median == files.medians.end()) {
            EXPECT_EQ(row->at(c), "") << report.header[c];
        } else {
            EXPECT_DOUBLE_EQ(std::stod(row->at(c)), median->second) << report.header[c];
        }
    }
    for (const auto& [level, median] : files.medians)
        EXPECT_NO_THROW(report.column("level " + std::to_string(level)));

    const MistakeSummary mistakes = fileMistakes(classroom, reportPeriod);
    EXPECT_EQ(row->at(report.column("wrong share")),
              mistakeShareText(mistakes.counts.wrongShare()));
    std::string commonest;
    for (const MistakeKind kind : mistakes.weakestKinds())
        commonest += (commonest.empty() ? "" : "・") + mistakeName(BoxMistake{kind});
    EXPECT_EQ(row->at(report.column("commonest mistake")), commonest);
}

/// Every report against every classroom's files, for the whole time and for this week.
void expectReportsOfFiles(const std::vector<const ChainClassroom*>& classrooms,
                          const ChainDatabase& chain, bool alone) {
    for (const ChainClassroom* classroom : classrooms) {
        for (const int level : {1, 2, 3}) {
            for (const std::string band : {"全学年", "小３", "小学生全体"})
                expectMenuRanking(*classroom, chain, level, band, alone);
        }
        for (const auto& [period, name] :
             {std::pair{Period::All, "all"}, std::pair{Period::ThisWeek, "week"},
              std::pair{Period::Month, "month"}}) {
            expectFileMistakes(*classroom, chain, period, name);
            expectClassroomRow(*classroom, chain, period, name);
        }
    }
}

/// 渋谷: ties, a time-up, a failed run, a run of over 6000 s, the teacher's try-out, a run of
/// last school year and runs without answers; returns the record numbers the test changes later.
struct ShibuyaRecords {
    int fastestOfLevel1 = 0;  ///< the teacher's
    int studentTwosTie = 0;
    int withManyMistakes = 0;
};

ShibuyaRecords fillShibuya(ChainClassroom& shibuya) {
    ShibuyaRecords records;
    shibuya.addRun({1, 1, {2026, 12, 9}, 0, 45, kMixA});
    shibuya.addRun({1, 1, {2026, 11, 20}, 0, 38, kMixB});
    shibuya.addRun({1, 2, {2026, 12, 9}, 1, kNoTime, {kRoundedUp, kEmpty}});
    records.studentTwosTie = shibuya.addRun({2, 1, {2026, 12, 9}, 10, 38, kMixC});
    shibuya.addRun({3, 1, {2026, 10, 1}, 0, 52, kMixA});
    shibuya.addRun({8, 1, {2026, 12, 8}, 0, kFailedRunTime, {}});
    shibuya.addRun({26, 1, {2026, 12, 9}, 20, 6500, kMixA});
    shibuya.addRun({5, 2, {2026, 12, 9}, 30, 60, kMixB});
    records.withManyMistakes = shibuya.addRun({5, 2, {2026, 12, 7}, 0, 75, {kTwoBoxes, kTwoBoxes}});
    records.fastestOfLevel1 =
        shibuya.addRun({kTeacher, 1, {2026, 12, 9}, 40, 30, {kTwoBoxes, kTwoBoxes, kExactSum}});
    shibuya.addRun({7, 1, {2025, 12, 1}, 0, 41, kMixA});
    shibuya.addRun({4, 3, {2026, 12, 7}, 0, 70, {}});
    shibuya.addRun({4, 3, {2026, 12, 8}, 0, 64, kMixC});
    // The fastest of all, but the name list shows none of them (31 and 32 are left off it, 40 is
    // not on the roster): the level menu ranks none, and nor does the chain.
    for (const int unlisted : {31, 32, 40})
        shibuya.addRun({unlisted, 1, {2026, 12, 9}, 50, 20, {}});
    return records;
}

void fillShinjuku(ChainClassroom& shinjuku) {
    shinjuku.addRun({1, 1, {2026, 12, 9}, 0, 44, kMixC});
    shinjuku.addRun({2, 1, {2026, 12, 9}, 5, 38, kMixA});
    shinjuku.addRun({9, 1, {2026, 12, 1}, 0, 50, kMixB});
    shinjuku.addRun({9, 2, {2026, 12, 1}, 1, kNoTime, {}});
    shinjuku.addRun({10, 2, {2026, 12, 9}, 2, 55, kMixC});
    shinjuku.addRun({11, 1, {2026, 11, 15}, 3, 6000, kMixC});
    shinjuku.addRun({8, 3, {2026, 12, 8}, 4, 66, kMixC});
    shinjuku.addRun({1, 3, {2026, 12, 8}, 5, 66, kMixC});
}

void expectSynced(const ChainClassroom& classroom, const ChainDatabase& chain) {
    const testing::CommandRun run = classroom.sync(chain.dsn());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
}

TEST(ChainReportsFromFiles, EqualTheFiguresOfEachClassroomsFilesBeforeAndAfterTeachersChanges) {
    ChainClassroom shibuya("渋谷"), shinjuku("新宿");
    const ShibuyaRecords records = fillShibuya(shibuya);
    fillShinjuku(shinjuku);
    ChainDatabase both, shibuyaAlone;
    expectSynced(shibuya, both);
    expectSynced(shinjuku, both);
    expectSynced(shibuya, shibuyaAlone);

    // The fixture shows several kinds of mistake, or the comparison proves little.
    EXPECT_GE(expectFileMistakes(shibuya, both, Period::All, "all"), 4u);
    expectReportsOfFiles({&shibuya, &shinjuku}, both, false);
    expectReportsOfFiles({&shibuya}, shibuyaAlone, true);

    // The teacher deletes their own fastest run, and writes student 2's tied run back to student
    // 3, faster; student 5's run with many mistakes goes to student 8, whose level 2 had none.
    const std::string file = shibuya.resultsFile().string();
    ASSERT_EQ(shibuya.records({"delete", file, std::to_string(records.fastestOfLevel1)}).status, 0);
    ASSERT_EQ(shibuya
                  .records({"set", file, std::to_string(records.studentTwosTie), "--seconds", "33",
                            "--student", "3"})
                  .status,
              0);
    ASSERT_EQ(
        shibuya.records({"set", file, std::to_string(records.withManyMistakes), "--student", "8"})
            .status,
        0);
    expectSynced(shibuya, both);
    expectSynced(shibuya, shibuyaAlone);
    expectReportsOfFiles({&shibuya, &shinjuku}, both, false);
    expectReportsOfFiles({&shibuya}, shibuyaAlone, true);
}

}  // namespace
}  // namespace gaisan
