// One save at a time per machine root. Whatever writes a root's files holds
// this lock for the whole of its work: a panel's or the command line's save
// (boot file, zone files, reverse zones), a settings write. It is a lock on the
// root directory itself, so that it leaves no file behind and two spellings of
// one root share it. Within one process it may be taken again: a save that
// writes a setting does not wait for itself.
#pragma once

#include <chrono>
#include <string>

namespace platform {

// How long a save waits for another one to end before it gives up: ten
// seconds, or what a test set.
std::chrono::milliseconds SavePatience();
void SetSavePatienceForTesting(std::chrono::milliseconds patience);

class SaveLock {
public:
    // Takes the lock of the root that %SystemRoot% names, waiting at most
    // `patience`. Without a root (SystemRoot unset, or no such directory)
    // there is nothing to share, and the lock counts as held.
    SaveLock() : SaveLock(SavePatience()) {}
    explicit SaveLock(std::chrono::milliseconds patience);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool held() const { return held_; }
    const std::string& root() const { return root_; }
    // Why a save that could not take the lock wrote nothing.
    std::string RefusedText() const;

private:
    std::string root_;
    bool held_ = false;
    // The root directory, whose lock this process may hold several times.
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    bool counted_ = false; // this object holds one of those times
};

} // namespace platform
