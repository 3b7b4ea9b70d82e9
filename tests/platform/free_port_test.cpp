// The loopback ports that server tests take: never the same one twice, in one
// test program or in two running side by side, and free when handed out.
#include "test_support.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::FreePort;

TEST(FreePort, NeverAnswersOnePortTwice) {
    std::set<int> ports;
    for (int i = 0; i < 200; ++i) {
        const int port = FreePort();
        ASSERT_NE(port, 0);
        EXPECT_TRUE(ports.insert(port).second) << port << " handed out twice";
    }
}

// A second program asks while the first still holds its ports: it gets others.
TEST(FreePort, AnotherProgramGetsOtherPorts) {
    std::set<int> mine;
    for (int i = 0; i < 50; ++i)
        mine.insert(FreePort());
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 200; ++i) {
            const int port = FreePort();
            if (::write(pipe[1], &port, sizeof port) != sizeof port)
                ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    int port = 0;
    int received = 0;
    while (::read(pipe[0], &port, sizeof port) == sizeof port) {
        ++received;
        EXPECT_NE(port, 0);
        EXPECT_EQ(mine.count(port), 0u) << port << " is held by the first program";
    }
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(received, 200);
}

} // namespace
