#include "apps/gemwick-devserver/ConnectionGuard.h"

#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Gemwick::DevServer {

namespace {

// The local and peer ports of a connected TCP socket; none for anything else. The descriptors
// looked at belong to other threads, which may close them meanwhile: a closed one fails here,
// and one reused at once by a new connection shows a new peer port, so the caller keys on
// both. The calls go to the kernel directly, since the thread sanitizer's descriptor tracking
// would take such a look for a race.
bool Ports(int fd, int& local, int& peer) {
    struct stat status {};
    if (::syscall(SYS_fstat, fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const auto portOf = [](const sockaddr_storage& a) {
        if (a.ss_family == AF_INET) return static_cast<int>(ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port));
        if (a.ss_family == AF_INET6) return static_cast<int>(ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port));
        return -1;
    };
    if (::syscall(SYS_getsockname, fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    local = portOf(address);
    length = sizeof address;
    if (::syscall(SYS_getpeername, fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    peer = portOf(address);
    return local >= 0 && peer >= 0;
}

// Calls `visit` with every file descriptor the process holds.
template <class Visit>
void ForEachDescriptor(Visit visit) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        try {
            visit(std::stoi(entry.path().filename().string()));
        } catch (const std::invalid_argument&) {
        }
    }
}

int PeerPort(int fd) {
    int local = 0;
    int peer = -1;
    return Ports(fd, local, peer) ? peer : -1;
}

}  // namespace

void ConnectionGuard::WidenBacklog(int port) {
    ForEachDescriptor([port](int fd) {
        struct stat status {};
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode) &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET &&
            ntohs(address.sin_port) == port && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 &&
            listening != 0) {
            ::listen(fd, SOMAXCONN);
        }
    });
}

ConnectionGuard::ConnectionGuard(int port, ConnectionLimits limits)
    : port_(port), limits_(limits), pool_(limits.threads) {}

int ConnectionGuard::NewConnection() {
    std::vector<std::pair<int, int>> fresh;
    std::lock_guard guard(lock_);
    ForEachDescriptor([&](int fd) {
        int local = 0;
        int peer = 0;
        if (Ports(fd, local, peer) && local == port_ && known_.count({fd, peer}) == 0) fresh.emplace_back(fd, peer);
    });
    if (fresh.size() != 1) return -1;
    known_.insert(fresh.front());
    return fresh.front().first;
}

void ConnectionGuard::Forget(int fd, int peerPort) {
    std::lock_guard guard(lock_);
    known_.erase({fd, peerPort});
}

void ConnectionGuard::Refuse(int fd, int status, const char* why) {
    ++refused_;
    const std::string body = std::string(R"({"error":")") + why + "\"}";
    const std::string reason = status == 431 ? "Request Header Fields Too Large" : status == 503 ? "Service Unavailable" : "Request Timeout";
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                               "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_RDWR);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, fd);
        ::close(nothing);
    }
}

bool ConnectionGuard::CheckHead(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + limits_.headTime;
    std::vector<char> head(limits_.maxHeadBytes + 1);
    std::size_t seen = 0;
    bool complete = false;
    while (!complete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Refuse(fd, 408, "the request did not arrive in time");
            return false;
        }
        // Wake only when more than the bytes already seen are there.
        const int lowWater = static_cast<int>(seen + 1);
        setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &lowWater, sizeof lowWater);
        pollfd wait{fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = ::recv(fd, head.data(), head.size(), MSG_PEEK | MSG_DONTWAIT);
        // Closed, an error, or nothing new (the client went away): the server finds out for
        // itself.
        if (got <= 0 || static_cast<std::size_t>(got) == seen || (wait.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            break;
        }
        seen = static_cast<std::size_t>(got);
        const std::string_view text(head.data(), seen);
        complete = text.find("\r\n\r\n") != std::string_view::npos;
        const std::string_view lines = complete ? text.substr(0, text.find("\r\n\r\n")) : text;
        std::size_t count = 0;
        for (std::size_t at = lines.find("\r\n"); at != std::string_view::npos; at = lines.find("\r\n", at + 2)) ++count;
        if (count > limits_.maxHeaderLines) {
            Refuse(fd, 431, "the request has too many header lines");
            return false;
        }
        if (!complete && seen > limits_.maxHeadBytes) {
            Refuse(fd, 431, "the request's headers are too large");
            return false;
        }
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
    return true;
}

void ConnectionGuard::enqueue(std::function<void()> serve) {
    const int fd = NewConnection();
    const int peer = fd >= 0 ? PeerPort(fd) : -1;
    if (fd >= 0) {
        std::lock_guard guard(lock_);
        bool refused = false;
        if (open_.load() >= limits_.maxConnections) {
            // Room is made by cutting off the connection that has waited longest for its request
            // (a client that holds a socket without sending); with none waiting, every open one
            // is being served and the newcomer is refused.
            auto oldest = waiting_.end();
            for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
                if (!it->second.cutOff && (oldest == waiting_.end() || it->second.since < oldest->second.since)) oldest = it;
            }
            if (oldest != waiting_.end()) {
                oldest->second.cutOff = true;
                ::shutdown(oldest->first, SHUT_RDWR);
            } else {
                Refuse(fd, 503, "too many connections are open");
                refused = true;
            }
        }
        waiting_[fd] = Waiting{std::chrono::steady_clock::now(), refused};
    }
    ++open_;
    pool_.enqueue([this, fd, peer, serve = std::move(serve)] {
        if (fd >= 0) {
            const bool fine = CheckHead(fd);
            std::lock_guard guard(lock_);
            if (fine && waiting_[fd].cutOff) Refuse(fd, 503, "the connection was cut off to make room for another");
            waiting_.erase(fd);
        }
        serve();
        if (fd >= 0) Forget(fd, peer);
        --open_;
    });
}

void ConnectionGuard::shutdown() { pool_.shutdown(); }

}  // namespace Gemwick::DevServer
