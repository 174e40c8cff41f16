#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Expected.h"

struct pg_conn;
struct pg_result;

namespace gaisan {

/// What went wrong with a PostgreSQL database: the server's or libpq's own words, and whether the
/// server could not be reached at all (or the connection was lost part way), which a caller
/// reports apart from a statement the server refused.
struct DatabaseFailure {
    std::string problem;
    bool unreachable = false;  ///< or a failure libpq met itself, without the server's code
    std::string sqlState;      ///< the server's five-character code, when it gave one

    bool operator==(const DatabaseFailure&) const = default;
};

template <class T>
using DatabaseExpected = Expected<T, DatabaseFailure>;

/// The rows a statement returned, as text.
class DatabaseRows {
public:
    explicit DatabaseRows(pg_result* result);

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    /// The value as PostgreSQL writes it; empty for NULL.
    std::string_view text(int row, int column) const;
    /// The value as a whole number; throws std::invalid_argument for anything else.
    long long number(int row, int column) const;
    /// The number of rows an INSERT, UPDATE or DELETE touched.
    long long affected() const;

private:
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> m_result;
};

/// A statement's parameter: its text, or NULL.
using DatabaseValue = std::optional<std::string>;

/// One connection to a PostgreSQL server through libpq. The connection string is libpq's own
/// (key=value words or a postgresql:// address); the password comes from where libpq looks for
/// it, the password file or the environment.
class DatabaseConnection {
public:
    /// Connects, waiting at most ten seconds unless `connectionString` says otherwise.
    static DatabaseExpected<DatabaseConnection> open(const std::string& connectionString);

    /// Runs one statement, with $1, $2... taken from `parameters`.
    DatabaseExpected<DatabaseRows> run(std::string_view sql,
                                       const std::vector<DatabaseValue>& parameters = {});

    /// Runs several statements separated by semicolons, without parameters.
    DatabaseExpected<void> runScript(std::string_view sql);

    /// Runs `copySql`, a COPY ... FROM STDIN, sending `data` in its text format.
    DatabaseExpected<void> copyIn(std::string_view copySql, std::string_view data);

private:
    struct Finish {
        void operator()(pg_conn* connection) const;
    };
    explicit DatabaseConnection(pg_conn* connection);
    /// `result` as rows, or as the failure it reports.
    DatabaseExpected<DatabaseRows> judged(pg_result* result) const;
    /// The failure of the last call on the connection, or of `result`.
    DatabaseFailure failure(const pg_result* result) const;

    std::unique_ptr<pg_conn, Finish> m_connection;
};

/// Why `connectionString` may not be used as a command's argument: it holds a password, which
/// every user of the machine can read in the process list, or libpq cannot read it at all.
/// Nothing when it may.
[[nodiscard]] std::optional<std::string> connectionStringProblem(
    const std::string& connectionString);

/// `text` as COPY's text format writes a value: backslash, tab, line feed and carriage return
/// escaped.
void appendCopyText(std::string& line, std::string_view text);

/// Bytes as two lower-case hex digits each, as PostgreSQL writes a bytea value after its "\\x".
std::string hexText(std::span<const std::byte> bytes);

/// `bytes` as a bytea value in COPY's text format ("\\x" and two hex digits a byte).
void appendCopyBytes(std::string& line, std::span<const std::byte> bytes);

}  // namespace gaisan
