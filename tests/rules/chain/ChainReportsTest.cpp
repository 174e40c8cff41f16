#include "rules/chain/ChainReports.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "base/AppState.h"
#include "rules/analysis/MistakeKinds.h"
#include "rules/menu/Ranking.h"
#include "stores/roster/Roster.h"
#include "support/ChainDatabase.h"

namespace gaisan {
namespace {

using testing::ChainDatabase;

constexpr CivilDate kToday{2026, 12, 10};  // a Thursday
constexpr int kSchoolYear = 2026;
constexpr int kLevel = 3;

/// A chain database filled row by row, as a sync leaves it.
class Chain {
public:
    DatabaseConnection& connection() { return m_connection; }

    void run(const std::string& classroom, int student, int level, int seconds, CivilDate day) {
        ++m_runs;
        sql("INSERT INTO gaisan.runs VALUES ('" + classroom + "', " + std::to_string(m_runs) +
            ", " + std::to_string(m_runs) + ", " + std::to_string(student) + ", " +
            std::to_string(level) + ", " + std::to_string(daySerial(day)) + ", 0.5, " +
            std::to_string(daySerial(day)) + ", " + std::to_string(seconds) + ", '12345')");
    }
    /// A run with `answers` answers, `wrong` of them with one wrong box of `kind`.
    void runWithAnswers(const std::string& classroom, int student, int answers, int wrong,
                        MistakeKind kind, CivilDate day = kToday) {
        run(classroom, student, 1, 100, day);
        std::string kinds = "ARRAY[";
        for (std::size_t k = 0; k < kMistakeKindCount; ++k)
            kinds += (k == 0 ? "" : ",") +
                     std::to_string(k == static_cast<std::size_t>(kind) ? wrong : 0);
        kinds += "]";
        sql("INSERT INTO gaisan.answers VALUES ('" + classroom + "', " + std::to_string(m_runs) +
            ", " + std::to_string(m_runs) + ", " + std::to_string(student) + ", 1, '\\x00', " +
            std::to_string(answers) + ", " + std::to_string(answers - wrong) + ", " +
            std::to_string(wrong) + ", " + kinds + ", " + kinds + ", ARRAY[" +
            std::to_string(answers) + ",0,0], ARRAY[" + std::to_string(answers * 50) + ",0,0])");
        // A sync gives the run its answers' figures, which the reports read.
        sql("UPDATE gaisan.runs r SET (answers, right_answers, wrong_boxes, kind_boxes, "
            "kind_answers, type_answers, type_tenths) = (a.answers, a.right_answers, "
            "a.wrong_boxes, a.kind_boxes, a.kind_answers, a.type_answers, a.type_tenths) FROM "
            "gaisan.answers a WHERE (r.classroom, r.date_bits, r.clock_bits, r.student, r.level) "
            "= (a.classroom, a.date_bits, a.clock_bits, a.student, a.level)");
    }
    void student(const std::string& classroom, int student, const std::string& name, int grade,
                 const std::string& label, bool listed = true) {
        sql("INSERT INTO gaisan.students VALUES ('" + classroom + "', " + std::to_string(student) +
            ", '" + name + "', 2010, " + std::to_string(grade) + ", '" + label + "', " +
            (listed ? "true" : "false") + ", " + (isTeacherName(name) ? "true" : "false") + ")");
    }

private:
    void sql(const std::string& statement) {
        const auto done = m_connection.run(statement);
        ASSERT_TRUE(done) << statement << ": " << done.error().problem;
    }

    ChainDatabase m_database;
    DatabaseConnection m_connection = m_database.connection();
    int m_runs = 0;
};

ReportTable ranking(Chain& chain, std::string band = "全学年", std::optional<int> top = {},
                    Period period = Period::All) {
    return chainRanking(chain.connection(), {kLevel, std::move(band), {period, kToday}, top})
        .value();
}

/// The (rank, classroom, student) of each row.
std::vector<std::string> placesOf(const ReportTable& table) {
    std::vector<std::string> places;
    for (const auto& row : table.rows) places.push_back(row[0] + " " + row[1] + " " + row[2]);
    return places;
}

TEST(ChainRanking, AClassroomAloneIsRankedAsItsLevelMenuRanksIt) {
    // Ties, failures, time-ups and a child without a run, in one classroom whose level menu
    // ranks the same best times.
    struct Child {
        int student;
        int grade;
        std::vector<int> seconds;
    };
    const std::vector<Child> children = {{1, 3, {80, 75}}, {2, 4, {60}},       {3, 3, {75, 99998}},
                                         {4, 3, {99998}},  {5, 4, {99999}},    {6, 3, {}},
                                         {7, 3, {60, 90}}, {8, 4, {120, 6500}}};
    Chain chain;
    auto state = std::make_unique<AppState>();
    state->roster.SchoolYear = kSchoolYear;
    for (const Child& child : children) {
        RosterTables& roster = state->roster;
        roster.RosterList.at(++roster.RosterListCount) = static_cast<std::int16_t>(child.student);
        roster.RosterNames.at(child.student) = "子" + std::to_string(child.student);
        roster.RosterYear.at(child.student) =
            static_cast<std::int16_t>(kSchoolYear - child.grade - 6);
        chain.student("渋谷", child.student, "子" + std::to_string(child.student), child.grade,
                      child.grade == 3 ? "小３" : "小４");
        std::int32_t& best = state->counts.BestTime.at(kLevel, child.student);
        best = kNoTime;
        for (const int seconds : child.seconds) {
            chain.run("渋谷", child.student, kLevel, seconds, {2026, 12, 1});
            best = std::min(best, seconds);
        }
    }
    for (const std::string band : {"全学年", "小３", "小４", "中１"}) {
        const LevelRanking menu =
            rankLevel(*state, kLevel, RankingView::Time, PointsBasis::Total, band);
        std::vector<std::string> expected;
        for (std::size_t r = 0; r < menu.rows.size(); ++r) {
            if (state->counts.BestTime.at(kLevel, menu.students[r]) >= kFailedRunTime) continue;
            expected.push_back(std::to_string(menu.ranks[r]) + " 渋谷 " +
                               std::to_string(menu.students[r]));
        }
        EXPECT_EQ(placesOf(ranking(chain, band)), expected) << band;
    }
}

TEST(ChainRanking, RanksTheListedChildrenOfTheChainAndNamesTheirBestRun) {
    Chain chain;
    chain.student("渋谷", 1, "  山田　花子  ", 3, "小３");
    chain.student("新宿", 2, "佐藤\t太郎", 4, "小４");
    chain.student("新宿", 3, "鈴木　一郎", 5, "小５");
    chain.student("渋谷", 4, "高橋　結衣", 6, "小６");
    chain.student("渋谷", 5, "田中　蓮", 6, "小６", false);  // left off the name list
    chain.run("渋谷", 1, kLevel, 50, {2026, 12, 3});
    chain.run("渋谷", 1, kLevel, 50, {2026, 12, 1});      // the same best, earlier
    chain.run("渋谷", 1, kLevel + 1, 10, {2026, 12, 1});  // another level
    chain.run("新宿", 2, kLevel, 50, {2026, 12, 9});
    chain.run("新宿", 1, kLevel, 40, {2026, 11, 1});  // a child the roster does not know
    chain.run("新宿", 3, kLevel, 70, {2026, 12, 9});
    chain.run("渋谷", 4, kLevel, 30, {2026, 1, 5});  // outside the last 30 days
    chain.run("渋谷", 5, kLevel, 10, {2026, 12, 9});

    // As on a level menu, only the children the name lists show are ranked.
    const ReportTable all = ranking(chain);
    EXPECT_EQ(all.header, (std::vector<std::string>{"rank", "classroom", "student", "name", "grade",
                                                    "seconds", "date"}));
    EXPECT_EQ(placesOf(all),
              (std::vector<std::string>{"1 渋谷 4", "2 新宿 2", "2 渋谷 1", "4 新宿 3"}));
    EXPECT_EQ(all.rows[2], (std::vector<std::string>{"2", "渋谷", "1", "山田　花子", "小３", "50",
                                                     "2026-12-01"}));

    EXPECT_EQ(placesOf(ranking(chain, "全学年", 3)),
              (std::vector<std::string>{"1 渋谷 4", "2 新宿 2", "2 渋谷 1"}));
    EXPECT_EQ(placesOf(ranking(chain, "小３")), (std::vector<std::string>{"2 渋谷 1"}));
    EXPECT_EQ(placesOf(ranking(chain, "小４", 1)), (std::vector<std::string>{}));
    EXPECT_EQ(placesOf(ranking(chain, "全学年", {}, Period::Month)),
              (std::vector<std::string>{"1 新宿 2", "1 渋谷 1", "3 新宿 3"}));
    // This week began on Monday 7 December.
    EXPECT_EQ(placesOf(ranking(chain, "全学年", {}, Period::ThisWeek)),
              (std::vector<std::string>{"1 新宿 2", "2 新宿 3"}));

    std::ostringstream tabs;
    writeReport(all, ReportFormat::Tabs, tabs);
    EXPECT_NE(tabs.str().find("\n2\t新宿\t2\t佐藤 太郎\t小４\t50\t2026-12-09\n"), std::string::npos)
        << tabs.str();
    std::ostringstream csv;
    writeReport({{"a", "b"}, {{"=1+1", "x,\"y\""}}}, ReportFormat::Spreadsheet, csv);
    EXPECT_EQ(csv.str(),
              "\xEF\xBB\xBF"
              "a,b\r\n'=1+1,\"x,\"\"y\"\"\"\r\n");
}

TEST(ChainClassrooms, CountsChildrenRunsMediansAndMistakesOfEachClassroom) {
    Chain chain;
    chain.student("渋谷", 9, "先生", 30, "");
    chain.run("渋谷", 1, 2, 40, kToday);
    chain.run("渋谷", 1, 2, 30, kToday);
    chain.run("渋谷", 2, 2, 51, kToday);
    chain.run("渋谷", 3, 2, 6000, kToday);   // no counted run, but a best time
    chain.run("渋谷", 4, 2, 99999, kToday);  // ran, without a time
    chain.run("新宿", 1, 5, 70, kToday);
    chain.run("新宿", 1, 5, 99998, {2026, 1, 1});  // outside a month
    chain.runWithAnswers("渋谷", 1, 10, 2, MistakeKind::RoundedDownNotUp);
    chain.runWithAnswers("渋谷", 2, 10, 3, MistakeKind::NotRounded);
    chain.runWithAnswers("渋谷", 9, 10, 10, MistakeKind::Slip);  // the teacher's own: left out

    const ReportTable table = chainClassrooms(chain.connection(), {Period::Month, kToday}).value();
    EXPECT_EQ(table.header,
              (std::vector<std::string>{"classroom", "children", "runs", "level 1", "level 2",
                                        "level 5", "wrong share", "commonest mistake"}));
    ASSERT_EQ(table.rows.size(), 2u);
    // 渋谷: children 1, 2, 3 and 4, the teacher's try-outs left out of every column; best times
    // of level 2 30, 51, 6000: median 51.
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"新宿", "1", "1", "", "", "70", "-", ""}));
    EXPECT_EQ(table.rows[1],
              (std::vector<std::string>{"渋谷", "4", "5", "100", "51", "", "25.0%",
                                        mistakeName(BoxMistake{MistakeKind::NotRounded})}));
}

TEST(ChainMistakes, EachClassroomsKindsThenTheChainsTotal) {
    Chain chain;
    chain.runWithAnswers("渋谷", 1, 10, 2, MistakeKind::RoundedDownNotUp);
    chain.runWithAnswers("渋谷", 2, 10, 2, MistakeKind::NotRounded);
    chain.runWithAnswers("新宿", 1, 4, 0, MistakeKind::Slip);
    chain.runWithAnswers("新宿", 1, 6, 1, MistakeKind::RoundedDownNotUp, {2026, 1, 1});

    const ReportTable month =
        chainMistakes(chain.connection(), {Period::Month, kToday}, std::nullopt).value();
    std::vector<std::string> lines;
    for (const auto& row : month.rows) {
        std::string line;
        for (const auto& field : row) line += field + "|";
        lines.push_back(line);
    }
    const std::string roundedDown = mistakeName(BoxMistake{MistakeKind::RoundedDownNotUp});
    const std::string notRounded = mistakeName(BoxMistake{MistakeKind::NotRounded});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "新宿|1|4|0|0.0%||||||",
                         "渋谷|2|20|4|20.0%|" + roundedDown + "|2|50.0%|2|10.0%|",
                         "渋谷|2|20|4|20.0%|" + notRounded + "|2|50.0%|2|10.0%|",
                         "|3|24|4|16.7%|" + roundedDown + "|2|50.0%|2|8.3%|",
                         "|3|24|4|16.7%|" + notRounded + "|2|50.0%|2|8.3%|",
                     }));
    const ReportTable one =
        chainMistakes(chain.connection(), {Period::All, kToday}, "新宿").value();
    ASSERT_EQ(one.rows.size(), 1u);
    EXPECT_EQ(one.rows[0][1], "2");
    EXPECT_EQ(one.rows[0][5], roundedDown);
}

}  // namespace
}  // namespace gaisan
