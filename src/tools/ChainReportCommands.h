#pragma once

#include "platform/Postgres.h"
#include "tools/CommandLine.h"

namespace gaisan {

// The chain's reports, each printed as tab-separated text with a header line, or as CSV with
// --csv; `line`'s operands are the DSN and the report's name.

int chainRankingReport(DatabaseConnection& database, const CommandLine& line);
int chainClassroomsReport(DatabaseConnection& database, const CommandLine& line);
int chainMistakesReport(DatabaseConnection& database, const CommandLine& line);

}  // namespace gaisan
