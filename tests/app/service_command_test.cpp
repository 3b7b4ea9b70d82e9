/*
 * Runs the tool's service requests through a shell against a fake service and compares exit status
 * and printed text with what is expected. Most tests put the fake into a state, pass a table of
 * steps to the fixture and then search the fake's log of calls for what reached it. Steps depend
 * on their order, since each one meets the service as the step before left it. GoogleTest builds a
 * new fixture, and with it a new fake, for every test, so no state carries over between tests.
 */
#include "../scripts/fake_service.h"
#include "test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testing_support::FakeService;
using testing_support::RunCommand;

std::string ToolCommand() {
    return testing_support::CorvaneCommand() + " service ";
}

// One request and its exact result. For "status", 0 means running and 1 stopped; the other
// requests give 1 when the service turns them down.
struct Step {
    const char* arguments;
    int status;
    const char* output; // standard output and error together
};

class ServiceCommand : public ::testing::Test {
protected:
    // The arguments reach the shell unquoted, so "debug 3 4" becomes three words, while quotes
    // inside the text, as in "debug ' 3'", keep a leading space within one word.
    testing_support::CommandResult run(const std::string& arguments) const {
        return RunCommand(ToolCommand() + arguments + " --root \"" + fake_.root() + "\" 2>&1");
    }

    // A failed step does not end the table, so later mismatches may only follow from the first
    // one.
    void runSteps(const std::vector<Step>& steps) const {
        for (const Step& step : steps) {
            const auto result = run(step.arguments);
            EXPECT_EQ(result.status, step.status) << step.arguments;
            EXPECT_EQ(result.output, step.output) << step.arguments;
        }
    }

    // Searches the whole log for a piece of text, so it tells that a call was made but not when or
    // how often.
    bool called(const std::string& call) const {
        return fake_.calls().find(call) != std::string::npos;
    }

    FakeService fake_;
};

TEST_F(ServiceCommand, StartsAndStopsTheService) {
    runSteps({
        {"status", 1, "SERVICE_STOPPED\n"},
        {"start", 0, "SERVICE_RUNNING\n"},
        {"status", 0, "SERVICE_RUNNING\n"},
        {"start", 1, "corvane: the service is already running (error 1056)\n"},
        {"stop", 0, "SERVICE_STOPPED\n"},
        {"stop", 1, "corvane: the service is not active (error 1062)\n"},
        {"reload", 1, "corvane: the service is not active (error 1062)\n"},
    });
}

TEST_F(ServiceCommand, StartWaitsForAPendingStart) {
    fake_.setDelay(2);
    runSteps({{"start", 0, "SERVICE_RUNNING\n"}});
}

TEST_F(ServiceCommand, SendsThePrivateRequests) {
    // These requests need an active service: on a stopped one, "reload" ends with error 1062, as
    // the first test shows.
    fake_.setState("running");
    runSteps({
        {"dump", 0, "SERVICE_RUNNING\n"},
        {"reload", 0, "SERVICE_RUNNING\n"},
        {"checkpoint", 0, "SERVICE_RUNNING\n"},
        {"stats", 0, "SERVICE_RUNNING\n"},
        {"debug 0", 0, "SERVICE_RUNNING\n"},
        {"debug 10", 0, "SERVICE_RUNNING\n"},
    });
    // All six requests print the same line, so only the fake's log shows that each sent something
    // different.
    for (const char* call :
         {"control 128 (3 words)", "control 129 (3 words)", "control 134 (3 words)",
          "control 150 (3 words)", "debug 0 (3 words)", "debug 10 (3 words)"})
        EXPECT_TRUE(called(call)) << call;
}

TEST_F(ServiceCommand, RejectsBadArguments) {
    // Debug levels run from 0 to 10: both ends are accepted in the test above, while 11 and -1 are
    // refused here. Status 2 sets a wrong command line apart from a request that failed, which
    // gives 1.
    for (const char* arguments : {"", "bogus", "debug", "debug 11", "debug -1", "debug x",
                                  "debug 3 4", "debug ' 3'", "status extra", "status --bogus"}) {
        EXPECT_EQ(run(arguments).status, 2) << arguments;
    }
    // Bad arguments must be refused before the service is contacted at all.
    EXPECT_TRUE(fake_.calls().empty());
}

TEST_F(ServiceCommand, RestartStopsThenStarts) {
    fake_.setState("running");
    runSteps({{"restart", 0, "SERVICE_RUNNING\n"}});
    // The log is read before the second restart adds to it, so the positions compared below belong
    // to the first restart alone.
    const std::string calls = fake_.calls();
    ASSERT_NE(calls.find("stop"), std::string::npos);
    EXPECT_LT(calls.find("stop"), calls.find("start"));
    // A service that is not active is simply started.
    fake_.setState("stopped");
    runSteps({{"restart", 0, "SERVICE_RUNNING\n"}});
}

TEST_F(ServiceCommand, ARefusedStopEndsARestart) {
    fake_.setState("running");
    fake_.set("refuse-stop");
    runSteps({
        {"stop", 1, "corvane: the service refused the request (error 1061)\n"},
        {"restart", 1, "corvane: the service refused the request (error 1061)\n"},
        {"status", 0, "SERVICE_RUNNING\n"},
    });
    // The restart must give up after the refused stop; the status step has already shown the
    // service still running.
    EXPECT_FALSE(called("start"));
}

// A start that never completes counts as stopped once its allowance is over,
// and the request says so instead of waiting on.
TEST_F(ServiceCommand, AStartThatStaysPendingEndsAsStopped) {
    fake_.setDelay(1);
    fake_.set("stay-pending");
    // The state is set back to stopped after each request, so that "restart" does not begin with
    // what the unfinished "start" left behind.
    for (const char* request : {"start", "restart"}) {
        runSteps({{request, 1, "SERVICE_STOPPED\n"}});
        fake_.setState("stopped");
    }
}

// Not a fixture test, because it needs a fake constructed with false in place of the fixture's
// default one.
TEST(ServiceCommandSetup, ReportsAServiceThatCannotBeDriven) {
    FakeService withoutCommands(false);
    const std::string prefix = ToolCommand();
    const std::string root = " --root \"" + withoutCommands.root() + "\" 2>&1";
    auto result = RunCommand(prefix + "start" + root);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("(error 1058)"), std::string::npos) << result.output;

    // With only the header line left, the settings hold no service entry, and the error changes
    // from 1058 to 1060.
    testing_support::WriteFile(withoutCommands.registry(), "REGEDIT4\n");
    result = RunCommand(prefix + "status" + root);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "corvane: the service is not installed (error 1060)\n");

    // Settings that cannot be parsed are not a service that is missing.
    testing_support::WriteFile(withoutCommands.registry(), "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\X]\n");
    // The error is still 1060, but a line naming the unreadable settings file comes first, which
    // tells this case from the one above.
    result = RunCommand(prefix + "status" + root);
    EXPECT_EQ(result.output, "corvane: the settings file " + withoutCommands.registry() +
                                 " cannot be parsed\n"
                                 "corvane: the service is not installed (error 1060)\n");
}

} // namespace
