/*
 * Drives the service manager calls against a script that plays the service, and checks the states,
 * error codes and script calls that result. The fake puts its command lines into a registry file
 * under a temporary SystemRoot, so it has to exist before a handle is opened. Tests move the
 * service with a start or a control code and look at it through interrogations, which run its
 * status command unless a recent result may be reused. The script's delay counts status calls, so
 * the number of requests in a test decides which state it sees.
 */
#include "../scripts/fake_service.h"
#include "platform/service_manager.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace platform;
using namespace std::chrono_literals;
using testing_support::FakeService;

// Short allowances, and no reuse of interrogation results unless a test asks.
ServiceTiming TestTiming() {
    ServiceTiming timing;
    timing.startAllowance = 10s;
    // With no reuse each interrogation runs the status command, which the tests that count down a
    // delay rely on.
    timing.statusReuse = 0ms;
    timing.statusLimit = 5s;
    timing.commandLimit = 5s;
    timing.waitPace = 1ms;
    return timing;
}

class ServiceManager : public ::testing::Test {
protected:
    // Timing and remembered service state live outside the fixture and its handles, so both are
    // put back before the handles are opened. The fake is a member and has already set SystemRoot
    // by now.
    void SetUp() override {
        SetServiceTimingForTesting(TestTiming());
        ResetServiceStateForTesting();
        open();
    }
    void TearDown() override {
        // Default timing goes back in, because the tests without this fixture set none of their
        // own.
        SetServiceTimingForTesting(ServiceTiming{});
        ResetServiceStateForTesting();
    }

    void open() {
        manager_ = OpenSCManager();
        ASSERT_TRUE(manager_);
        service_ = OpenService(manager_.get(), kServiceName);
        ASSERT_TRUE(service_);
    }

    // The state an interrogation reports, or 0 when it was refused.
    std::uint32_t interrogate() {
        // A refusal becomes 0, and the reason stays readable through GetLastError, which callers
        // check right after.
        SERVICE_STATUS status;
        if (!ControlService(service_.get(), SERVICE_CONTROL_INTERROGATE, &status))
            return 0;
        return status.dwCurrentState;
    }

    bool control(std::uint32_t code) {
        SERVICE_STATUS status;
        return ControlService(service_.get(), code, &status);
    }

    // Needs a delay of 0, since the very first interrogation after the start must already report
    // running.
    void startRunning() {
        ASSERT_TRUE(StartService(service_.get()));
        ASSERT_EQ(interrogate(), SERVICE_RUNNING);
    }

    // Declared first, so SystemRoot is set before the handles exist and is unset only after they
    // are gone.
    FakeService fake_;
    std::unique_ptr<ServiceManagerHandle> manager_;
    std::unique_ptr<ServiceHandle> service_;
};

TEST_F(ServiceManager, AStoppedServiceRefusesInterrogationAsNotActive) {
    SERVICE_STATUS status;
    EXPECT_FALSE(ControlService(service_.get(), SERVICE_CONTROL_INTERROGATE, &status));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    // The status is filled in although the call fails, so a caller can read the stopped state from
    // a refusal.
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
    EXPECT_FALSE(control(kControlReload));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    // The reload was turned down before its command ran: the script's log holds no control call.
    EXPECT_EQ(fake_.calls().find("control"), std::string::npos);
}

TEST_F(ServiceManager, StartsAndRefusesASecondStart) {
    startRunning();
    EXPECT_FALSE(StartService(service_.get()));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
    // The refused start never reached the service.
    const std::string calls = fake_.calls();
    // First and last match at the same place mean a single start call; "status" does not contain
    // the word "start".
    EXPECT_EQ(calls.find("start"), calls.rfind("start")) << calls;
    EXPECT_EQ(testing_support::ReadFile(fake_.eventLog()), "starting Corvane\n");
}

TEST_F(ServiceManager, AStartIsPendingUntilStatusSucceeds) {
    // The refused start and the refused reload each use up a status call too. Interrogation, start
    // and reload make three, and the last part of the delay goes to the fourth call, the first to
    // find the service running.
    fake_.setDelay(4);
    ASSERT_TRUE(StartService(service_.get()));
    EXPECT_EQ(interrogate(), SERVICE_START_PENDING);
    EXPECT_FALSE(StartService(service_.get()));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
    EXPECT_FALSE(control(kControlReload)); // not up yet
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(interrogate(), SERVICE_RUNNING);
    EXPECT_EQ(interrogate(), SERVICE_RUNNING);
}

TEST_F(ServiceManager, AStartThatNeverComesUpCountsAsStoppedAfterTheAllowance) {
    ServiceTiming timing = TestTiming();
    // With no allowance, a status command that still fails is at once read as a stopped service
    // and not as a pending start.
    timing.startAllowance = 0ms;
    SetServiceTimingForTesting(timing);
    fake_.setDelay(1);
    fake_.set("stay-pending");
    ASSERT_TRUE(StartService(service_.get()));
    EXPECT_EQ(interrogate(), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_TRUE(StartService(service_.get())); // may be started again
}

TEST_F(ServiceManager, AStopIsPendingWhileStatusStillSucceeds) {
    startRunning();
    fake_.setDelay(2);
    SERVICE_STATUS status;
    ASSERT_TRUE(ControlService(service_.get(), SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOP_PENDING);
    EXPECT_EQ(interrogate(), SERVICE_STOP_PENDING);
    // The delay of 2 is used up here: the first interrogation still saw the service stopping, the
    // second finds it gone and is refused.
    EXPECT_EQ(interrogate(), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    // Without this the next start would take two interrogations as well, and startRunning accepts
    // only one.
    fake_.setDelay(0);
    startRunning(); // the stop is over: the new start is not taken for it
}

TEST_F(ServiceManager, ARefusedStopLeavesTheServiceRunning) {
    startRunning();
    fake_.set("refuse-stop");
    EXPECT_FALSE(control(SERVICE_CONTROL_STOP));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
    // A refused stop must leave no pending stop behind, or this successful status would be
    // reported as SERVICE_STOP_PENDING.
    EXPECT_EQ(interrogate(), SERVICE_RUNNING);
}

TEST_F(ServiceManager, AFailedStartIsNotPending) {
    fake_.set("refuse-start");
    EXPECT_FALSE(StartService(service_.get()));
    EXPECT_EQ(GetLastError(), ERROR_PROCESS_ABORTED);
    // Had the failed start been remembered as pending, the failing status command would give
    // SERVICE_START_PENDING here instead of a refusal.
    EXPECT_EQ(interrogate(), 0u);
}

TEST_F(ServiceManager, PrivateCodesRunTheirCommands) {
    startRunning();
    for (const std::uint32_t code :
         {kControlDumpDatabase, kControlReload, kControlCheckpoint, kControlDumpStatistics,
          kControlDebugLevel + 0, kControlDebugLevel + 7, kControlDebugLevel + 10})
        EXPECT_TRUE(control(code)) << code;
    const std::string calls = fake_.calls();
    // The word count shows that quoting held: state directory, "control" and "128" make three, and
    // a split at the blank in the directory name would make four. The debug command is registered
    // without a level, so the level taken from the code arrives as the added third word.
    for (const char* call :
         {"control 128 (3 words)", "control 129 (3 words)", "control 134 (3 words)",
          "control 150 (3 words)", "debug 0 (3 words)", "debug 7 (3 words)", "debug 10 (3 words)"})
        EXPECT_NE(calls.find(call), std::string::npos) << call;
    // The debug levels share one registered value, 136, and run from 0 to 10, so 135 and 147 lie
    // just outside them; 151 follows the last accepted code, 150.
    for (const std::uint32_t code : {0u, 2u, 5u, 130u, 135u, 147u, 151u}) {
        EXPECT_FALSE(control(code)) << code;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL) << code;
    }
}

TEST_F(ServiceManager, ACodeWithoutItsCommandIsInvalid) {
    startRunning();
    // The handle is already open, so the refusal below shows that command lines are looked up at
    // the request and not kept from OpenService.
    fake_.removeCommand("134");
    EXPECT_FALSE(control(kControlCheckpoint));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
}

TEST_F(ServiceManager, CommandLinesThatCannotRunFailTheRequest) {
    // An unclosed quote, a program named without a path, and a path that does not exist all give
    // the same error. The start fails with it too, because it asks for the status first.
    for (const char* line : {"\"/bin/true", "true", "/nonexistent/status"}) {
        fake_.setCommand("Status", line);
        EXPECT_EQ(interrogate(), 0u) << line;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_COMMAND_LINE) << line;
        EXPECT_FALSE(StartService(service_.get())) << line;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_COMMAND_LINE) << line;
    }
}

TEST_F(ServiceManager, ACommandPastItsTimeLimitFails) {
    ServiceTiming timing = TestTiming();
    timing.statusLimit = 200ms;
    SetServiceTimingForTesting(timing);
    fake_.setCommand("Status", fake_.scriptCommand("hang"));
    EXPECT_EQ(interrogate(), 0u);
    // The state is 0 for any refusal, so only the error code tells a timeout from a stopped
    // service.
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_REQUEST_TIMEOUT);
}

TEST_F(ServiceManager, InterrogationResultsAreReusedForTheirLifetime) {
    ServiceTiming timing = TestTiming();
    timing.statusReuse = 1h;
    SetServiceTimingForTesting(timing);
    // Refusals are reused like successes: two interrogations of the stopped service leave one
    // status line.
    EXPECT_EQ(interrogate(), 0u);
    EXPECT_EQ(interrogate(), 0u);
    EXPECT_EQ(fake_.calls(), "status (2 words)\n");
    // A start is news: the next interrogation asks the service again.
    ASSERT_TRUE(StartService(service_.get()));
    EXPECT_EQ(interrogate(), SERVICE_RUNNING);
    EXPECT_EQ(interrogate(), SERVICE_RUNNING);
    // The second status line comes from the start, which checks the service afresh despite the
    // one-hour reuse. The third belongs to the first interrogation after it, and the last
    // interrogation reuses that result.
    EXPECT_EQ(fake_.calls(), "status (2 words)\n"
                             "status (2 words)\n"
                             "start (2 words)\n"
                             "status (2 words)\n");
}

TEST_F(ServiceManager, PendingStatesOutliveTheHandles) {
    fake_.setDelay(3);
    ASSERT_TRUE(StartService(service_.get()));
    // Fresh handles replace the ones the start went through, yet the pending start is still known.
    open();
    EXPECT_EQ(interrogate(), SERVICE_START_PENDING);
}

TEST(ServiceManagerSetup, AServiceWithoutCommandsCannotBeStartedOrControlled) {
    ResetServiceStateForTesting();
    // This registry has the service key with its ImagePath but no Commands section, so the service
    // opens and each request to it is then refused as disabled.
    FakeService fake(false);
    const auto manager = OpenSCManager();
    const auto service = OpenService(manager.get(), kServiceName);
    ASSERT_TRUE(service);
    EXPECT_FALSE(StartService(service.get()));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DISABLED);
    SERVICE_STATUS status;
    for (const std::uint32_t code : {SERVICE_CONTROL_INTERROGATE, SERVICE_CONTROL_STOP,
                                     kControlReload, kControlDebugLevel + 1}) {
        EXPECT_FALSE(ControlService(service.get(), code, &status)) << code;
        EXPECT_EQ(GetLastError(), ERROR_SERVICE_DISABLED) << code;
    }
}

TEST(ServiceManagerSetup, AServiceExistsWithItsKeyAndImagePath) {
    FakeService fake;
    const auto manager = OpenSCManager();
    EXPECT_TRUE(OpenService(manager.get(), "corvane"));
    EXPECT_FALSE(OpenService(manager.get(), "Other"));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
    // The key is still there but has lost its ImagePath, and that alone makes the service count as
    // missing.
    testing_support::WriteFile(fake.registry(),
                               "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\"
                               "Services\\Corvane]\n\"Debug Level\"=dword:3\n");
    EXPECT_FALSE(OpenService(manager.get(), kServiceName));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_FALSE(OpenService(nullptr, kServiceName));
    EXPECT_FALSE(StartService(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ControlService(nullptr, SERVICE_CONTROL_INTERROGATE, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ServiceManager, WaitingForStoppedTakesARefusalAsStopped) {
    startRunning();
    fake_.setDelay(3);
    ASSERT_TRUE(control(SERVICE_CONTROL_STOP));
    SERVICE_STATUS status;
    // A stopped service answers an interrogation with a refusal, so the wait has to turn that
    // error into success and fill in the stopped state itself.
    EXPECT_TRUE(WaitForServiceState(service_.get(), SERVICE_STOPPED, &status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
}

TEST_F(ServiceManager, WaitingForRunningFollowsAPendingStart) {
    fake_.setDelay(4);
    ASSERT_TRUE(StartService(service_.get()));
    EXPECT_TRUE(WaitForServiceState(service_.get(), SERVICE_RUNNING));
}

TEST_F(ServiceManager, WaitsGiveUpAfterTheirAllowance) {
    startRunning();
    fake_.setDelay(1);
    fake_.set("stay-pending");
    ASSERT_TRUE(control(SERVICE_CONTROL_STOP));
    SERVICE_STATUS status;
    EXPECT_FALSE(WaitForServiceState(service_.get(), SERVICE_STOPPED, &status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOP_PENDING);
    // One interrogation and twenty more, each running "Status" once.
    const std::string calls = fake_.calls();
    // Cutting the log at the stop leaves out the status calls made while starting. What remains is
    // the wait's own: one first look and twenty repeats, 21 in all.
    const std::string afterStop = calls.substr(calls.find("stop (2 words)"));
    std::size_t statusCalls = 0;
    for (std::size_t at = afterStop.find("status"); at != std::string::npos;
         at = afterStop.find("status", at + 1))
        ++statusCalls;
    EXPECT_EQ(statusCalls, 21u);
}

TEST_F(ServiceManager, WaitingForRunningEndsAtOnceWhenTheServiceIsNotActive) {
    // Here a refusal ends the wait as a failure, unlike a wait for the stopped state, where it
    // means success.
    EXPECT_FALSE(WaitForServiceState(service_.get(), SERVICE_RUNNING));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
}

} // namespace
