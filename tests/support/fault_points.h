// Failing a file system at every step of a write: a run without faults
// counts the operations it makes, then each of them is failed in turn.
#pragma once

#include "platform/atomic_file.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// The `nth` operation of its kind since the faults were last reset.
struct FaultPoint {
    platform::FileOperation operation;
    int nth;
};
// "rename #2", for the trace of a failed expectation.
std::string Describe(const FaultPoint& point);

inline constexpr std::initializer_list<platform::FileOperation> kEveryFileOperation = {
    platform::FileOperation::Create, platform::FileOperation::Write, platform::FileOperation::Flush,
    platform::FileOperation::Close, platform::FileOperation::Rename};

// Runs `cleanRun` with no fault armed and answers every point it went through,
// of the kinds in `operations`; each of those kinds must occur.
std::vector<FaultPoint>
FaultPointsOf(const std::function<void()>& cleanRun,
              std::initializer_list<platform::FileOperation> operations = kEveryFileOperation);

// Calls `attempt` once per point, with that point failing with `error`; the
// fault is disarmed and the counts reset around each call.
void ForEachFault(const std::vector<FaultPoint>& points, int error,
                  const std::function<void(const FaultPoint&)>& attempt);

} // namespace testing_support
