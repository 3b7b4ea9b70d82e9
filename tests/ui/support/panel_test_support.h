// Fixtures of the panel and page tests: a machine root with the fake service,
// settings values, and a way to run an entry point with the sheet handed to
// the test instead of a modal loop.
#pragma once

#include "panel/my_prop_sheet.h"
#include "platform/service_manager.h"
#include "platform/settings_store.h"
#include "scripts/fake_service.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// While it lives, every sheet that an entry runs is shown and handed to
// `steps` instead of running modally; it counts the sheets run.
class SheetRunner {
public:
    explicit SheetRunner(std::function<void(MyPropSheet&)> steps) {
        MyPropSheet::SetRunnerForTesting([this, steps](MyPropSheet& sheet) {
            ++runs_;
            steps(sheet);
            return 0;
        });
    }
    ~SheetRunner() { MyPropSheet::SetRunnerForTesting({}); }
    SheetRunner(const SheetRunner&) = delete;
    SheetRunner& operator=(const SheetRunner&) = delete;

    int runs() const { return runs_; }

private:
    int runs_ = 0;
};

// Runs `entry` with `steps` as the sheet's user; answers how many sheets ran.
inline int RunPanel(void (*entry)(), std::function<void(MyPropSheet&)> steps = {}) {
    SheetRunner runner([&](MyPropSheet& sheet) {
        if (steps)
            steps(sheet);
    });
    entry();
    return runner.runs();
}

// The fake service with fast waits and no reuse of interrogation results.
class ServiceRoot : public FakeService {
public:
    explicit ServiceRoot(bool withCommands = true) : FakeService(withCommands) {
        platform::ServiceTiming timing;
        timing.statusReuse = std::chrono::milliseconds(0);
        timing.waitPace = std::chrono::milliseconds(1);
        platform::SetServiceTimingForTesting(timing);
        platform::ResetServiceStateForTesting();
    }
    ~ServiceRoot() {
        platform::SetServiceTimingForTesting(platform::ServiceTiming{});
        platform::ResetServiceStateForTesting();
    }

    void setValue(const std::string& name, std::uint32_t value) const {
        auto key = platform::SettingsKey::Open(platform::kServiceKeyPath);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->WriteDword(name, value));
    }
    std::optional<std::uint32_t> value(const std::string& name) const {
        auto key = platform::SettingsKey::Open(platform::kServiceKeyPath);
        return key ? key->ReadDword(name) : std::nullopt;
    }
    // A registry without the service's key.
    void removeServiceKey() const { WriteFile(registry(), "REGEDIT4\n"); }
    // The demo machine's named.boot and zone files.
    void copyDemoDatabase() const {
        std::filesystem::copy(CORVANE_SOURCE_DIR "/data/demo-root/system32/drivers",
                              root() + "/system32/drivers",
                              std::filesystem::copy_options::recursive);
    }
    void appendEvents(const std::string& lines) const {
        WriteFile(eventLog(), ReadFile(eventLog()) + lines);
    }
};

} // namespace testing_support
