#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Postgres.h"
#include "stores/chain/ChainSchema.h"
#include "support/RealDisk.h"
#include "support/TempFolder.h"

namespace gaisan {

/// Stops the benchmark run when a database step failed, naming it: a figure measured on a
/// failing statement would look fast and mean nothing.
template <class T>
T surely(DatabaseExpected<T> outcome, const std::string& step) {
    if (!outcome) {
        std::fprintf(stderr, "benchmark step failed: %s: %s\n", step.c_str(),
                     outcome.error().problem.c_str());
        std::exit(1);
    }
    if constexpr (!std::is_void_v<T>) return std::move(outcome).value();
}

/// Runs `program` with `arguments` and waits for it; its exit status, or -1 when it did not exit.
inline int runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& output = "/dev/null") {
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// A PostgreSQL 15 of the benchmarks' own, started by the tests' server script in a temporary
/// folder on a real disk (in memory the writes would cost nothing and the figures would flatter),
/// and stopped at the end. A watchdog process stops it and removes the folder when this process
/// ends in any way, a crash or a kill included: a server left running would hold gigabytes and
/// a socket nobody knows of.
class BenchPostgres {
public:
    BenchPostgres() {
        // The server runs as postgres when the benchmarks run as root: it must reach its folder.
        chmod(m_folder.path().c_str(), 0755);
        startWatchdog();
        if (runProgram(GAISAN_CHAIN_SERVER_SCRIPT, {"start", m_server.string()}) != 0) {
            std::fprintf(stderr, "benchmark step failed: the PostgreSQL server did not start\n");
            std::exit(1);
        }
    }
    ~BenchPostgres() {
        (void)runProgram(GAISAN_CHAIN_SERVER_SCRIPT, {"stop", m_server.string()});
        close(m_watchdog);  // the watchdog removes the folder and ends
    }
    BenchPostgres(const BenchPostgres&) = delete;
    BenchPostgres& operator=(const BenchPostgres&) = delete;

    /// The connection string of `database`, as the server's superuser.
    std::string dsn(const std::string& database) const {
        return "host=" + m_server.string() + " user=postgres dbname=" + database;
    }

    /// A folder for the benchmarks' files, removed with the server's.
    const std::filesystem::path& scratch() const { return m_folder.path(); }

    DatabaseConnection connect(const std::string& database) const {
        return surely(DatabaseConnection::open(dsn(database)), "connect to " + database);
    }

    /// An empty database made afresh.
    DatabaseConnection freshDatabase(const std::string& database) const {
        DatabaseConnection server = connect("postgres");
        surely(server.runScript("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)"), "drop");
        surely(server.runScript("CREATE DATABASE " + database), "create " + database);
        return connect(database);
    }

    /// A database made afresh with the chain's schema.
    DatabaseConnection freshChain(const std::string& database) const {
        DatabaseConnection chain = freshDatabase(database);
        surely(migrateChain(chain), "migrate " + database);
        return chain;
    }

private:
    void startWatchdog() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) std::exit(1);
        const pid_t watchdog = fork();
        if (watchdog == 0) {
            // Outlives a Ctrl-C of the benchmark, whose whole process group gets it.
            std::signal(SIGINT, SIG_IGN);
            std::signal(SIGTERM, SIG_IGN);
            std::signal(SIGHUP, SIG_IGN);
            close(ends[1]);
            char ignored;
            while (read(ends[0], &ignored, 1) != 0) {
            }
            const std::string script = GAISAN_CHAIN_SERVER_SCRIPT;
            const std::string server = m_server.string();
            const std::string folder = m_folder.path().string();
            execl("/bin/sh", "sh", "-c", "\"$0\" stop \"$1\"; rm -rf \"$2\"", script.c_str(),
                  server.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[0]);
        m_watchdog = ends[1];
    }

    testing::TempFolder m_folder{testing::realDiskFolder()};
    std::filesystem::path m_server = m_folder / "postgres";
    int m_watchdog = -1;
};

/// The server of this run, started at the first use and stopped when the program ends (exit()
/// included, which the benchmarks' failure checks call).
inline BenchPostgres& benchServer() {
    static BenchPostgres server;
    return server;
}

}  // namespace gaisan
