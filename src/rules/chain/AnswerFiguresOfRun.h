#pragma once

#include "stores/chain/ChainSync.h"

namespace gaisan {

/// What the teacher's mistake analysis counts of `run`'s answers: the answers, the right ones,
/// the wrong boxes, each kind's boxes and answers (by MistakeKind), and each problem type's
/// answers and tenths of a second.
[[nodiscard]] AnswerFigures answerFiguresOf(const RunBlock& run);

}  // namespace gaisan
