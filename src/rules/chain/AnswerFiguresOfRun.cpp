#include "rules/chain/AnswerFiguresOfRun.h"

#include "rules/analysis/MistakeAnalysis.h"

namespace gaisan {

AnswerFigures answerFiguresOf(const RunBlock& run) {
    MistakeSummary summary;
    summary.add(run);
    const MistakeCounts& counts = summary.counts;
    AnswerFigures figures;
    figures.answers = static_cast<std::int64_t>(counts.answers);
    figures.rightAnswers = static_cast<std::int64_t>(counts.right);
    figures.wrongBoxes = static_cast<std::int64_t>(counts.wrongBoxes);
    figures.kindBoxes.assign(counts.boxesOfKind.begin(), counts.boxesOfKind.end());
    figures.kindAnswers.assign(counts.answersOfKind.begin(), counts.answersOfKind.end());
    for (std::size_t type = 1; type < summary.timeByType.size(); ++type) {
        figures.typeAnswers.push_back(static_cast<std::int64_t>(summary.timeByType[type].answers));
        figures.typeTenths.push_back(static_cast<std::int64_t>(summary.timeByType[type].tenths));
    }
    return figures;
}

}  // namespace gaisan
