#include "stores/chain/ClassroomSync.h"

#include <array>

#include "platform/ClosesOnExit.h"
#include "stores/chain/ChainValues.h"
#include "stores/results/AnswersFile.h"

namespace gaisan {
namespace {

/// Answers blocks sent in one transaction.
constexpr std::size_t kBlocksPerTransaction = 20000;

}  // namespace

SyncStep ClassroomSync::sendAnswers() {
    const AnswersListing listing = answersFilesOf(m_sources.resultsFile);
    for (const UnreadableAnswersYear& year : listing.unreadableYears)
        refuse(year.problem.text() + ": its answers were not sent");
    std::map<AnswersKey, AnswersPosition> positions;
    if (SyncStep read = readAnswersPositions(positions); !read) return read;

    std::string data;
    std::size_t blocks = 0;
    std::vector<std::pair<AnswersKey, AnswersPosition>> done;
    std::optional<ChainSyncFailure> failed;
    const auto flush = [&]() -> SyncStep {
        if (blocks == 0 && done.empty()) return {};
        SyncStep sent = sendBlocks(data, done);
        data.clear();
        blocks = 0;
        done.clear();
        return sent;
    };
    for (const AnswersFileName& named : listing.files) {
        if (named.problem) {
            refuse(named.problem->text() + ": its answers were not sent");
            continue;
        }
        const AnswersKey key{named.year, named.student};
        std::error_code error;
        const std::uint64_t size = std::filesystem::file_size(named.path, error);
        const auto known = positions.find(key);
        if (error || (known != positions.end() && known->second.bytes == size)) continue;
        const Expected<std::string> head = headOf(named.path);
        if (!head) {
            refuse(head.error().text() + ": its answers were not sent");
            continue;
        }
        const bool goesOn = known != positions.end() && known->second.bytes <= size &&
                            head->starts_with(known->second.head);
        const auto onRun = [&](const RunBlock& block) {
            if (failed) return;
            appendAnswersLine(data, block);
            if (++blocks == kBlocksPerTransaction) {
                if (SyncStep sent = flush(); !sent) failed = std::move(sent).error();
            }
        };
        const Expected<AnswersFileRead> read =
            readNewAnswers(m_file, named.path, goesOn ? known->second.bytes : 0, onRun);
        if (failed) return Unexpected(*failed);
        if (!read) {
            refuse(read.error().text() + ": its answers were not sent");
            continue;
        }
        done.push_back({key, {read->readTo, *head}});
    }
    return flush();
}

SyncStep ClassroomSync::readAnswersPositions(std::map<AnswersKey, AnswersPosition>& positions) {
    const auto rows = withClassroom(
        "SELECT year, student, bytes, encode(head, 'hex') FROM gaisan.answers_positions "
        "WHERE classroom = $1");
    if (!rows) return Unexpected(databaseFailure(rows.error()));
    for (int row = 0; row < rows->rows(); ++row) {
        positions[{static_cast<int>(rows->number(row, 0)),
                   static_cast<int>(rows->number(row, 1))}] = {
            static_cast<std::uint64_t>(rows->number(row, 2)), std::string(rows->text(row, 3))};
    }
    return {};
}

Expected<std::string> ClassroomSync::headOf(const std::filesystem::path& path) {
    std::array<std::byte, kRunHeadSize> bytes{};
    ClosesOnExit closes(m_file);
    if (auto opened = m_file.openForReading(path); !opened) return Unexpected(opened.error());
    const Expected<std::size_t> read = m_file.readAt(0, bytes);
    if (!read) return Unexpected(read.error());
    return hexText(std::span(bytes).first(*read));
}

void ClassroomSync::appendAnswersLine(std::string& data, const RunBlock& block) {
    const RunIdentity& run = block.run();
    const AnswerFigures figures = m_sources.figuresOf(block);
    appendCopyText(data, databaseText(m_sources.classroom));
    data += '\t' + bitsText(run.date) + '\t' + bitsText(run.clock) + '\t' +
            std::to_string(run.student) + '\t' + std::to_string(run.level) + '\t';
    appendCopyBytes(data, block.bytes());
    data += '\t' + std::to_string(figures.answers) + '\t' + std::to_string(figures.rightAnswers) +
            '\t' + std::to_string(figures.wrongBoxes) + '\t' + arrayText(figures.kindBoxes) + '\t' +
            arrayText(figures.kindAnswers) + '\t' + arrayText(figures.typeAnswers) + '\t' +
            arrayText(figures.typeTenths) + '\n';
}

SyncStep ClassroomSync::sendBlocks(
    const std::string& data, const std::vector<std::pair<AnswersKey, AnswersPosition>>& done) {
    std::string positions;
    for (const auto& [key, position] : done) {
        appendCopyText(positions, databaseText(m_sources.classroom));
        positions += '\t' + std::to_string(key.first) + '\t' + std::to_string(key.second) + '\t' +
                     std::to_string(position.bytes) + "\t\\\\x" + position.head + '\n';
    }
    return transaction([&]() -> SyncStep {
        if (SyncStep copied = stage("answers_in", "gaisan.answers", data); !copied) return copied;
        const auto sent = m_database.run(
            "INSERT INTO gaisan.answers SELECT DISTINCT ON (date_bits, clock_bits, student, "
            "level) * FROM answers_in ORDER BY date_bits, clock_bits, student, level "
            "ON CONFLICT DO NOTHING");
        if (!sent) return Unexpected(databaseFailure(sent.error()));
        // A run sent before its answers, whose record was written after the answers were
        // read, gets their figures now.
        if (SyncStep figures = checked(m_database.run(
                "UPDATE gaisan.runs r SET (" + std::string(kFigureColumns) +
                ") = (a.answers, a.right_answers, a.wrong_boxes, a.kind_boxes, a.kind_answers, "
                "a.type_answers, a.type_tenths) FROM answers_in a CROSS JOIN LATERAL (SELECT "
                "ctid FROM gaisan.runs x WHERE x.classroom = a.classroom AND x.date_bits = "
                "a.date_bits AND x.clock_bits = a.clock_bits AND x.student = a.student AND "
                "x.level = a.level AND x.answers IS NULL) waiting WHERE r.ctid = waiting.ctid"));
            !figures)
            return figures;
        if (SyncStep copied = stage("positions_in", "gaisan.answers_positions", positions); !copied)
            return copied;
        if (SyncStep moved = checked(m_database.run(
                "INSERT INTO gaisan.answers_positions SELECT * FROM positions_in "
                "ON CONFLICT (classroom, year, student) DO UPDATE SET bytes = EXCLUDED.bytes, "
                "head = EXCLUDED.head"));
            !moved)
            return moved;
        m_report.answersSent += static_cast<std::uint64_t>(sent->affected());
        return {};
    });
}

}  // namespace gaisan
