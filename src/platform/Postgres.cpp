#include "platform/Postgres.h"

#include <libpq-fe.h>

#include <algorithm>
#include <stdexcept>

namespace gaisan {
namespace {

/// libpq's messages end in a line break, and run over several lines indented by tabs: one line
/// with single spaces, which the tab-separated output of a command does not split.
std::string oneLine(std::string_view message) {
    std::string line;
    for (const char c : message) {
        const bool space = c == '\n' || c == '\t' || c == ' ';
        if (!space)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

/// The server's codes for a connection that failed or went away: class 08, and a server that is
/// shutting down or starting.
bool meansUnreachable(std::string_view sqlState) {
    return sqlState.starts_with("08") || sqlState == "57P01" || sqlState == "57P02" ||
           sqlState == "57P03";
}

/// Notices ("relation already exists, skipping") are the server's small talk, not output.
void ignoreNotice(void*, const char*) {}

}  // namespace

DatabaseRows::DatabaseRows(pg_result* result) : m_result(result) {}

void DatabaseRows::Clear::operator()(pg_result* result) const { PQclear(result); }

int DatabaseRows::rows() const { return PQntuples(m_result.get()); }
int DatabaseRows::columns() const { return PQnfields(m_result.get()); }
bool DatabaseRows::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

std::string_view DatabaseRows::text(int row, int column) const {
    return {PQgetvalue(m_result.get(), row, column),
            static_cast<std::size_t>(PQgetlength(m_result.get(), row, column))};
}

long long DatabaseRows::number(int row, int column) const {
    const std::string value(text(row, column));
    std::size_t used = 0;
    const long long number = std::stoll(value, &used);
    if (used != value.size()) throw std::invalid_argument("not a whole number: " + value);
    return number;
}

long long DatabaseRows::affected() const {
    const char* count = PQcmdTuples(m_result.get());
    return count[0] == '\0' ? 0 : std::stoll(count);
}

void DatabaseConnection::Finish::operator()(pg_conn* connection) const { PQfinish(connection); }

DatabaseConnection::DatabaseConnection(pg_conn* connection) : m_connection(connection) {}

DatabaseExpected<DatabaseConnection> DatabaseConnection::open(const std::string& connectionString) {
    // The connection string comes last, so that what it says overrides these defaults.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "gaisan-records", connectionString.c_str(), nullptr};
    pg_conn* connection = PQconnectdbParams(keywords, values, 1);
    if (connection == nullptr)
        return Unexpected(DatabaseFailure{"not enough memory to connect", true, ""});
    DatabaseConnection opened(connection);
    if (PQstatus(connection) != CONNECTION_OK)
        return Unexpected(DatabaseFailure{oneLine(PQerrorMessage(connection)), true, ""});
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    return opened;
}

DatabaseFailure DatabaseConnection::failure(const pg_result* result) const {
    DatabaseFailure failure;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    failure.sqlState = state ? state : "";
    // The server's primary message and detail; its whole message adds the statement's text
    // with a caret under the fault, which means nothing to a teacher at a terminal.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr;
    if (primary != nullptr) {
        failure.problem = oneLine(primary);
        if (detail != nullptr) failure.problem += " (" + oneLine(detail) + ")";
    } else {
        failure.problem = oneLine(PQerrorMessage(m_connection.get()));
    }
    // A statement the server refused always comes with its code. A failure without one is
    // libpq's own: the connection went away, which libpq may tell before it has marked the
    // connection bad (a write that failed part way through a COPY).
    failure.unreachable = PQstatus(m_connection.get()) != CONNECTION_OK ||
                          failure.sqlState.empty() || meansUnreachable(failure.sqlState);
    return failure;
}

DatabaseExpected<DatabaseRows> DatabaseConnection::judged(pg_result* result) const {
    DatabaseRows rows(result);
    const ExecStatusType status = PQresultStatus(result);
    if (result == nullptr ||
        (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN))
        return Unexpected(failure(result));
    return rows;
}

DatabaseExpected<DatabaseRows> DatabaseConnection::run(
    std::string_view sql, const std::vector<DatabaseValue>& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const DatabaseValue& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    const std::string statement(sql);
    return judged(PQexecParams(m_connection.get(), statement.c_str(),
                               static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0));
}

DatabaseExpected<void> DatabaseConnection::runScript(std::string_view sql) {
    const std::string script(sql);
    DatabaseExpected<DatabaseRows> done = judged(PQexec(m_connection.get(), script.c_str()));
    if (!done) return Unexpected(std::move(done).error());
    return {};
}

DatabaseExpected<void> DatabaseConnection::copyIn(std::string_view copySql, std::string_view data) {
    const std::string statement(copySql);
    DatabaseExpected<DatabaseRows> started = judged(PQexec(m_connection.get(), statement.c_str()));
    if (!started) return Unexpected(std::move(started).error());
    // Pieces of a megabyte: libpq buffers what it is given, and a piece the size of the whole
    // data would be copied whole once more.
    constexpr std::size_t kPiece = 1 << 20;
    for (std::size_t at = 0; at < data.size(); at += kPiece) {
        const std::size_t size = std::min(kPiece, data.size() - at);
        if (PQputCopyData(m_connection.get(), data.data() + at, static_cast<int>(size)) != 1)
            return Unexpected(failure(nullptr));
    }
    if (PQputCopyEnd(m_connection.get(), nullptr) != 1) return Unexpected(failure(nullptr));
    DatabaseExpected<DatabaseRows> ended = judged(PQgetResult(m_connection.get()));
    // The end of a COPY is followed by a null result, which frees the connection for the next.
    while (pg_result* rest = PQgetResult(m_connection.get())) PQclear(rest);
    if (!ended) return Unexpected(std::move(ended).error());
    return {};
}

std::optional<std::string> connectionStringProblem(const std::string& connectionString) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.c_str(), &error);
    if (options == nullptr) {
        std::string problem = error ? oneLine(error) : "it cannot be read";
        PQfreemem(error);
        return "the connection string cannot be used: " + problem;
    }
    bool holdsPassword = false;
    for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val != nullptr)
            holdsPassword = true;
    }
    PQconninfoFree(options);
    if (holdsPassword) {
        return "the connection string holds a password, which every user of this machine can "
               "read in the list of processes: put it in the password file (~/.pgpass, or the "
               "file PGPASSFILE names) instead";
    }
    return std::nullopt;
}

void appendCopyText(std::string& line, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

std::string hexText(std::span<const std::byte> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::byte b : bytes) {
        const auto value = static_cast<unsigned char>(b);
        text += kDigits[value >> 4];
        text += kDigits[value & 15];
    }
    return text;
}

void appendCopyBytes(std::string& line, std::span<const std::byte> bytes) {
    line += "\\\\x";
    line += hexText(bytes);
}

}  // namespace gaisan
