#include "tools/ChainReportCommands.h"

#include "tools/CommandSupport.h"

namespace gaisan {

int chainRankingReport(DatabaseConnection&, const CommandLine&) {
    throw Unusable("the chain's ranking is not built yet");
}
int chainClassroomsReport(DatabaseConnection&, const CommandLine&) {
    throw Unusable("the chain's classrooms report is not built yet");
}
int chainMistakesReport(DatabaseConnection&, const CommandLine&) {
    throw Unusable("the chain's mistakes report is not built yet");
}

}  // namespace gaisan
