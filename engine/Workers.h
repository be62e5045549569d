#pragma once

#include <functional>

namespace engine {

// Short-lived worker threads for work that must not block the caller: HTTP exchanges, the
// stand-ins of outside SDKs that answer on threads of their own. Each piece of work gets a thread
// of its own; finished threads are joined by the next start or by WaitForWorkers, and every
// thread is joined at exit. An exception escaping the work is reported to the engine log.
void RunOnWorkerThread(std::function<void()> work);

// Blocks until every piece of work started so far (and any it started) has returned.
void WaitForWorkers();

}  // namespace engine
