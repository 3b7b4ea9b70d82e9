/*
 * Keeps saves of different processes apart with an exclusive flock on the root directory, and
 * counts the holders within this process. The constructor opens the directory, identifies it by
 * device and inode, and either joins the entry in Held() or locks its own descriptor and adds one.
 * The destructor takes one holder off and closes the descriptor with the last. A timeout raises no
 * exception, so callers must test held() before they write.
 */
#include "platform/save_lock.h"

#include "platform/environment.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kPace{10};

std::atomic<std::chrono::milliseconds::rep> g_patience{10000};

struct HeldRoot {
    // This descriptor carries the flock; closing it gives the lock up.
    int fd;
    int times;
};

// The roots this process holds locked, by device and inode.
struct HeldRoots {
    std::mutex mutex;
    std::map<std::pair<unsigned long long, unsigned long long>, HeldRoot> roots;
};

HeldRoots& Held() {
    static HeldRoots held;
    return held;
}

// Locks `fd`, trying again until `patience` has passed.
bool LockWithin(int fd, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // A blocking flock could not be bounded by `patience`. The deadline is tested after the
        // attempt, so even a patience of zero gets one try.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPace);
    }
}

} // namespace

std::chrono::milliseconds SavePatience() {
    return std::chrono::milliseconds(g_patience.load());
}

void SetSavePatienceForTesting(std::chrono::milliseconds patience) {
    g_patience = patience.count();
}

SaveLock::SaveLock(std::chrono::milliseconds patience) {
    root_ = GetEnvironment("SystemRoot").value_or("");
    const int fd = root_.empty() ? -1 : ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        // Held but not counted, so the destructor has nothing to release.
        held_ = true;
        return;
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    HeldRoots& held = Held();
    // Stays locked through the wait below, so no other thread can add the same root between the
    // lookup and the emplace.
    const std::lock_guard guard(held.mutex);
    const auto found = held.roots.find({device_, inode_});
    // A flock belongs to the open file description: locking a second descriptor of the same
    // directory would conflict with our own first one.
    if (found != held.roots.end()) {
        ::close(fd);
        ++found->second.times;
        held_ = counted_ = true;
        return;
    }
    if (!LockWithin(fd, patience)) {
        ::close(fd);
        return;
    }
    held.roots.emplace(std::pair{device_, inode_}, HeldRoot{fd, 1});
    held_ = counted_ = true;
}

SaveLock::~SaveLock() {
    if (!counted_) {
        return;
    }
    HeldRoots& held = Held();
    const std::lock_guard guard(held.mutex);
    const auto found = held.roots.find({device_, inode_});
    if (found != held.roots.end() && --found->second.times == 0) {
        ::close(found->second.fd);
        held.roots.erase(found);
    }
}

std::string SaveLock::RefusedText() const {
    return "Another save of the machine root \"" + root_ +
           "\" is still running: nothing was written. Try again when it has ended.";
}

} // namespace platform
