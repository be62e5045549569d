// HTTP in the browser: each exchange is one fetch of the page's, made synchronously on one of a
// few worker threads (a fetch cannot block the page's own thread). The browser decodes compressed
// bodies and follows redirects by its own rules, never from https to http; what it does not let a
// page set (Accept-Encoding, Host, Content-Length and the like) it sets itself.

#include "engine/Http.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine::http {

namespace {

using Clock = std::chrono::steady_clock;

// The headers a page may not set: the browser refuses them, or sets them itself.
bool BrowserOwned(std::string_view name) {
    constexpr std::array<std::string_view, 9> owned{"accept-encoding", "connection", "content-length", "host",
                                                    "expect", "keep-alive", "te", "transfer-encoding",
                                                    "upgrade"};
    return std::any_of(owned.begin(), owned.end(), [&](std::string_view o) { return SameName(o, name); });
}

std::chrono::milliseconds OrDefault(std::chrono::milliseconds chosen, std::chrono::milliseconds fallback) {
    return chosen.count() > 0 ? chosen : fallback;
}

// One fetch, blocking the calling worker thread, with what remains of its time-out.
Response Fetch(const Request& request, std::chrono::milliseconds timeout) {
    Response response;
    if (request.url.size() > kMaxUrlBytes) {
        response.error = "the address is over " + std::to_string(kMaxUrlBytes) + " bytes";
        return response;
    }
    if (timeout.count() <= 0) {
        response.error = "timed out before it could start";
        return response;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(timeout.count());
    std::vector<const char*> headers;
    for (const Header& header : request.headers) {
        if (BrowserOwned(header.name)) continue;
        headers.push_back(header.name.c_str());
        headers.push_back(header.value.c_str());
    }
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (!request.body.empty()) {
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
    }
    const auto started = Clock::now();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    if (fetch == nullptr) {
        response.error = "the browser refused the exchange";
        return response;
    }
    if (fetch->status == 0) {
        response.error = Clock::now() - started >= timeout
                             ? "timed out after " + std::to_string(timeout.count()) + " ms"
                             : "could not reach the server";
    } else if (fetch->numBytes > request.maxBodyBytes) {
        response.error = "the answer's body is over " + std::to_string(request.maxBodyBytes) + " bytes";
    } else {
        response.status = fetch->status;
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
        if (length > kMaxAnswerHeaderBytes) {
            response = Response();
            response.error = "the answer's headers are over " + std::to_string(kMaxAnswerHeaderBytes) + " bytes";
        } else {
            std::string text(length + 1, '\0');
            emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
            char** unpacked = emscripten_fetch_unpack_response_headers(text.c_str());
            for (char** pair = unpacked; pair != nullptr && pair[0] != nullptr && pair[1] != nullptr; pair += 2) {
                // The body arrives decoded, so its encoding and wire length no longer describe it.
                if (SameName(pair[0], "content-encoding") || SameName(pair[0], "content-length")) continue;
                if (response.headers.size() == kMaxAnswerHeaders) break;
                response.headers.push_back({pair[0], pair[1]});
            }
            emscripten_fetch_free_unpacked_response_headers(unpacked);
        }
    }
    emscripten_fetch_close(fetch);
    return response;
}

// The worker threads and their queue.
class Exchanges {
public:
    Exchanges() {
        for (std::size_t i = 0; i < kWorkers; ++i) {
            workers_.emplace_back([this] { Work(); });
            workers_.back().detach();
        }
    }

    void Add(Request request, std::function<void(Response)> done) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back({std::move(request), std::move(done), Clock::now()});
        }
        wake_.notify_one();
    }

    // Waits until nothing is queued or running, or until `deadline`; false when work remains.
    bool WaitUntilIdle(std::optional<Clock::time_point> deadline) {
        std::unique_lock lock(mutex_);
        const auto idle = [this] { return queue_.empty() && running_ == 0; };
        if (!deadline) {
            idle_.wait(lock, idle);
            return true;
        }
        return idle_.wait_until(lock, *deadline, idle);
    }

private:
    static constexpr std::size_t kWorkers = 4;

    struct Job {
        Request request;
        std::function<void(Response)> done;
        Clock::time_point asked;
    };

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            Job job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            // The time-out runs from when the exchange was asked, queue included.
            const auto timeout = OrDefault(job.request.timeout, std::chrono::milliseconds(30'000)) -
                                 std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - job.asked);
            Response response = Fetch(job.request, timeout);
            try {
                job.done(std::move(response));
            } catch (const std::exception& error) {
                log::Error(std::string("http: an exchange's completion threw: ") + error.what());
            }
            lock.lock();
            --running_;
            if (queue_.empty() && running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::size_t running_ = 0;
    std::vector<std::thread> workers_;
};

Exchanges& TheExchanges() {
    // Made on first use and kept for the page's life: the workers never end.
    static auto* exchanges = new Exchanges();
    return *exchanges;
}

}  // namespace

Response Send(const Request& request) {
    return Fetch(request, OrDefault(request.timeout, std::chrono::milliseconds(30'000)));
}

void SendAsync(Request request, std::function<void(Response)> done) {
    if (PassGate(request, done)) return;
    TheExchanges().Add(std::move(request), std::move(done));
}

void WaitForIdle() { TheExchanges().WaitUntilIdle(std::nullopt); }

bool FinishExchanges(std::chrono::milliseconds grace) {
    // A fetch in flight cannot be called back; leaving the page ends it.
    return TheExchanges().WaitUntilIdle(Clock::now() + grace);
}

}  // namespace engine::http
