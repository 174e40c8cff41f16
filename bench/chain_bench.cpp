// The chain of classrooms on PostgreSQL, at the scale of a large school and of a large chain:
// - firstSync: a school year of a large school (1000000 runs with their answers, over 1000
//   students) sent to an empty chain database, beside the raw cost of the same data: reading the
//   results file and the answers files through, and reading them through while COPYing the same
//   rows into tables without indexes;
// - daySync: a day's runs (2000, with answers) appended after that, sent, beside a COPY of the
//   same rows into tables without indexes;
// - rankingReport, classroomsReport and classroomsMonthReport: gaisan-records' chain reports over
//   10000000 runs from 50 classrooms (the classrooms over every run and over the last 30 days),
//   each a whole run of the program (start, connect, schema check, report), beside
//   the time PostgreSQL takes to read the rows the report needs, and the program's own floor
//   (started, connected, schema checked, nothing reported).
// The benchmark starts a PostgreSQL 15 of its own in a temporary folder on a real disk
// (tests/stores/chain/postgres-server.sh) and stops it at the end, however the run ends. The full
// size needs some 6 GB of disk and a few minutes to make its data.
// Run: build/bench/chain_bench
// A quick run at other sizes: GAISAN_CHAIN_BENCH_RUNS (the school year's runs),
// GAISAN_CHAIN_BENCH_DAY_RUNS (the day's runs), GAISAN_CHAIN_BENCH_REPORT_RUNS (the chain's runs),
// e.g. GAISAN_CHAIN_BENCH_RUNS=50000 GAISAN_CHAIN_BENCH_REPORT_RUNS=500000 build/bench/chain_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "BenchPostgres.h"
#include "Succeeds.h"
#include "base/AppState.h"
#include "platform/PosixRecordFile.h"
#include "rules/chain/AnswerFiguresOfRun.h"
#include "stores/chain/ChainSync.h"
#include "stores/installation/DataFolder.h"
#include "stores/results/AnswersFile.h"
#include "stores/results/RecordReader.h"
#include "support/RecordFiles.h"

namespace gaisan {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A size from the environment variable `name`, or `fallback` when it is not set.
long long sizeFromEnvironment(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    long long size = 0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), size);
    if (error != std::errc() || *end != '\0' || size <= 0) {
        std::fprintf(stderr, "%s is not a positive whole number: %s\n", name, text);
        std::exit(1);
    }
    return size;
}

const long long kYearRuns = sizeFromEnvironment("GAISAN_CHAIN_BENCH_RUNS", 1'000'000);
const long long kDayRuns = sizeFromEnvironment("GAISAN_CHAIN_BENCH_DAY_RUNS", 2'000);
const long long kChainRuns = sizeFromEnvironment("GAISAN_CHAIN_BENCH_REPORT_RUNS", 10'000'000);
constexpr int kStudents = 1000;
constexpr int kLevels = 24;
constexpr int kClassrooms = 50;
constexpr int kRankedLevel = 5;
const CivilDate kFirstDay{2026, 4, 1};
const CivilDate kToday{2026, 12, 10};
const std::string kClassroom = "さくら本校";

// ---------------------------------------------------------------------------------------------
// A large school's data folder.

/// The answers of a run as children give them: 10 to 14, now and then a wrong one (a box rounded
/// up instead of down).
std::vector<AnswerRecord> answersOfARun(std::mt19937& random) {
    std::vector<AnswerRecord> answers(10 + random() % 5);
    for (AnswerRecord& answer : answers) {
        answer.first = 10 + static_cast<int>(random() % 900);
        answer.second = 10 + static_cast<int>(random() % 900);
        answer.place = 2;
        answer.problemType = 1;
        answer.tenths = static_cast<std::uint16_t>(30 + random() % 100);
        const int first = (answer.first + 50) / 100 * 100;
        const int second = (answer.second + 50) / 100 * 100;
        answer.boxes = {std::to_string(first), std::to_string(second),
                        std::to_string(first + second)};
        if (random() % 8 == 0) {
            answer.boxes[0] = std::to_string(answer.first / 100 * 100 + 100);
            answer.wrongBoxes = 0b001;
        }
    }
    return answers;
}

/// A run as it went into the files, kept for the baseline of the day's sync.
struct WrittenRun {
    RecordBytes record;
    std::vector<std::byte> block;
};

/// A copy of the demo data folder with a roster of 1000 students, whose results file and answers
/// files grow by appendRuns as the program leaves them.
class School {
public:
    School() {
        std::filesystem::copy(std::filesystem::path(GAISAN_DEMO_DIR) / "data", m_folder / "data",
                              std::filesystem::copy_options::recursive);
        std::string roster;
        for (int student = 1; student <= kStudents; ++student) {
            roster += std::to_string(student) + ',' + std::to_string(2014 + student % 9) +
                      ",0,0,\"生徒　" + std::to_string(student) + "\",0,\"\",\"\"\r\n";
        }
        m_folder.writeCp932("data/新名簿.txt", roster);
        m_state->locations = DataLocations::ofProgramDataFolder(m_folder / "data/gaisan");
        succeeds(loadSettingsAndCriteria(*m_state), "the demo's settings");
        succeeds(loadSchoolRoster(*m_state, m_state->roster, kToday), "the roster");
        std::mt19937 random(2026);
        for (auto& answers : m_answerPool) answers = answersOfARun(random);
    }

    std::filesystem::path resultsFile() const { return m_state->locations.resultsFile(); }
    const RosterTables& roster() const { return m_state->roster; }
    long long runs() const { return m_runs; }
    /// The runs of the last appendRuns, when it was asked to keep them.
    const std::vector<WrittenRun>& kept() const { return m_kept; }

    /// Appends `count` runs spread evenly over `days` days from `firstDay`, from eight in the
    /// morning seven seconds apart, of students and levels drawn at random, each run's answers
    /// appended to its student's answers file.
    void appendRuns(long long count, int firstDay, int days, bool keep) {
        m_kept.clear();
        std::ofstream records(resultsFile(), std::ios::binary | std::ios::app);
        std::vector<std::vector<std::byte>> pending(kStudents + 1);
        const auto flush = [&](int student, int year) {
            auto& bytes = pending[static_cast<std::size_t>(student)];
            if (bytes.empty()) return;
            std::filesystem::create_directories(answersFolderOf(resultsFile(), year));
            std::ofstream(answersFileOf(resultsFile(), year, student),
                          std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            bytes.clear();
        };
        int previousDay = -1;
        int runOfDay = 0;
        int year = 0;
        for (long long i = 0; i < count; ++i) {
            const int day = firstDay + static_cast<int>(i * days / count);
            if (day != previousDay) {
                // Answers files are per school year: write out the old year's before a new one.
                const int dayYear = answersYearOf(day);
                if (year != 0 && dayYear != year)
                    for (int student = 1; student <= kStudents; ++student) flush(student, year);
                year = dayYear;
                previousDay = day, runOfDay = 0;
            }
            const int student = 1 + static_cast<int>(m_random() % kStudents);
            const std::int32_t seconds =
                m_random() % 50 == 0 ? 99999 : 20 + static_cast<std::int32_t>(m_random() % 400);
            const ResultRecord record =
                testing::runRecord(student, 1 + static_cast<int>(m_random() % kLevels), seconds,
                                   dateOfSerial(day), (8 * 3600 + 7 * runOfDay++) / 86400.0);
            const RecordBytes bytes = encodeRecord(record);
            records.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            std::vector<std::byte> block = encodeRunAnswers(
                {{record.RecordDate, record.RecordClock, record.StudentIndex, record.LevelIndex},
                 m_answerPool[m_random() % m_answerPool.size()]});
            auto& studentBytes = pending[static_cast<std::size_t>(student)];
            studentBytes.insert(studentBytes.end(), block.begin(), block.end());
            if (studentBytes.size() > (256 << 10)) flush(student, year);
            if (keep) m_kept.push_back({bytes, std::move(block)});
        }
        for (int student = 1; student <= kStudents; ++student) flush(student, year);
        m_runs += count;
    }

    /// Every answers file of the school, of every year that has some.
    std::vector<std::filesystem::path> answersFiles() const {
        std::vector<std::filesystem::path> files;
        const std::filesystem::path first = answersFolderOf(resultsFile(), 2026);
        for (const auto& year : std::filesystem::directory_iterator(first.parent_path())) {
            if (!year.is_directory()) continue;
            for (const auto& file : std::filesystem::directory_iterator(year.path()))
                files.push_back(file.path());
        }
        return files;
    }

private:
    testing::TempFolder m_folder{benchServer().scratch()};
    std::unique_ptr<AppState> m_state = std::make_unique<AppState>();
    std::mt19937 m_random{1'000'003};
    std::vector<std::vector<AnswerRecord>> m_answerPool =
        std::vector<std::vector<AnswerRecord>>(256);
    std::vector<WrittenRun> m_kept;
    long long m_runs = 0;
};

/// The school with its year of runs, made once.
School& school() {
    static School made;
    static const bool filled = [] {
        const int first = daySerial(kFirstDay);
        made.appendRuns(kYearRuns, first, daySerial(kToday) - first + 1, false);
        return true;
    }();
    (void)filled;
    return made;
}

// ---------------------------------------------------------------------------------------------
// The raw cost of the same data: reading it through, and COPYing it into tables without indexes.

void appendNumber(std::string& line, auto number) {
    char digits[32];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

/// The classroom and a run's identity, the first columns of every row of the baseline.
void appendIdentity(std::string& rows, const RunIdentity& run) {
    appendCopyText(rows, kClassroom);
    for (const double value : {run.date, run.clock}) {
        rows += '\t';
        appendNumber(rows, std::bit_cast<std::int64_t>(value));
    }
    for (const long long value :
         {static_cast<long long>(run.student), static_cast<long long>(run.level)}) {
        rows += '\t';
        appendNumber(rows, value);
    }
}

/// The run columns of gaisan.runs, for the COPY of the baseline.
void appendRunRow(std::string& rows, std::span<const std::byte, ResultRecord::kSize> bytes) {
    const ResultRecord record = decodeRecord(bytes);
    appendIdentity(rows,
                   {record.RecordDate, record.RecordClock, record.StudentIndex, record.LevelIndex});
    for (const double value : {record.RecordDate, record.RecordClock}) {
        rows += '\t';
        appendNumber(rows, value);
    }
    rows += '\t';
    appendNumber(rows, static_cast<long long>(record.RecordDate));
    rows += '\t';
    appendNumber(rows, static_cast<long long>(record.ResultSeconds));
    rows += '\t';
    appendCopyText(rows, record.SchoolCode);
    rows += '\n';
}

/// A run's identity and its answers block, for the COPY of the baseline.
void appendAnswersRow(std::string& rows, const RunIdentity& run, std::span<const std::byte> block) {
    appendIdentity(rows, run);
    rows += '\t';
    appendCopyBytes(rows, block);
    rows += '\n';
}

constexpr const char* kCopyTables =
    "DROP TABLE IF EXISTS bench_runs, bench_answers;"
    "CREATE TABLE bench_runs (classroom text, date_bits bigint, clock_bits bigint,"
    "  student smallint, level smallint, run_date double precision,"
    "  run_clock double precision, day integer, seconds integer, school text);"
    "CREATE TABLE bench_answers (classroom text, date_bits bigint, clock_bits bigint,"
    "  student smallint, level smallint, block bytea)";
constexpr const char* kCopyRuns = "COPY bench_runs FROM STDIN";
constexpr const char* kCopyAnswers = "COPY bench_answers FROM STDIN";

/// Sends `rows` once they are many, and at the end.
void copyWhenMany(DatabaseConnection& database, const char* copy, std::string& rows, bool end) {
    if (rows.size() < (8 << 20) && !(end && !rows.empty())) return;
    surely(database.copyIn(copy, rows), copy);
    rows.clear();
}

/// Reads the school's results file and answers files through, as a sync must; with `database`,
/// COPYs every run and every block into tables without indexes as it goes. Returns the runs read.
long long readThrough(DatabaseConnection* database) {
    if (database) surely(database->runScript(kCopyTables), "the baseline's tables");
    PosixRecordFile file;
    long long runs = 0;
    std::string rows;
    succeeds(readRecords(file, school().resultsFile(), {},
                         [&](const RecordBlock& block) {
                             runs += static_cast<long long>(block.count());
                             if (!database) return true;
                             for (std::size_t i = 0; i < block.count(); ++i)
                                 appendRunRow(rows, block.record(i));
                             copyWhenMany(*database, kCopyRuns, rows, false);
                             return true;
                         }),
             "reading the results file");
    if (database) copyWhenMany(*database, kCopyRuns, rows, true);
    long long blocks = 0;
    for (const std::filesystem::path& answers : school().answersFiles()) {
        succeeds(readAnswersFile(file, answers,
                                 [&](const RunBlock& run) {
                                     ++blocks;
                                     if (!database) return;
                                     appendAnswersRow(rows, run.run(), run.bytes());
                                     copyWhenMany(*database, kCopyAnswers, rows, false);
                                 }),
                 "reading an answers file");
    }
    if (database) copyWhenMany(*database, kCopyAnswers, rows, true);
    if (blocks != runs) {
        std::fprintf(stderr, "benchmark step failed: %lld runs but %lld answers\n", runs, blocks);
        std::exit(1);
    }
    return runs;
}

// ---------------------------------------------------------------------------------------------
// The syncs.

/// The chain database the school syncs to, made afresh by firstSync.
DatabaseConnection& syncChain(bool fresh) {
    static std::unique_ptr<DatabaseConnection> chain;
    if (fresh || !chain)
        chain = std::make_unique<DatabaseConnection>(benchServer().freshChain("chain_sync"));
    return *chain;
}

/// Syncs the school; false, with the benchmark skipped, when the sync failed or did not send
/// `runs` runs and their answers.
bool synced(benchmark::State& state, DatabaseConnection& chain, long long runs) {
    PosixRecordFile file;
    const ChainSyncSources sources{kClassroom, school().resultsFile(), school().roster(),
                                   answerFiguresOf};
    const auto report = syncClassroom(chain, file, sources);
    if (!report) {
        state.SkipWithError(("the sync failed: " + report.error().problem).c_str());
        return false;
    }
    if (static_cast<long long>(report->runsSent) != runs ||
        static_cast<long long>(report->answersSent) != runs || !report->refused.empty()) {
        state.SkipWithError(("the sync sent " + std::to_string(report->runsSent) + " runs and " +
                             std::to_string(report->answersSent) + " answers of " +
                             std::to_string(runs) + ", refused " +
                             std::to_string(report->refused.size()))
                                .c_str());
        return false;
    }
    return true;
}

bool g_firstSyncDone = false;

void firstSync(benchmark::State& state) {
    school();  // made before the timing
    const auto readStart = Clock::now();
    readThrough(nullptr);
    const double readSeconds = secondsSince(readStart);
    DatabaseConnection baseline = benchServer().freshDatabase("chain_copy");
    const auto copyStart = Clock::now();
    readThrough(&baseline);
    const double copySeconds = secondsSince(copyStart);
    double syncSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseConnection& chain = syncChain(true);
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!synced(state, chain, school().runs())) return;
        syncSeconds += secondsSince(start);
        g_firstSyncDone = true;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["runs"] = static_cast<double>(school().runs());
    state.counters["read_s"] = readSeconds;
    state.counters["read_copy_s"] = copySeconds;
    state.counters["x_read_copy"] = syncSeconds / iterations / copySeconds;
}
BENCHMARK(firstSync)->Unit(benchmark::kSecond)->Iterations(1);

/// COPYs the runs of the school's last append into tables without indexes.
void copyKept(DatabaseConnection& database) {
    surely(database.runScript(kCopyTables), "the baseline's tables");
    std::string runs;
    std::string answers;
    for (const WrittenRun& run : school().kept()) {
        appendRunRow(runs, run.record);
        const ResultRecord record = decodeRecord(run.record);
        appendAnswersRow(
            answers,
            {record.RecordDate, record.RecordClock, record.StudentIndex, record.LevelIndex},
            run.block);
    }
    surely(database.copyIn(kCopyRuns, runs), kCopyRuns);
    surely(database.copyIn(kCopyAnswers, answers), kCopyAnswers);
}

void daySync(benchmark::State& state) {
    if (!g_firstSyncDone) {
        if (!synced(state, syncChain(true), school().runs())) return;
        g_firstSyncDone = true;
    }
    DatabaseConnection& chain = syncChain(false);
    DatabaseConnection baseline = benchServer().freshDatabase("chain_copy");
    int day = daySerial(kToday);
    double syncSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        school().appendRuns(kDayRuns, ++day, 1, true);
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!synced(state, chain, kDayRuns)) return;
        syncSeconds += secondsSince(start);
        state.PauseTiming();
        const auto copyStart = Clock::now();
        copyKept(baseline);
        copySeconds += secondsSince(copyStart);
        state.ResumeTiming();
    }
    state.counters["runs"] = static_cast<double>(kDayRuns);
    state.counters["copy_ms"] = 1000 * copySeconds / static_cast<double>(state.iterations());
    state.counters["x_copy"] = syncSeconds / copySeconds;
}
BENCHMARK(daySync)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------------------------------------
// The reports over a large chain.

/// A chain of 50 classrooms of 1000 students each, with its runs spread over the last three
/// years to today, each classroom's runs a day from noon-ish on, a run in five with answers,
/// made in SQL. The indexes that are not keys are built after the rows, which is many times
/// quicker than keeping them up to date row by row; they are the migration's own, read back from
/// the catalogue.
class ReportChain {
public:
    ReportChain() {
        DatabaseConnection chain = benchServer().freshChain("chain_reports");
        const auto start = Clock::now();
        const DatabaseRows indexes = surely(
            chain.run("SELECT indexname, indexdef FROM pg_indexes i WHERE schemaname = 'gaisan'"
                      " AND NOT EXISTS (SELECT FROM pg_constraint c"
                      "                 WHERE c.conname = i.indexname)"),
            "the indexes");
        std::string create;
        for (int row = 0; row < indexes.rows(); ++row) {
            surely(chain.runScript("DROP INDEX gaisan." + std::string(indexes.text(row, 0))),
                   "dropping an index");
            create += std::string(indexes.text(row, 1)) + ";";
        }
        const long long perClassroom = (kChainRuns + kClassrooms - 1) / kClassrooms;
        const long long days = 3 * 365;
        const long long perDay = (perClassroom + days - 1) / days;
        // The clock is a multiple of 2^-17 of a day, which a double holds exactly, from a
        // quarter to three quarters of the day: no two runs of a classroom share a moment.
        const long long step = std::max(1LL, 65536 / perDay);
        const std::string today = "(CURRENT_DATE - DATE '1899-12-30')";
        const std::string bits = "('x' || encode(float8send(%), 'hex'))::bit(64)::bigint";
        const auto bitsOf = [&](const std::string& value) {
            std::string text = bits;
            return text.replace(text.find('%'), 1, value);
        };
        std::string script =
            "SET maintenance_work_mem = '1GB';"
            "SELECT setseed(0.29);"
            "INSERT INTO gaisan.classrooms (name) SELECT 'classroom-' || lpad(c::text, 2, '0')"
            "  FROM generate_series(1, " +
            std::to_string(kClassrooms) +
            ") c;"
            "INSERT INTO gaisan.students SELECT 'classroom-' || lpad(c::text, 2, '0'), s,"
            "  '生徒　' || s, extract(year FROM CURRENT_DATE)::int - 6 - (1 + s % 9), 1 + s % 9,"
            "  (ARRAY['小１','小２','小３','小４','小５','小６','中１','中２','中３'])[1 + s % 9]"
            "  FROM generate_series(1, " +
            std::to_string(kClassrooms) +
            ") c,"
            "       generate_series(1, " +
            std::to_string(kStudents) +
            ") s;"
            "INSERT INTO gaisan.runs SELECT classroom, " +
            bitsOf("run_date") + ", " + bitsOf("run_clock") +
            ", student, level, run_date, run_clock, run_date::integer,"
            "  seconds, '12345' FROM ("
            "  SELECT 'classroom-' || lpad((i % " +
            std::to_string(kClassrooms) +
            " + 1)::text, 2, '0') AS classroom,"
            "    (" +
            today + " - " + std::to_string(days - 1) + " + i / " + std::to_string(kClassrooms) +
            " / " + std::to_string(perDay) +
            ")::float8 AS run_date,"
            "    (32768 + i / " +
            std::to_string(kClassrooms) + " % " + std::to_string(perDay) + " * " +
            std::to_string(step) +
            ")::float8 / 131072 AS run_clock,"
            "    (1 + floor(random() * " +
            std::to_string(kStudents) +
            "))::smallint AS student,"
            "    (1 + floor(random() * " +
            std::to_string(kLevels) +
            "))::smallint AS level,"
            "    CASE WHEN random() < 0.02 THEN 99999 WHEN random() < 0.005 THEN 99998"
            "         ELSE 20 + floor(random() * 400)::integer END AS seconds"
            "  FROM generate_series(0, " +
            std::to_string(kChainRuns - 1) +
            ") i) g;"
            // The answers' figures: 10 to 14 answers, up to two of them wrong, of one kind.
            "CREATE TEMPORARY TABLE figures AS SELECT kind, wrong,"
            "  ARRAY(SELECT CASE WHEN k = kind THEN wrong ELSE 0 END"
            "        FROM generate_series(1, 13) k) AS kinds"
            "  FROM generate_series(2, 13) kind, generate_series(0, 2) wrong;"
            "INSERT INTO gaisan.answers SELECT r.classroom, r.date_bits, r.clock_bits, r.student,"
            "  r.level, decode(repeat('00', 224), 'hex'), r.given, r.given - f.wrong,"
            "  f.wrong, f.kinds, f.kinds, ARRAY[r.given, 0, 0], ARRAY[r.given * 60, 0, 0]"
            "  FROM (SELECT classroom, date_bits, clock_bits, student, level,"
            "               10 + floor(random() * 5)::integer AS given,"
            "               2 + floor(random() * 12)::integer AS kind,"
            "               floor(random() * 3)::integer AS wrong"
            "        FROM gaisan.runs WHERE random() < 0.2) r"
            "  JOIN figures f ON f.kind = r.kind AND f.wrong = r.wrong;"
            // As a sync leaves them, the runs carry their answers' figures.
            "UPDATE gaisan.runs r SET (answers, right_answers, wrong_boxes, kind_boxes,"
            "  kind_answers, type_answers, type_tenths) = (a.answers, a.right_answers,"
            "  a.wrong_boxes, a.kind_boxes, a.kind_answers, a.type_answers, a.type_tenths)"
            "  FROM gaisan.answers a WHERE (r.classroom, r.date_bits, r.clock_bits, r.student,"
            "  r.level) = (a.classroom, a.date_bits, a.clock_bits, a.student, a.level);" +
            create;
        surely(chain.runScript(script), "the chain's rows");
        for (const char* table : {"gaisan.runs", "gaisan.answers", "gaisan.students"})
            surely(chain.runScript(std::string("VACUUM ANALYZE ") + table), "VACUUM ANALYZE");
        m_madeSeconds = secondsSince(start);
        m_reader = std::make_unique<DatabaseConnection>(benchServer().connect("chain_reports"));
    }

    DatabaseConnection& reader() { return *m_reader; }
    double madeSeconds() const { return m_madeSeconds; }

private:
    double m_madeSeconds = 0;
    std::unique_ptr<DatabaseConnection> m_reader;
};

ReportChain& reportChain() {
    static ReportChain made;
    return made;
}

/// gaisan-records chain with `arguments` after the DSN, run as a process; the lines it printed,
/// or -1 when it failed.
long long runChainCommand(const std::vector<std::string>& arguments,
                          const std::filesystem::path& output) {
    std::vector<std::string> line{"chain", benchServer().dsn("chain_reports")};
    line.insert(line.end(), arguments.begin(), arguments.end());
    if (runProgram(GAISAN_RECORDS, line, output.string()) != 0) return -1;
    std::ifstream printed(output);
    return std::count(std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>(),
                      '\n');
}

/// The report of `arguments`, beside `baseline`, the statements that read the rows it needs
/// ("x_read" is the ratio, "read_ms" the read's own time), and beside the program doing nothing
/// but start, connect and check the schema ("floor_ms", a migration with nothing to apply).
void report(benchmark::State& state, const std::vector<std::string>& arguments,
            const std::vector<std::string>& baseline) {
    ReportChain& chain = reportChain();  // made before the timing
    const testing::TempFolder out{benchServer().scratch()};
    double reportSeconds = 0;
    double readSeconds = 0;
    double floorSeconds = 0;
    long long lines = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        lines = runChainCommand(arguments, out / "report.txt");
        const double seconds = secondsSince(start);
        state.PauseTiming();
        if (lines < 0) {
            state.SkipWithError("gaisan-records chain failed (its error output above)");
            return;
        }
        reportSeconds += seconds;
        const auto readStart = Clock::now();
        for (const std::string& sql : baseline) {
            const int rows = surely(chain.reader().run(sql), sql).rows();
            benchmark::DoNotOptimize(rows);
        }
        readSeconds += secondsSince(readStart);
        const auto floorStart = Clock::now();
        if (runChainCommand({"migrate"}, out / "floor.txt") < 0) std::exit(1);
        floorSeconds += secondsSince(floorStart);
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["runs"] = static_cast<double>(kChainRuns);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["read_ms"] = 1000 * readSeconds / iterations;
    state.counters["floor_ms"] = 1000 * floorSeconds / iterations;
    state.counters["x_read"] = reportSeconds / readSeconds;
    state.counters["made_s"] = chain.madeSeconds();
}

void rankingReport(benchmark::State& state) {
    // The least a ranking reads: every counted run of the level, to each child's best.
    report(state, {"ranking", "--level", std::to_string(kRankedLevel)},
           {"SELECT classroom, student, min(seconds) FROM gaisan.runs WHERE level = " +
            std::to_string(kRankedLevel) + " AND seconds < 6000 GROUP BY classroom, student"});
}
BENCHMARK(rankingReport)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The least the classrooms report reads: the runs of the period by classroom and level, and
/// the answers' figures those runs carry.
std::vector<std::string> classroomsRead(int periodDays) {
    const std::string after = "(CURRENT_DATE - DATE '1899-12-30') - " + std::to_string(periodDays);
    return {"SELECT classroom, level, count(*), min(seconds) FROM gaisan.runs WHERE day > " +
                after + " GROUP BY classroom, level",
            "SELECT classroom, sum(answers), sum(right_answers), sum(wrong_boxes)"
            " FROM gaisan.runs WHERE answers IS NOT NULL AND day > " +
                after + " GROUP BY classroom"};
}

/// The default period, every run of the last ten years, which holds the chain's three.
void classroomsReport(benchmark::State& state) {
    report(state, {"classrooms"}, classroomsRead(3650));
}
BENCHMARK(classroomsReport)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The last 30 days.
void classroomsMonthReport(benchmark::State& state) {
    report(state, {"classrooms", "--period", "month"}, classroomsRead(30));
}
BENCHMARK(classroomsMonthReport)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace gaisan

BENCHMARK_MAIN();
