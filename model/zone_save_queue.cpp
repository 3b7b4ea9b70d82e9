#include "model/zone_save_queue.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The helpers beside the thread that gives the zones: the machine is shared,
// and the renames at the commit take one thread anyway.
constexpr unsigned kMostHelpers = 3;

// The messages of the zone a helper saves; none on the save's own thread.
thread_local std::vector<platform::Message>* t_messages = nullptr;

unsigned HelperCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? std::min(cores - 1, kMostHelpers) : 0;
}

} // namespace

ZoneSaveQueue::ZoneSaveQueue(platform::UndoFileChanges& save)
    : save_(save), serial_(HelperCount() == 0 || platform::FileFaultArmed()) {}

ZoneSaveQueue::~ZoneSaveQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    if (!workers_.empty())
        platform::SetMessageHandler(previousHandler_);
}

void ZoneSaveQueue::Save(CZone& zone) {
    if (serial_) {
        failed_ = zone.Save() != 0 || failed_;
        return;
    }
    const std::string target = FileKey(zone.fileName);
    const std::string temporary = target + ".tmp";
    // A helper must not write or look at a file another one still writes.
    if (queuedKeys_.count(target) != 0 || queuedKeys_.count(temporary) != 0)
        Wait();
    queuedKeys_.insert(target);
    queuedKeys_.insert(temporary);
    if (workers_.empty())
        StartWorkers();
    auto task = std::make_unique<Task>();
    task->zone = &zone;
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    changed_.notify_one();
}

bool ZoneSaveQueue::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ == tasks_.size(); });
    std::deque<std::unique_ptr<Task>> finished;
    finished.swap(tasks_);
    next_ = 0;
    done_ = 0;
    lock.unlock();
    queuedKeys_.clear();
    std::exception_ptr exception;
    for (const std::unique_ptr<Task>& task : finished) {
        save_.Adopt(std::move(task->files));
        for (const platform::Message& message : task->messages)
            platform::ShowMessage(message);
        failed_ = task->failed || failed_;
        if (task->exception && !exception)
            exception = task->exception;
    }
    if (exception)
        std::rethrow_exception(exception);
    const bool written = !failed_;
    failed_ = false;
    return written;
}

void ZoneSaveQueue::StartWorkers() {
    // A helper's messages wait for their turn; those of this thread show.
    previousHandler_ = platform::SetMessageHandler([this](const platform::Message& message) {
        if (t_messages == nullptr)
            return previousHandler_(message);
        t_messages->push_back(message);
        return static_cast<int>(platform::kAnswerOk);
    });
    for (unsigned i = HelperCount(); i > 0; --i)
        workers_.emplace_back([this] { Work(); });
}

void ZoneSaveQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || next_ < tasks_.size(); });
        if (next_ >= tasks_.size())
            return;
        Task& task = *tasks_[next_++];
        lock.unlock();
        Run(task);
        lock.lock();
        ++done_;
        if (done_ == tasks_.size())
            changed_.notify_all();
    }
}

void ZoneSaveQueue::Run(Task& task) {
    // The zone's file is only written here; the save renames it at its commit.
    platform::UndoFileChanges own(platform::Replacement::Deferred);
    t_messages = &task.messages;
    try {
        task.failed = task.zone->Save() != 0;
    } catch (...) {
        task.exception = std::current_exception();
    }
    t_messages = nullptr;
    task.files = own.Hand();
}

std::string ZoneSaveQueue::FileKey(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    auto [found, added] = directoryKeys_.try_emplace(directory);
    if (added) {
        // The directory itself, so that two paths of one directory meet.
        struct stat status {};
        found->second = ::stat(directory.c_str(), &status) == 0
                            ? std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino)
                            : "?" + directory;
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            save_.Watch(fd);
            ::close(fd);
        }
    }
    return found->second + "/" + base;
}
