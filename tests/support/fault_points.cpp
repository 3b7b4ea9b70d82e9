/*
 * Finds out which file operations a fault-free run makes, then fails them one at a time around a
 * test's attempt. Both steps use the operation counts and the armed fault that platform keeps, so
 * each resets that state before it starts and again when it is done.
 */
#include "fault_points.h"

#include <gtest/gtest.h>

namespace testing_support {

std::string Describe(const FaultPoint& point) {
    // Indexed by the enumerator's numeric value, so the order here has to follow that of
    // platform::FileOperation.
    static const char* const kNames[] = {"create", "write", "flush", "close", "rename"};
    return std::string(kNames[static_cast<int>(point.operation)]) + " #" +
           std::to_string(point.nth);
}

std::vector<FaultPoint> FaultPointsOf(const std::function<void()>& cleanRun,
                                      std::initializer_list<platform::FileOperation> operations) {
    platform::ResetFileFaultsForTesting();
    cleanRun();
    std::vector<FaultPoint> points;
    for (const platform::FileOperation operation : operations) {
        const int count = platform::CountFileOperationsForTesting(operation);
        EXPECT_GE(count, 1) << Describe({operation, 0}) << ": the clean run never got there";
        // Points count from 1: a clean run with two writes gives write #1 and write #2.
        for (int nth = 1; nth <= count; ++nth)
            points.push_back({operation, nth});
    }
    platform::ResetFileFaultsForTesting();
    return points;
}

void ForEachFault(const std::vector<FaultPoint>& points, int error,
                  const std::function<void(const FaultPoint&)>& attempt) {
    for (const FaultPoint& point : points) {
        SCOPED_TRACE(Describe(point));
        platform::ResetFileFaultsForTesting();
        platform::FailFileOperationForTesting(point.operation, point.nth, error);
        attempt(point);
        platform::ResetFileFaultsForTesting();
    }
}

} // namespace testing_support
