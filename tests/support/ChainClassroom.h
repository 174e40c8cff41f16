#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/FilePlaces.h"
#include "base/ResultRecord.h"
#include "platform/Calendar.h"
#include "stores/results/AnswersFile.h"
#include "stores/results/RunAnswers.h"
#include "support/DemoSuite.h"
#include "support/TempFolder.h"

namespace gaisan::testing {

/// What a run of gaisan-records printed, and its exit status.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Starts gaisan-records (GAISAN_RECORDS_PROGRAM) with `arguments`, its output going to files
/// under `folder`; returns the process.
inline pid_t startRecords(const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        const int out = open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(GAISAN_RECORDS_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(GAISAN_RECORDS_PROGRAM, argv.data());
        _exit(127);
    }
    return child;
}

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Waits for a process startRecords started and reads what it printed.
inline CommandRun finishRecords(pid_t child, const std::filesystem::path& folder) {
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
            fileText(folder / "out.txt"), fileText(folder / "err.txt")};
}

/// A classroom: a copy of the demo installation whose results file and answers files the test
/// fills, and syncs to the chain with gaisan-records.
class ChainClassroom {
public:
    explicit ChainClassroom(std::string name) : m_name(std::move(name)) {
        copyDemoSuite(m_suite);
        std::filesystem::create_directories(m_suite / "output");
    }

    const std::string& name() const { return m_name; }
    std::filesystem::path dataFolder() const { return m_suite / "data" / "gaisan"; }
    std::filesystem::path resultsFile() const { return dataFolder() / "成績累積データ.dat"; }

    /// Appends `count` runs with their answers, written straight into the files as the program
    /// writes them: a run a minute from `firstDay` 9:00 on, students 1 to 30 in turn on levels 1
    /// to 3, every third answer with a wrong rounding.
    void addRuns(int count, CivilDate firstDay = {2026, 11, 2}) {
        std::ofstream records(resultsFile(), std::ios::binary | std::ios::app);
        std::map<std::pair<int, int>, std::vector<std::byte>> answers;
        for (int i = 0; i < count; ++i, ++m_runs) {
            ResultRecord record;
            record.RecordDate = daySerial(firstDay) + m_runs / 600;
            record.RecordClock = (9 * 3600.0 + (m_runs % 600) * 60) / 86400.0;
            record.StudentIndex = static_cast<std::int16_t>(1 + m_runs % 30);
            record.LevelIndex = static_cast<std::int16_t>(1 + m_runs % 3);
            record.ResultSeconds = 40 + m_runs % 47;
            record.SchoolCode = "12345";
            record.ExtraField = "     ";
            record.PointsField = "0    ";
            const RecordBytes bytes = encodeRecord(record);
            records.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

            RunAnswers run{
                {record.RecordDate, record.RecordClock, record.StudentIndex, record.LevelIndex},
                {}};
            for (int a = 0; a < 11; ++a) {
                const bool wrong = a % 3 == 0;
                run.answers.push_back({340 + a,
                                       260,
                                       2,
                                       1,
                                       static_cast<std::uint8_t>(wrong ? 1 : 0),
                                       25,
                                       {wrong ? "400" : "300", "300", "600"}});
            }
            const std::vector<std::byte> block = encodeRunAnswers(run);
            auto& file = answers[{answersYearOf(record.RecordDate), record.StudentIndex}];
            file.insert(file.end(), block.begin(), block.end());
        }
        for (const auto& [key, bytes] : answers) {
            const std::filesystem::path path = answersFileOf(resultsFile(), key.first, key.second);
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
    }

    /// A run a test chooses: who ran which level, on which day at 9:00 plus `minute`, how long,
    /// and its answers (none: a run recorded without answers).
    struct ChosenRun {
        int student = 1;
        int level = 1;
        CivilDate day;
        int minute = 0;
        std::int32_t seconds = 60;
        std::vector<AnswerRecord> answers;
    };

    /// Appends `run` to the results file and its answers to the student's answers file of the
    /// run's school year, as the program writes them; returns the run's record number.
    int addRun(const ChosenRun& run) {
        ResultRecord record;
        record.RecordDate = daySerial(run.day);
        record.RecordClock = (9 * 3600.0 + run.minute * 60) / 86400.0;
        record.StudentIndex = static_cast<std::int16_t>(run.student);
        record.LevelIndex = static_cast<std::int16_t>(run.level);
        record.ResultSeconds = run.seconds;
        record.SchoolCode = "12345";
        record.ExtraField = "     ";
        record.PointsField = "0    ";
        const RecordBytes bytes = encodeRecord(record);
        std::ofstream(resultsFile(), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!run.answers.empty()) {
            const std::vector<std::byte> block = encodeRunAnswers(
                {{record.RecordDate, record.RecordClock, record.StudentIndex, record.LevelIndex},
                 run.answers});
            const std::filesystem::path path =
                answersFileOf(resultsFile(), answersYearOf(record.RecordDate), record.StudentIndex);
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char*>(block.data()), block.size());
        }
        return static_cast<int>(std::filesystem::file_size(resultsFile()) / ResultRecord::kSize);
    }

    /// gaisan-records with `arguments`, waited for.
    CommandRun records(const std::vector<std::string>& arguments) const {
        return finishRecords(startRecords(arguments, m_suite / "output"), m_suite / "output");
    }

    std::vector<std::string> syncArguments(const std::string& dsn) const {
        return {"sync", dataFolder().string(), "--to", dsn, "--classroom", m_name};
    }
    CommandRun sync(const std::string& dsn) const { return records(syncArguments(dsn)); }
    /// A sync started and left running, its output under `folder`.
    pid_t startSync(const std::string& dsn, const std::filesystem::path& folder) const {
        return startRecords(syncArguments(dsn), folder);
    }

    /// The runs of the results file as the chain writes them, one line each, sorted.
    std::vector<std::string> fileRuns() const {
        std::ifstream in(resultsFile(), std::ios::binary);
        std::vector<std::string> runs;
        RecordBytes bytes{};
        while (in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
            const ResultRecord record = decodeRecord(bytes);
            runs.push_back(std::to_string(std::bit_cast<std::int64_t>(record.RecordDate)) + '|' +
                           std::to_string(std::bit_cast<std::int64_t>(record.RecordClock)) + '|' +
                           std::to_string(record.StudentIndex) + '|' +
                           std::to_string(record.LevelIndex) + '|' +
                           std::to_string(record.ResultSeconds));
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    }

private:
    TempFolder m_suite;
    std::string m_name;
    int m_runs = 0;
};

}  // namespace gaisan::testing
