#pragma once

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/Postgres.h"
#include "stores/chain/ChainSchema.h"

namespace gaisan::testing {

/// The folder of the test server's socket (tests/stores/chain/postgres-server.sh starts it and
/// CTest hands its folder over), or empty when the tests run without one.
inline std::string testServerFolder() {
    const char* folder = std::getenv("GAISAN_TEST_POSTGRES");
    return folder ? folder : "";
}

/// The connection string of database `name` on the test server, as its superuser.
inline std::string testDatabaseString(const std::string& name,
                                      const std::string& user = "postgres") {
    return "host=" + testServerFolder() + " user=" + user + " dbname=" + name;
}

/// A database of its own on the test server, made afresh with the chain's schema and dropped
/// at the end, so that tests never meet each other's rows.
class ChainDatabase {
public:
    ChainDatabase() : m_name(freshName()) {
        DatabaseConnection server = connect("postgres");
        check(server.runScript("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"));
        check(server.runScript("CREATE DATABASE " + m_name));
        DatabaseConnection chain = connect(m_name);
        const auto migrated = migrateChain(chain);
        if (!migrated) throw std::runtime_error("migration: " + migrated.error().problem);
    }
    ~ChainDatabase() {
        auto server = DatabaseConnection::open(testDatabaseString("postgres"));
        if (server) (void)server->runScript("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    ChainDatabase(const ChainDatabase&) = delete;
    ChainDatabase& operator=(const ChainDatabase&) = delete;

    const std::string& name() const { return m_name; }
    /// The connection string of this database, as `user`.
    std::string dsn(const std::string& user = "postgres") const {
        return testDatabaseString(m_name, user);
    }
    /// A new connection to this database, as `user`.
    DatabaseConnection connection(const std::string& user = "postgres") const {
        return connect(m_name, user);
    }
    /// A one-value query's value, as the superuser.
    std::string value(const std::string& sql) const {
        DatabaseConnection chain = connection();
        const auto rows = chain.run(sql);
        if (!rows) throw std::runtime_error(sql + ": " + rows.error().problem);
        return rows->rows() == 0 ? "" : std::string(rows->text(0, 0));
    }

private:
    static std::string freshName() {
        static int made = 0;
        return "chain_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    }
    static DatabaseConnection connect(const std::string& database,
                                      const std::string& user = "postgres") {
        auto opened = DatabaseConnection::open(testDatabaseString(database, user));
        if (!opened) throw std::runtime_error("connect: " + opened.error().problem);
        return std::move(*opened);
    }
    static void check(const DatabaseExpected<void>& done) {
        if (!done) throw std::runtime_error(done.error().problem);
    }

    std::string m_name;
};

}  // namespace gaisan::testing
