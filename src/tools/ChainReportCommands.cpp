#include "tools/ChainReportCommands.h"

#include <algorithm>
#include <iostream>

#include "base/IndexedTables.h"
#include "rules/chain/ChainReports.h"
#include "stores/roster/Roster.h"
#include "tools/CommandSupport.h"

namespace gaisan {
namespace {

/// Refuses the options `report` does not take, so that a misplaced one is never silently
/// ignored.
void refuseOptionsBut(const CommandLine& line, const std::string& report,
                      const std::vector<std::string>& taken) {
    for (const auto& [name, value] : line.options) {
        if (std::find(taken.begin(), taken.end(), name) == taken.end())
            throw UsageError("chain " + report + " takes no --" + name);
    }
}

ReportPeriod periodOf(const CommandLine& line) {
    const Period period = menuPeriodOption(line, Period::All);
    return {period, nowOrOption(line, "now").date};
}

int printed(DatabaseExpected<ReportTable> table, const CommandLine& line) {
    if (!table) throw Unusable("the chain database: " + table.error().problem);
    writeReport(*table, line.flag("csv") ? ReportFormat::Spreadsheet : ReportFormat::Tabs,
                std::cout);
    return 0;
}

}  // namespace

int chainRankingReport(DatabaseConnection& database, const CommandLine& line) {
    refuseOptionsBut(line, "ranking", {"level", "band", "period", "top", "now"});
    ChainRankingRequest request;
    const std::optional<long> level = line.wholeOption("level", 1, kHighestLevel);
    if (!level) throw UsageError("chain ranking needs --level N");
    request.level = static_cast<int>(*level);
    std::vector<std::pair<std::string, std::string>> bands;
    for (const std::string& band : gradeBands()) bands.emplace_back(band, band);
    request.band = choiceOption<std::string>(line, "band", bands, "全学年");
    request.period = periodOf(line);
    if (const std::optional<long> top = line.wholeOption("top", 1, 1'000'000'000))
        request.top = static_cast<int>(*top);
    return printed(chainRanking(database, request), line);
}

int chainClassroomsReport(DatabaseConnection& database, const CommandLine& line) {
    refuseOptionsBut(line, "classrooms", {"period", "now"});
    return printed(chainClassrooms(database, periodOf(line)), line);
}

int chainMistakesReport(DatabaseConnection& database, const CommandLine& line) {
    refuseOptionsBut(line, "mistakes", {"classroom", "period", "now"});
    return printed(chainMistakes(database, periodOf(line), line.option("classroom")), line);
}

}  // namespace gaisan
