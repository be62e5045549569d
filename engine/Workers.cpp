/*
 * Runs each piece of work on a thread of its own and lets a caller wait until none is running. A
 * thread can't join itself, so it leaves its id in finished_, and the next Start or wait joins it.
 * One mutex guards this bookkeeping.
 */
#include "engine/Workers.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

class Workers {
public:
    // Destroying a std::thread that is still joinable ends the program, so the threads are joined
    // first.
    ~Workers() { WaitForIdle(); }

    void Start(std::function<void()> work) {
        std::lock_guard guard(lock_);
        ReapFinished();
        const std::uint64_t id = nextId_++;
        ++running_;
        // The lock is held until the thread is stored, so its id can't reach finished_ before
        // threads_ has it.
        threads_.emplace(id, std::thread([this, id, work = std::move(work)] {
                             Run(work);
                             std::lock_guard done(lock_);
                             finished_.push_back(id);
                             --running_;
                             idle_.notify_all();
                         }));
    }

    // Must not be called from the work itself: its own count would keep running_ above 0 and the
    // wait would never end.
    void WaitForIdle() {
        std::unique_lock guard(lock_);
        idle_.wait(guard, [this] { return running_ == 0; });
        ReapFinished();
    }

private:
    // An exception leaving a thread's function would terminate the program.
    static void Run(const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& error) {
            log::Error(std::string("Work on a worker thread failed: ") + error.what());
        } catch (...) {
            log::Error("Work on a worker thread failed");
        }
    }

    // A finished thread has only its return left, so joining it under the lock is brief.
    void ReapFinished() {
        for (const std::uint64_t id : finished_) {
            if (auto it = threads_.find(id); it != threads_.end()) {
                it->second.join();
                threads_.erase(it);
            }
        }
        finished_.clear();
    }

    std::mutex lock_;
    std::condition_variable idle_;
    std::map<std::uint64_t, std::thread> threads_;
    std::vector<std::uint64_t> finished_;
    std::uint64_t nextId_ = 1;
    int running_ = 0;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

}  // namespace

void RunOnWorkerThread(std::function<void()> work) { TheWorkers().Start(std::move(work)); }

void WaitForWorkers() { TheWorkers().WaitForIdle(); }

}  // namespace engine
