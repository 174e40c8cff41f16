#include "stores/chain/ChainReads.h"

#include <charconv>
#include <map>
#include <set>
#include <stdexcept>

#include "stores/chain/ChainValues.h"

namespace gaisan {
namespace {

double realNumber(std::string_view text) {
    double value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc{} || end != text.data() + text.size())
        throw std::invalid_argument("not a number: " + std::string(text));
    return value;
}

/// Adds the numbers of an integer[] as PostgreSQL writes it ("{1,2,3}") to `numbers`.
void addArrayNumbers(std::string_view text, std::set<int>& numbers) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        if (*at == '{' || *at == ',' || *at == '}') {
            ++at;
            continue;
        }
        int number = 0;
        const auto [next, problem] = std::from_chars(at, end, number);
        if (problem != std::errc{})
            throw std::invalid_argument("not an integer[]: " + std::string(text));
        numbers.insert(number);
        at = next;
    }
}

}  // namespace

DatabaseExpected<std::vector<ChainBestTime>> readLevelBestTimes(
    DatabaseConnection& database, int level, std::int32_t timesBelow, int afterDay,
    const std::optional<std::vector<int>>& bandGrades) {
    // DISTINCT ON walks runs_by_level (level, classroom, student, seconds, day) in its own
    // order, so each child's first entry is their best time and its earliest day, read without
    // sorting; the roster is joined to the few rows left, and only the children its name list
    // shows are ranked, as on the level menu.
    static constexpr const char* kSql = R"(
        SELECT b.classroom, b.student, b.seconds, b.day, s.name, s.grade_label,
               $4::integer[] IS NULL OR s.grade = ANY ($4::integer[])
        FROM (SELECT DISTINCT ON (classroom, student) classroom, student, seconds, day
              FROM gaisan.runs
              WHERE level = $1 AND seconds < $2 AND day > $3
              ORDER BY classroom, student, seconds, day) AS b
        JOIN gaisan.students AS s USING (classroom, student)
        WHERE s.listed)";
    DatabaseExpected<DatabaseRows> rows = database.run(
        kSql, {std::to_string(level), std::to_string(timesBelow), std::to_string(afterDay),
               bandGrades ? DatabaseValue(arrayText(*bandGrades)) : std::nullopt});
    if (!rows) return Unexpected(rows.error());
    std::vector<ChainBestTime> bests;
    bests.reserve(static_cast<std::size_t>(rows->rows()));
    for (int r = 0; r < rows->rows(); ++r) {
        ChainBestTime best;
        best.classroom = rows->text(r, 0);
        best.student = static_cast<int>(rows->number(r, 1));
        best.seconds = static_cast<std::int32_t>(rows->number(r, 2));
        best.day = static_cast<int>(rows->number(r, 3));
        best.name = rows->text(r, 4);
        best.gradeLabel = rows->text(r, 5);
        best.inBand = rows->text(r, 6) == "t";
        bests.push_back(std::move(best));
    }
    return bests;
}

DatabaseExpected<std::vector<ChainLevelFigures>> readClassroomLevels(DatabaseConnection& database,
                                                                     int afterDay,
                                                                     std::int32_t countedBelow,
                                                                     std::int32_t timesBelow) {
    // One pass over runs_by_level in its own order (level, classroom, student) sums each child's
    // runs and best time of each level without sorting or hashing the runs, and each classroom's
    // level from those rows; the children of a classroom are the union of its levels' children.
    // (A short period is found through runs_by_day instead.) The teacher's runs try the drill
    // out: they are no child's, and the few teachers are left out by a hashed list, which keeps
    // the index's order where a join would have the rows sorted again.
    static constexpr const char* kSql = R"(
        SELECT classroom, level, sum(counted),
               percentile_cont(0.5) WITHIN GROUP (ORDER BY best), array_agg(student)
        FROM (SELECT level, classroom, student,
                     count(*) FILTER (WHERE seconds < $2) AS counted,
                     min(seconds) FILTER (WHERE seconds < $3) AS best
              FROM gaisan.runs
              WHERE day > $1 AND (classroom, student) NOT IN (SELECT classroom, student
                                                                FROM gaisan.students
                                                                WHERE teacher)
              GROUP BY level, classroom, student) AS child
        GROUP BY level, classroom)";
    DatabaseExpected<DatabaseRows> rows = database.run(
        kSql, {std::to_string(afterDay), std::to_string(countedBelow), std::to_string(timesBelow)});
    if (!rows) return Unexpected(rows.error());
    std::vector<ChainLevelFigures> figures;
    std::map<std::string, std::set<int>> children;
    for (int r = 0; r < rows->rows(); ++r) {
        ChainLevelFigures level;
        level.classroom = rows->text(r, 0);
        level.level = static_cast<int>(rows->number(r, 1));
        level.countedRuns = rows->number(r, 2);
        if (!rows->isNull(r, 3)) level.medianBest = realNumber(rows->text(r, 3));
        addArrayNumbers(rows->text(r, 4), children[level.classroom]);
        figures.push_back(std::move(level));
    }
    for (ChainLevelFigures& level : figures)
        level.children = static_cast<std::int64_t>(children[level.classroom].size());
    return figures;
}

DatabaseExpected<std::vector<ChainClassroomAnswers>> readClassroomAnswers(
    DatabaseConnection& database, int afterDay, const std::optional<std::string>& classroom,
    std::size_t kinds) {
    // One pass of plain sums, each array element in a column of its own, into a row a
    // classroom; the few teachers are left out by a hashed list, as in readClassroomLevels.
    constexpr std::size_t kTypes = 3;
    std::string sums;
    for (const char* column : {"kind_boxes", "kind_answers"}) {
        for (std::size_t k = 1; k <= kinds; ++k)
            sums += ", sum(" + std::string(column) + "[" + std::to_string(k) + "])";
    }
    for (const char* column : {"type_answers", "type_tenths"}) {
        for (std::size_t t = 1; t <= kTypes; ++t)
            sums += ", sum(" + std::string(column) + "[" + std::to_string(t) + "])";
    }
    const std::string sql =
        "SELECT classroom, count(*), sum(answers), sum(right_answers), sum(wrong_boxes)" + sums +
        " FROM gaisan.runs WHERE answers IS NOT NULL AND day > $1"
        " AND ($2::text IS NULL OR classroom = $2) AND (classroom, student) NOT IN"
        " (SELECT classroom, student FROM gaisan.students WHERE teacher) GROUP BY classroom";
    DatabaseExpected<DatabaseRows> rows = database.run(sql, {std::to_string(afterDay), classroom});
    if (!rows) return Unexpected(rows.error());
    std::vector<ChainClassroomAnswers> classrooms;
    for (int r = 0; r < rows->rows(); ++r) {
        ChainClassroomAnswers answers;
        answers.classroom = rows->text(r, 0);
        answers.runs = rows->number(r, 1);
        AnswerFigures& figures = answers.figures;
        figures.answers = rows->number(r, 2);
        figures.rightAnswers = rows->number(r, 3);
        figures.wrongBoxes = rows->number(r, 4);
        int column = 5;
        for (std::vector<std::int64_t>* summed : {&figures.kindBoxes, &figures.kindAnswers,
                                                  &figures.typeAnswers, &figures.typeTenths}) {
            const std::size_t count =
                summed == &figures.typeAnswers || summed == &figures.typeTenths ? kTypes : kinds;
            for (std::size_t i = 0; i < count; ++i) summed->push_back(rows->number(r, column++));
        }
        classrooms.push_back(std::move(answers));
    }
    return classrooms;
}

}  // namespace gaisan
