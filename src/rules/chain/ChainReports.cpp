#include "rules/chain/ChainReports.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "base/CountTables.h"
#include "base/DateTexts.h"
#include "platform/Utf8.h"
#include "rules/analysis/MistakeAnalysis.h"
#include "rules/counts/Counts.h"
#include "rules/exports/MistakeCommandLines.h"
#include "rules/exports/ResultsExport.h"
#include "rules/menu/Ranking.h"
#include "stores/chain/ChainReads.h"
#include "stores/roster/Roster.h"

namespace gaisan {
namespace {

/// Far beyond any grade a roster gives a child, so that a band admitting all of these admits
/// every child.
constexpr int kLowestGrade = -100;
constexpr int kHighestGrade = 100;

std::string tabField(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

/// A median of whole seconds: whole, or halfway between two.
std::string medianText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    std::string written = text;
    if (written.ends_with(".0")) written.resize(written.size() - 2);
    return written;
}

/// The summary the teacher's screen would have made of the runs whose figures these are.
MistakeSummary summaryOf(const ChainClassroomAnswers& classroom) {
    const AnswerFigures& figures = classroom.figures;
    MistakeSummary summary;
    summary.runs = static_cast<std::uint64_t>(classroom.runs);
    MistakeCounts& counts = summary.counts;
    counts.answers = static_cast<std::uint64_t>(figures.answers);
    counts.right = static_cast<std::uint64_t>(figures.rightAnswers);
    counts.wrongBoxes = static_cast<std::uint64_t>(figures.wrongBoxes);
    for (std::size_t k = 0; k < kMistakeKindCount && k < figures.kindBoxes.size(); ++k) {
        counts.boxesOfKind[k] = static_cast<std::uint64_t>(figures.kindBoxes[k]);
        counts.answersOfKind[k] = static_cast<std::uint64_t>(figures.kindAnswers[k]);
    }
    for (std::size_t t = 1; t < summary.timeByType.size() && t <= figures.typeAnswers.size(); ++t) {
        summary.timeByType[t].answers = static_cast<std::uint64_t>(figures.typeAnswers[t - 1]);
        summary.timeByType[t].tenths = static_cast<std::uint64_t>(figures.typeTenths[t - 1]);
    }
    return summary;
}

/// Each classroom's mistake summary, by name, as the teacher's screen would make it: the
/// teacher's own runs are left out, as they are there.
DatabaseExpected<std::map<std::string, MistakeSummary>> classroomMistakes(
    DatabaseConnection& database, const ReportPeriod& period,
    const std::optional<std::string>& classroom) {
    DatabaseExpected<std::vector<ChainClassroomAnswers>> read =
        readClassroomAnswers(database, period.dayBefore(), classroom, kMistakeKindCount);
    if (!read) return Unexpected(read.error());
    std::map<std::string, MistakeSummary> classrooms;
    for (const ChainClassroomAnswers& answers : *read)
        classrooms[answers.classroom] = summaryOf(answers);
    return classrooms;
}

std::string weakestText(const MistakeSummary& summary) {
    std::string text;
    for (const MistakeKind kind : summary.weakestKinds())
        text += (text.empty() ? "" : "・") + mistakeName(BoxMistake{kind});
    return text;
}

}  // namespace

void writeReport(const ReportTable& table, ReportFormat format, std::ostream& out) {
    const auto writeRow = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (format == ReportFormat::Tabs) {
                out << (i == 0 ? "" : "\t") << tabField(fields[i]);
            } else {
                out << (i == 0 ? "" : ",") << csvField(fields[i]);
            }
        }
        if (format == ReportFormat::Tabs) {
            out << '\n';
        } else {
            out << kSpreadsheetLineEnd;
        }
    };
    if (format == ReportFormat::Spreadsheet) out << kSpreadsheetByteOrderMark;
    writeRow(table.header);
    for (const std::vector<std::string>& row : table.rows) writeRow(row);
}

int ReportPeriod::dayBefore() const { return daySerial(today) - PeriodDays(period, today); }

std::optional<std::vector<int>> gradesOfBand(const std::string& band) {
    std::vector<int> grades;
    for (int grade = kLowestGrade; grade <= kHighestGrade; ++grade) {
        if (InGradeBand(grade, band)) grades.push_back(grade);
    }
    if (grades.size() == static_cast<std::size_t>(kHighestGrade - kLowestGrade + 1))
        return std::nullopt;
    return grades;
}

DatabaseExpected<ReportTable> chainRanking(DatabaseConnection& database,
                                           const ChainRankingRequest& request) {
    DatabaseExpected<std::vector<ChainBestTime>> read =
        readLevelBestTimes(database, request.level, kFailedRunTime, request.period.dayBefore(),
                           gradesOfBand(request.band));
    if (!read) return Unexpected(read.error());
    std::vector<ChainBestTime>& bests = *read;
    // The list starts in (classroom, student) order, which the ranking's sort keeps for ties,
    // as a level menu keeps roster order.
    std::sort(bests.begin(), bests.end(), [](const ChainBestTime& a, const ChainBestTime& b) {
        return std::tie(a.classroom, a.student) < std::tie(b.classroom, b.student);
    });
    const int n = static_cast<int>(bests.size());
    std::vector<std::int32_t> keys(bests.size() + 1, 0);
    std::vector<int> order(bests.size() + 1, 0);
    for (int i = 1; i <= n; ++i) {
        keys[static_cast<std::size_t>(i)] = bests[static_cast<std::size_t>(i - 1)].seconds;
        order[static_cast<std::size_t>(i)] = i - 1;
    }
    SortRanking(n, keys, order);
    const std::vector<int> ranks =
        tiedRanks(std::vector<std::int32_t>(keys.begin() + 1, keys.end()));

    ReportTable table{{"rank", "classroom", "student", "name", "grade", "seconds", "date"}, {}};
    for (int i = 1; i <= n; ++i) {
        const int rank = ranks[static_cast<std::size_t>(i - 1)];
        if (request.top && rank > *request.top) break;
        const ChainBestTime& best =
            bests[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        if (!best.inBand) continue;
        table.rows.push_back({std::to_string(rank), best.classroom, std::to_string(best.student),
                              std::string(trimSpaces(best.name)), best.gradeLabel,
                              std::to_string(best.seconds), dateText(best.day)});
    }
    return table;
}

DatabaseExpected<ReportTable> chainClassrooms(DatabaseConnection& database,
                                              const ReportPeriod& period) {
    DatabaseExpected<std::vector<ChainLevelFigures>> levels =
        readClassroomLevels(database, period.dayBefore(), kLongestCountedRun, kFailedRunTime);
    if (!levels) return Unexpected(levels.error());
    DatabaseExpected<std::map<std::string, MistakeSummary>> mistakes =
        classroomMistakes(database, period, std::nullopt);
    if (!mistakes) return Unexpected(mistakes.error());

    struct Classroom {
        std::int64_t children = 0;
        std::int64_t runs = 0;
        std::map<int, double> medians;
    };
    std::map<std::string, Classroom> classrooms;
    std::set<int> levelsRun;
    for (const ChainLevelFigures& figures : *levels) {
        Classroom& classroom = classrooms[figures.classroom];
        classroom.children = figures.children;
        classroom.runs += figures.countedRuns;
        if (figures.medianBest) classroom.medians[figures.level] = *figures.medianBest;
        levelsRun.insert(figures.level);
    }

    ReportTable table{{"classroom", "children", "runs"}, {}};
    for (const int level : levelsRun) table.header.push_back("level " + std::to_string(level));
    table.header.insert(table.header.end(), {"wrong share", "commonest mistake"});
    for (const auto& [name, classroom] : classrooms) {
        std::vector<std::string> row = {name, std::to_string(classroom.children),
                                        std::to_string(classroom.runs)};
        for (const int level : levelsRun) {
            const auto median = classroom.medians.find(level);
            row.push_back(median == classroom.medians.end() ? "" : medianText(median->second));
        }
        const auto summary = mistakes->find(name);
        const MistakeSummary none;
        const MistakeSummary& answers = summary == mistakes->end() ? none : summary->second;
        row.push_back(mistakeShareText(answers.counts.wrongShare()));
        row.push_back(weakestText(answers));
        table.rows.push_back(std::move(row));
    }
    return table;
}

DatabaseExpected<ReportTable> chainMistakes(DatabaseConnection& database,
                                            const ReportPeriod& period,
                                            const std::optional<std::string>& classroom) {
    DatabaseExpected<std::map<std::string, MistakeSummary>> classrooms =
        classroomMistakes(database, period, classroom);
    if (!classrooms) return Unexpected(classrooms.error());

    ReportTable table{
        {"classroom", "runs", "answers", "wrong answers", "wrong share", "kind", "wrong boxes",
         "share of wrong boxes", "answers showing it", "share of answers"},
        {}};
    // A row per kind found among the wrong boxes; a classroom without a wrong box still gets one
    // row, its kind columns empty, so that its runs and answers show. A classroom whose children
    // have no answers in the period has no row.
    const auto addRows = [&](const std::string& name, const MistakeSummary& summary) {
        const MistakeCounts& counts = summary.counts;
        const std::vector<std::string> figures = {
            name, std::to_string(summary.runs), std::to_string(counts.answers),
            std::to_string(counts.wrong()), mistakeShareText(counts.wrongShare())};
        bool found = false;
        for (const MistakeKindName& kind : mistakeKindNames()) {
            const std::size_t k = static_cast<std::size_t>(kind.kind);
            if (kind.kind == MistakeKind::Correct || counts.boxesOfKind[k] == 0) continue;
            found = true;
            std::vector<std::string> row = figures;
            row.insert(row.end(),
                       {mistakeName(BoxMistake{kind.kind}), std::to_string(counts.boxesOfKind[k]),
                        mistakeShareText(counts.shareOf(kind.kind)),
                        std::to_string(counts.answersOfKind[k]),
                        mistakeShareText(counts.answerShareOf(kind.kind))});
            table.rows.push_back(std::move(row));
        }
        if (!found) {
            std::vector<std::string> row = figures;
            row.resize(table.header.size());
            table.rows.push_back(std::move(row));
        }
    };
    MistakeSummary total;
    for (const auto& [name, summary] : *classrooms) {
        addRows(name, summary);
        total.add(summary);
    }
    if (!classroom && !classrooms->empty()) addRows("", total);
    return table;
}

}  // namespace gaisan
