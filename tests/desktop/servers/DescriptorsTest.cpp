/*
 * Checks what servers say when the process can open no more descriptors. Each case runs in a
 * forked child that lowers its own limit, so the test process keeps its descriptors, and the
 * exception's text comes back through a pipe. Whatever must already be open belongs in `prepare`,
 * since `work` starts once the limit is set.
 */
#include <functional>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/servers/Cdn.h"
#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/TableServer.h"
#include "tests/support/EngineTest.h"

namespace desktop {
namespace {

using testing::HasSubstr;

// Runs `prepare`, then `work` with no descriptor left to open, in a child process: what the exception that ends the
// work says, or "" when none does.
std::string FaultWithoutDescriptors(const std::function<std::shared_ptr<void>()>& prepare,
                                    const std::function<void()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string fault;
        try {
            const std::shared_ptr<void> prepared = prepare();
            // dup gives the lowest free number, so every number below it is taken. With 0 to 6
            // open it gives 7, and a soft limit of 7 then refuses 7 and above.
            const int lowest = ::dup(0);
            ::close(lowest);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(lowest);
            ::setrlimit(RLIMIT_NOFILE, &limit);
            work();
        } catch (const std::exception& error) {
            fault = error.what();
        }
        // The pipe was opened before the limit fell, so this write needs no new descriptor. _exit
        // then ends the child without running the exit handlers it inherited from the test
        // process.
        const bool written = ::write(ends[1], fault.data(), fault.size()) == static_cast<ssize_t>(fault.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string fault;
    char piece[256];
    // Ends at end of file, which comes only because the parent has closed its own write end.
    // Reading before waitpid keeps a child with a long text from blocking on a full pipe.
    for (ssize_t count = 0; (count = ::read(ends[0], piece, sizeof piece)) > 0;) {
        fault.append(piece, static_cast<std::size_t>(count));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? fault : "the child failed";
}

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const auto kNothing = [] { return std::shared_ptr<void>(); };

class DescriptorsTest : public test::EngineTest {};

// A process out of descriptors ends its start with a line that names what it was doing, and where.
TEST_F(DescriptorsTest, AServerThatCannotOpenItsPortOrListItsContentSaysWhichAndWhere) {
    if (kSanitized) {
        GTEST_SKIP() << "the undefined-behaviour sanitizer needs a descriptor to look at each type new to it, and the "
                        "faults met here are of types that nothing meets before";
    }
    EXPECT_EQ(FaultWithoutDescriptors(kNothing, [] { HttpServer server; }),
              "cannot open a loopback port for the HTTP server: Too many open files");
    EXPECT_EQ(FaultWithoutDescriptors(kNothing, [] { TableServer server; }),
              "cannot open a loopback port for the table server: Too many open files");

    WriteResource("cdn/scenes/notices/notice.json", "{}");
    struct Content {
        HttpServer http;
        Cdn cdn{http};
        ClientSettings settings;
    };
    // Assigned only in the child, where `work` reaches the servers through it; the parent's copy
    // stays null.
    std::shared_ptr<Content> content;
    const std::string fault =
        FaultWithoutDescriptors([&] { return std::static_pointer_cast<void>(content = std::make_shared<Content>()); },
                                [&] { ServePackedContent(content->cdn, content->settings); });
    EXPECT_THAT(fault, testing::MatchesRegex("cannot list .*/cdn/[a-z]+(/[a-z]+)? to publish it: Too many open files"));
}

}  // namespace
}  // namespace desktop
