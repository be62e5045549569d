#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <utility>

#include <httplib.h>

#include "apps/gemwick-devserver/RequestChecks.h"

namespace Gemwick::DevServer {

// The server's queue of connections (cpp-httplib's task queue): each connection is served on a
// pool thread once its request head has arrived whole and within the caps, which are looked at
// without taking a byte from the socket. This server sends one request per connection, so every
// request goes through the check.
class ConnectionGuard : public httplib::TaskQueue {
public:
    ConnectionGuard(int port, ConnectionLimits limits);

    // cpp-httplib listens with a backlog of 5, so that a few clients connecting at once wait
    // for the kernel's retries (a second or more); this gives the port's listening socket the
    // system's backlog.
    static void WidenBacklog(int port);

    void enqueue(std::function<void()> serve) override;
    void shutdown() override;

    // Connections refused since the start, for the tests.
    std::size_t refused() const { return refused_.load(); }

private:
    // The socket a connection just accepted on the port has: the one connected socket there
    // that was not known; -1 when it cannot be told.
    int NewConnection();
    // Whether the head of the request on `fd` arrived whole and within the caps; answers and
    // closes the connection when it did not.
    bool CheckHead(int fd);
    // Answers with `status` and closes the connection under the server's feet: the socket is
    // replaced by /dev/null, so the server's read ends and its close releases nothing else.
    void Refuse(int fd, int status, const char* why);
    void Forget(int fd, int peerPort);

    int port_;
    ConnectionLimits limits_;
    httplib::ThreadPool pool_;
    std::mutex lock_;
    std::set<std::pair<int, int>> known_;  // (socket, peer port) of the open connections
    // The connections whose request head is still awaited, by socket; only the thread that
    // checks a head closes its socket, after taking it out of here.
    struct Waiting {
        std::chrono::steady_clock::time_point since;
        bool cutOff = false;
    };
    std::map<int, Waiting> waiting_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::size_t> refused_{0};
};

}  // namespace Gemwick::DevServer
