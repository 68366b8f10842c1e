#pragma once

#include "platform/core/FileDescriptor.h"
#include "platform/core/testing/Eventually.h"
#include "tools/service-host/testing/StoreFile.h"
#include "tools/service-host/testing/StoreListing.h"

#include <filesystem>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace zm::testing {

// A port on 127.0.0.1 another program listens on, for as long as the object lives.
class TakenPort {
public:
    TakenPort()
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_socket.get(), 1) == 0 &&
            ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }

    // 0 when none could be had.
    int port() const { return m_port; }

private:
    core::FileDescriptor m_socket;
    int m_port = 0;
};

// Starts `program` (named `name` in its lines; `serving` are the options it serves with, beside
// --port and --database) on a port another program has taken: it must say so in one line and end
// with status 1, leaving no file of a database it would have made, and a database that was there as
// it was. `folder` holds them.
inline void expectATakenPortLeavesNoFileMade(const std::string& program, const std::string& name,
                                             const std::string& serving, const std::filesystem::path& folder) {
    const TakenPort taken;
    ASSERT_NE(taken.port(), 0);
    const std::filesystem::path existing = folder / "existing.sqlite";
    onTheStore(existing.string(), "CREATE TABLE kept (x); INSERT INTO kept VALUES (1)");
    const std::filesystem::path databases[] = {folder / "new.sqlite", existing};
    for (const std::filesystem::path& database : databases) {
        SCOPED_TRACE(database.filename().string());
        const bool there = std::filesystem::exists(database);
        const std::string before = bytesOf(database);
        const StoreListing ran = ranToItsEnd(
            core::testing::endedAfterPatience(program + " --database " + database.string() + " --port " +
                                              std::to_string(taken.port()) + " " + serving));
        EXPECT_EQ(ran.exitStatus, 1);
        EXPECT_EQ(ran.output, name + ": cannot bind to 127.0.0.1:" + std::to_string(taken.port()) +
                                  ": Address already in use\n");
        EXPECT_EQ(std::filesystem::exists(database), there);
        EXPECT_TRUE(bytesOf(database) == before) << "left as it was";
        for (const char* companion : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(std::filesystem::exists(database.string() + companion)) << companion;
    }
}

} // namespace zm::testing
