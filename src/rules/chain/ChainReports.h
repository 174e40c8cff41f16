#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Periods.h"
#include "platform/Calendar.h"
#include "platform/Postgres.h"

namespace gaisan {

// The reports of `gaisan-records chain`, built from the chain database's rows with the rules the
// classrooms' own screens use, as tables of texts that print as tab-separated lines or as a
// spreadsheet.

/// A report: its column names and its rows of texts.
struct ReportTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

enum class ReportFormat {
    Tabs,         ///< a line per row, fields between tabs, the header first
    Spreadsheet,  ///< CSV as `export` writes it: byte-order mark, quoted fields, CR LF
};

/// Writes `table` in `format`. A tab or a line break inside a field would split the tab-separated
/// table, so each is written there as a space; the spreadsheet quotes them.
void writeReport(const ReportTable& table, ReportFormat format, std::ostream& out);

/// Which runs a report looks at: those of the level menu's `period` as seen on `today`.
struct ReportPeriod {
    Period period = Period::All;
    CivilDate today;

    /// The last day before the period: a run is in it when its day is after this one.
    int dayBefore() const;
};

/// The grade numbers the band named `band` (one of gradeBands()) admits, or nothing for a band
/// that admits every child.
std::optional<std::vector<int>> gradesOfBand(const std::string& band);

struct ChainRankingRequest {
    int level = 1;
    std::string band = "全学年";
    ReportPeriod period;
    std::optional<int> top;  ///< keep the rows ranked this high or higher
};

/// The best time of a level of every child of the chain whose classroom's name list shows them,
/// in the level menu's order: fastest first, ties in (classroom, student) order and sharing their
/// rank (1, 2, 2, 4). A failed run and a time-up are no time. The band leaves rows out but ranks
/// stay those among every child.
/// Columns: rank, classroom, student, name, grade, seconds, date (the earliest run with the time).
DatabaseExpected<ReportTable> chainRanking(DatabaseConnection& database,
                                           const ChainRankingRequest& request);

/// A row per classroom with runs in the period, by name: the children who ran, the counted runs,
/// a column per level run anywhere in the chain in the period with the median of the
/// classroom's children's best times of that level, the share of wrong answers and the commonest
/// kinds of mistake.
DatabaseExpected<ReportTable> chainClassrooms(DatabaseConnection& database,
                                              const ReportPeriod& period);

/// The kinds of mistake of each classroom's answers in the period, as the teacher's screen
/// counts them, then the chain's total (with an empty classroom); `classroom` alone when given,
/// without a total.
DatabaseExpected<ReportTable> chainMistakes(DatabaseConnection& database,
                                            const ReportPeriod& period,
                                            const std::optional<std::string>& classroom);

}  // namespace gaisan
