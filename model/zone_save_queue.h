// The zone files of a boot save, built and written on helper threads. Each
// zone is saved as CZone::Save does; the save takes over the written files,
// and shows the messages of any that failed, in the order the zones were
// given, so that the result is the one of saving them one after another.
#pragma once

#include "model/zone.h"
#include "platform/atomic_file.h"
#include "platform/messages.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ZoneSaveQueue {
public:
    // `save` is the deferring undo of the save, on this thread.
    explicit ZoneSaveQueue(platform::UndoFileChanges& save);
    ~ZoneSaveQueue();
    ZoneSaveQueue(const ZoneSaveQueue&) = delete;
    ZoneSaveQueue& operator=(const ZoneSaveQueue&) = delete;

    // Saves `zone`, which nothing else may touch until the next Wait.
    void Save(CZone& zone);
    // Waits for every zone given so far: their files join the save and their
    // messages are shown, in order. False when one of them was not written.
    // Call it before anything that reads the zone files or shows a message.
    bool Wait();

private:
    struct Task {
        CZone* zone = nullptr;
        bool failed = false;
        platform::DeferredFiles files;
        std::vector<platform::Message> messages;
        std::exception_ptr exception;
    };

    void Work();
    static void Run(Task& task);
    void StartWorkers();
    // The file `path` names, whatever path names it: its directory's
    // identity and its name. The directory is watched by the save before any
    // helper writes there.
    std::string FileKey(const std::string& path);

    platform::UndoFileChanges& save_;
    const bool serial_;
    bool failed_ = false;
    std::deque<std::unique_ptr<Task>> tasks_;
    std::size_t next_ = 0; // the first task no helper took
    std::size_t done_ = 0;
    std::unordered_set<std::string> queuedKeys_;
    std::unordered_map<std::string, std::string> directoryKeys_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    platform::MessageHandler previousHandler_;
};
