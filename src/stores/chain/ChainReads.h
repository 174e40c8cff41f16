#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Postgres.h"
#include "stores/chain/ChainSync.h"

namespace gaisan {

// The chain's reports read plain rows with these queries; what the rows mean (ranks, shares,
// the commonest mistake) is decided by the rules that print them. Every query takes the first
// day it leaves out, `afterDay`: a run counts when its day is after it, and a run without a day
// never does.

/// A child's best time of a level, with the roster's name and grade.
struct ChainBestTime {
    std::string classroom;
    int student = 0;
    std::int32_t seconds = 0;
    int day = 0;             ///< the earliest run with that time
    std::string name;        ///< as the roster holds it
    std::string gradeLabel;  ///< "小３", empty for a grade without one
    bool inBand = false;     ///< its grade is one of the grades asked for
};

/// The best time of `level` of every child of the chain whose classroom's name list shows them,
/// as a level menu ranks them: their fastest run below `timesBelow` after `afterDay`.
/// `bandGrades` marks the children whose grade is one of them; nothing marks every child. In no
/// particular order.
DatabaseExpected<std::vector<ChainBestTime>> readLevelBestTimes(
    DatabaseConnection& database, int level, std::int32_t timesBelow, int afterDay,
    const std::optional<std::vector<int>>& bandGrades);

/// What a classroom's runs of one level after `afterDay` come to.
struct ChainLevelFigures {
    std::string classroom;
    std::int64_t children = 0;  ///< the classroom's children with a run of any level
    int level = 0;
    std::int64_t countedRuns = 0;  ///< of this level, below `countedBelow` seconds
    /// The median over the classroom's children of their best time of this level, a best time
    /// being below `timesBelow`; nothing when none has one.
    std::optional<double> medianBest;
};

/// The figures of every classroom and level with a run after `afterDay`, in no particular order.
DatabaseExpected<std::vector<ChainLevelFigures>> readClassroomLevels(DatabaseConnection& database,
                                                                     int afterDay,
                                                                     std::int32_t countedBelow,
                                                                     std::int32_t timesBelow);

/// The summed answer figures of a classroom's runs after `afterDay`: only runs in gaisan.runs
/// count, as the answers of a deleted run no longer do, and the teacher's try-out runs do not.
struct ChainClassroomAnswers {
    std::string classroom;
    std::int64_t runs = 0;  ///< runs with answers
    AnswerFigures figures;
};

/// The answer figures of every classroom with answers after `afterDay`, of `classroom` alone
/// when given; in no particular order. `kinds` is how many kinds of mistake the figures count.
DatabaseExpected<std::vector<ChainClassroomAnswers>> readClassroomAnswers(
    DatabaseConnection& database, int afterDay, const std::optional<std::string>& classroom,
    std::size_t kinds);

}  // namespace gaisan
