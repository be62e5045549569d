#include "engine/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Workers.h"

namespace engine::http {

namespace {

void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct BodySink {
    std::string* body;
    std::size_t maxBytes;
    bool overflowed = false;
};

// Returning less than was given makes curl end the exchange with a write error.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<BodySink*>(user);
    const std::size_t bytes = size * count;
    if (bytes > sink.maxBytes - sink.body->size()) {
        sink.overflowed = true;
        return 0;
    }
    sink.body->append(data, bytes);
    return bytes;
}

struct HeaderSink {
    Headers* headers;
    // Bytes of the current answer's header lines, status line included.
    std::size_t bytes = 0;
    bool statusSeen = false;
    bool overBytes = false;
    bool overCount = false;
};

std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<HeaderSink*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        sink.bytes = 0;  // a new answer begins
        sink.statusSeen = true;
    } else if (sink.headers->size() == kMaxAnswerHeaders && line.find(':') != std::string_view::npos) {
        sink.overCount = true;
        return 0;
    }
    ReadHeaderLine(line, *sink.headers);
    sink.bytes += line.size();
    if (sink.bytes > kMaxAnswerHeaderBytes) {
        sink.overBytes = true;
        return 0;
    }
    return line.size();
}

// The exchanges in flight, so that leaving the program can wait for them a little and then
// cancel them through curl's progress callback.
class InFlight {
public:
    // The generation an exchange starts in; it is cancelled once the generation moves on.
    std::uint64_t Begin() {
        std::lock_guard guard(lock_);
        ++running_;
        return generation_.load(std::memory_order_relaxed);
    }
    void End() {
        {
            std::lock_guard guard(lock_);
            --running_;
        }
        idle_.notify_all();
    }
    bool Cancelled(std::uint64_t generation) const { return generation_.load(std::memory_order_relaxed) != generation; }

    // `cancelled` runs once the generation has moved on, to wake what must notice it.
    bool Finish(std::chrono::milliseconds grace, const std::function<void()>& cancelled) {
        std::unique_lock guard(lock_);
        if (idle_.wait_for(guard, grace, [this] { return running_ == 0; })) {
            return true;
        }
        generation_.fetch_add(1, std::memory_order_relaxed);
        guard.unlock();
        cancelled();
        guard.lock();
        // curl calls the progress callback at least once a second, also while it waits.
        return idle_.wait_for(guard, std::chrono::seconds(5), [this] { return running_ == 0; });
    }

private:
    std::mutex lock_;
    std::condition_variable idle_;
    int running_ = 0;
    std::atomic<std::uint64_t> generation_{0};
};

// Never destroyed: worker threads may still end their exchanges while statics go at exit.
InFlight& Exchanges() {
    static InFlight* const exchanges = new InFlight();
    return *exchanges;
}

struct Progress {
    std::uint64_t generation;
};

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Exchanges().Cancelled(static_cast<Progress*>(user)->generation) ? 1 : 0;
}

// Marks one exchange as in flight for the length of a scope.
class InFlightExchange {
public:
    InFlightExchange() : progress_{Exchanges().Begin()} {}
    ~InFlightExchange() { Exchanges().End(); }
    InFlightExchange(const InFlightExchange&) = delete;
    InFlightExchange& operator=(const InFlightExchange&) = delete;

    Progress* progress() { return &progress_; }

private:
    Progress progress_;
};

std::chrono::milliseconds OrDefault(std::chrono::milliseconds chosen, std::chrono::milliseconds fallback) {
    return chosen.count() > 0 ? chosen : fallback;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// "scheme://host:port" of an absolute URL, the port filled in; empty when it does not parse.
std::string Origin(const std::string& url) {
    std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    std::string origin;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) {
            return {};
        }
        origin += Lowered(text);
        origin += part == CURLUPART_SCHEME ? "://" : part == CURLUPART_HOST ? ":" : "";
        curl_free(text);
    }
    return origin;
}

std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon == std::string_view::npos ? std::string{} : Lowered(url.substr(0, colon));
}

using Clock = std::chrono::steady_clock;

// One exchange from its asking to its end: the attempts it takes (the first and one per
// redirect followed) on one curl handle, driven either by curl_easy_perform or by a multi
// handle.
class Exchange {
public:
    Exchange(Request request, Clock::time_point asked, Progress* progress)
        : request_(std::move(request)),
          timeout_(OrDefault(request_.timeout, Request{}.timeout)),
          deadline_(asked + timeout_),
          progress_(progress) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    CURL* handle() const { return curl_.get(); }
    bool Expired() const { return Clock::now() >= deadline_ || Exchanges().Cancelled(progress_->generation); }

    // Sets the handle up for the next attempt; false, with the error set, when the exchange
    // ends before it (time up, cancelled, a request over its caps).
    bool Prepare() {
        if (Exchanges().Cancelled(progress_->generation)) {
            return Fail("the exchange was cancelled as the program ends");
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) {
            return Fail(TimedOut());
        }
        if (request_.url.size() > kMaxUrlBytes) {
            return Fail("the request URL is " + std::to_string(request_.url.size()) + " bytes long, over the " +
                        std::to_string(kMaxUrlBytes) + " that are sent");
        }
        std::size_t headerBytes = 0;
        for (const Header& header : request_.headers) {
            headerBytes += header.name.size() + header.value.size() + 4;
        }
        if (headerBytes > kMaxRequestHeaderBytes) {
            return Fail("the request's headers are " + std::to_string(headerBytes) + " bytes, over the " +
                        std::to_string(kMaxRequestHeaderBytes) + " that are sent");
        }
        if (!curl_) {
            curl_.reset(curl_easy_init());
            if (!curl_) {
                return Fail("cannot start an HTTP exchange");
            }
        } else {
            curl_easy_reset(curl_.get());
        }
        response_ = Response{};
        sink_ = BodySink{&response_.body, request_.maxBodyBytes};
        headerSink_ = HeaderSink{&response_.headers};
        errorText_[0] = '\0';
        CURL* handle = curl_.get();
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(handle, CURLOPT_URL, request_.url.c_str());
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        connectTimeout_ = std::min(OrDefault(request_.connectTimeout, Request{}.connectTimeout), left);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        // An announced length over the cap ends the exchange before the body comes.
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request_.maxBodyBytes));
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request_.trustedCertificatesPem.empty()) {
            curl_blob trusted{request_.trustedCertificatesPem.data(), request_.trustedCertificatesPem.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &trusted);
        }
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, one attempt each, so that every rule above is ours.
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        // Each exchange closes its connection, as one of its own would: no idle connection is
        // left open on a server between exchanges.
        curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);

        if (request_.method == "GET") {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        } else if (request_.method == "HEAD") {
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
        }
        // A method that normally carries a body says "Content-Length: 0" when it has none, so
        // the server does not wait for one.
        const bool bodyMethod = request_.method == "POST" || request_.method == "PUT" || request_.method == "PATCH";
        if (!request_.body.empty() || bodyMethod) {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request_.body.c_str());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        }

        headerList_.reset();
        auto addHeader = [this](const std::string& line) {
            curl_slist* grown = curl_slist_append(headerList_.get(), line.c_str());
            if (grown != nullptr) {
                headerList_.release();
                headerList_.reset(grown);
            }
        };
        bool namesEncoding = false;
        for (const Header& header : request_.headers) {
            namesEncoding = namesEncoding || SameName(header.name, "Accept-Encoding");
            // "Name;" is curl's form of a header with an empty value.
            addHeader(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
        }
        if (!namesEncoding) {
            addHeader("Accept-Encoding: gzip, deflate");
        }
        addHeader("Expect:");  // no 100-continue round trip before a body
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList_.get());

        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink_);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WriteHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &headerSink_);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, progress_);
        return true;
    }

    // Reads how an attempt ended; true when a redirect is to be followed (Prepare again).
    bool Conclude(CURLcode result) {
        if (result != CURLE_OK) {
            return Fail(Describe(result));
        }
        curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &response_.status);
        if (response_.status < 300 || response_.status >= 400) {
            return false;
        }
        // Whatever follows, a redirect's own body is never an answer.
        response_.body.clear();
        const long status = response_.status;
        char* location = nullptr;
        curl_easy_getinfo(curl_.get(), CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr || !(status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
            return false;
        }
        const std::string next(location);
        const std::string scheme = SchemeOf(next);
        if (scheme != "http" && scheme != "https") {
            return Fail("the server redirected to a URL that is neither http nor https");
        }
        if (SchemeOf(request_.url) == "https" && scheme == "http") {
            return Fail("the server redirected from https to plain http");
        }
        if (redirects_ == kMaxRedirects) {
            return Fail("the server redirected more than " + std::to_string(kMaxRedirects) + " times");
        }
        ++redirects_;
        if (Origin(next) != Origin(request_.url)) {
            std::erase_if(request_.headers, [](const Header& h) {
                return SameName(h.name, "Authorization") || SameName(h.name, "Cookie");
            });
        }
        // 307 and 308 repeat the request as it was; the others fetch the new place (a HEAD
        // stays a HEAD).
        if ((status == 303 && request_.method != "HEAD") || ((status == 301 || status == 302) && request_.method == "POST")) {
            request_.method = "GET";
            request_.body.clear();
            std::erase_if(request_.headers, [](const Header& h) {
                return SameName(h.name, "Content-Type") || SameName(h.name, "Content-Length");
            });
        }
        request_.url = next;
        return true;
    }

    Response TakeResponse() { return std::move(response_); }

    // Ends the exchange with `error` before an answer; false, for the callers' returns.
    bool Fail(std::string error) {
        response_ = Response{};
        response_.error = std::move(error);
        return false;
    }

    std::string TimedOut() const {
        return "the exchange timed out: no answer within " + std::to_string(timeout_.count()) + " ms of asking";
    }

private:
    std::string Describe(CURLcode result) const {
        if (sink_.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
            return "the answer is larger than " + std::to_string(request_.maxBodyBytes) + " bytes";
        }
        if (headerSink_.overCount) {
            return "the answer has more than " + std::to_string(kMaxAnswerHeaders) + " header lines";
        }
        if (headerSink_.overBytes) {
            return "the answer's headers are over " + std::to_string(kMaxAnswerHeaderBytes) + " bytes";
        }
        if (result == CURLE_ABORTED_BY_CALLBACK) {
            return "the exchange was cancelled as the program ends";
        }
        if (result == CURLE_OPERATION_TIMEDOUT) {
            curl_off_t connected = 0;
            curl_easy_getinfo(curl_.get(), CURLINFO_CONNECT_TIME_T, &connected);
            if (connected == 0 && Clock::now() < deadline_) {
                return "the exchange timed out: no connection within " + std::to_string(connectTimeout_.count()) + " ms";
            }
            return TimedOut();
        }
        // curl holds one header line in at most 100 KiB, and says "Out of memory" past that.
        if (result == CURLE_OUT_OF_MEMORY && headerSink_.statusSeen) {
            return "the answer has a header line longer than curl takes (100 KiB)";
        }
        std::string text = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result);
        return text;
    }

    Request request_;
    std::chrono::milliseconds timeout_;
    Clock::time_point deadline_;
    std::chrono::milliseconds connectTimeout_{0};
    Progress* progress_;
    int redirects_ = 0;
    std::unique_ptr<CURL, EasyCleanup> curl_;
    std::unique_ptr<curl_slist, ListCleanup> headerList_;
    Response response_;
    BodySink sink_{&response_.body, 0};
    HeaderSink headerSink_{&response_.headers};
    char errorText_[CURL_ERROR_SIZE] = {};
};

// Runs work on a fixed number of threads, in the order given.
class CompletionThreads {
public:
    explicit CompletionThreads(int count) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] { Run(); });
        }
    }
    ~CompletionThreads() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    void Post(std::function<void()> work) {
        {
            std::lock_guard guard(lock_);
            work_.push_back(std::move(work));
        }
        wake_.notify_one();
    }

private:
    void Run() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stopping_ || !work_.empty(); });
            if (stopping_) {
                return;
            }
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            guard.unlock();
            try {
                work();
            } catch (const std::exception& error) {
                log::Error(std::string("An HTTP exchange's completion failed: ") + error.what());
            } catch (...) {
                log::Error("An HTTP exchange's completion failed");
            }
            work = nullptr;
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The asynchronous exchanges: one thread drives up to kMaxConcurrentExchanges of them through
// curl's multi interface, the rest wait in a queue; their `done` runs on the completion threads.
class ExchangeLoop {
public:
    ExchangeLoop() : multi_(curl_multi_init()), completions_(2) {
        if (multi_ == nullptr) {
            throw std::runtime_error("cannot start curl's multi interface");
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~ExchangeLoop() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& [handle, pending] : active_) {
            curl_multi_remove_handle(multi_, handle);
        }
        active_.clear();
        curl_multi_cleanup(multi_);
    }

    void Submit(Request request, std::function<void(Response)> done) {
        auto inFlight = std::make_shared<InFlightExchange>();
        auto exchange = std::make_unique<Exchange>(std::move(request), Clock::now(), inFlight->progress());
        {
            std::lock_guard guard(lock_);
            ++unfinished_;
            queue_.push_back(Pending{std::move(exchange), std::move(done), std::move(inFlight)});
        }
        curl_multi_wakeup(multi_);
    }

    void Wake() { curl_multi_wakeup(multi_); }

    void WaitForIdle() {
        std::unique_lock guard(lock_);
        idle_.wait(guard, [this] { return unfinished_ == 0; });
    }

private:
    struct Pending {
        std::unique_ptr<Exchange> exchange;
        std::function<void(Response)> done;
        // Shared with the completion, so that leaving waits for `done` too.
        std::shared_ptr<InFlightExchange> inFlight;
    };

    void Run() {
        for (;;) {
            std::vector<Pending> starting;
            std::vector<Pending> ended;
            bool waiting = false;
            {
                std::lock_guard guard(lock_);
                if (stopping_) {
                    return;
                }
                // Those whose time passed (or that were cancelled) while they waited end now.
                for (auto it = queue_.begin(); it != queue_.end();) {
                    if (it->exchange->Expired()) {
                        ended.push_back(std::move(*it));
                        it = queue_.erase(it);
                    } else {
                        ++it;
                    }
                }
                while (!queue_.empty() && active_.size() + starting.size() < kMaxConcurrentExchanges) {
                    starting.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
                waiting = !queue_.empty();
            }
            for (Pending& pending : ended) {
                pending.exchange->Prepare();  // sets the time-out or cancellation error
                Complete(std::move(pending));
            }
            for (Pending& pending : starting) {
                Start(std::move(pending));
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                CURL* handle = message->easy_handle;
                const CURLcode result = message->data.result;
                curl_multi_remove_handle(multi_, handle);
                auto it = active_.find(handle);
                Pending pending = std::move(it->second);
                active_.erase(it);
                if (pending.exchange->Conclude(result)) {
                    Start(std::move(pending));
                } else {
                    Complete(std::move(pending));
                }
            }
            // Waiting exchanges look at their deadlines often; otherwise curl's own time-outs
            // and the wake-ups of Submit end the wait.
            curl_multi_poll(multi_, nullptr, 0, waiting ? 20 : 1000, nullptr);
        }
    }

    void Start(Pending pending) {
        if (!pending.exchange->Prepare()) {
            Complete(std::move(pending));
            return;
        }
        CURL* handle = pending.exchange->handle();
        if (curl_multi_add_handle(multi_, handle) != CURLM_OK) {
            pending.exchange->Fail("cannot start an HTTP exchange");
            Complete(std::move(pending));
            return;
        }
        active_.emplace(handle, std::move(pending));
    }

    void Complete(Pending pending) {
        auto shared = std::make_shared<Pending>(std::move(pending));
        completions_.Post([this, shared] {
            if (shared->done) {
                shared->done(shared->exchange->TakeResponse());
            }
            shared->exchange.reset();
            shared->inFlight.reset();
            std::lock_guard guard(lock_);
            --unfinished_;
            idle_.notify_all();
        });
    }

    CURLM* multi_;
    std::mutex lock_;
    std::condition_variable idle_;
    std::deque<Pending> queue_;
    std::size_t unfinished_ = 0;
    bool stopping_ = false;
    // Only the loop's thread touches these.
    std::map<CURL*, Pending> active_;
    CompletionThreads completions_;
    std::thread thread_;
};

ExchangeLoop& TheLoop() {
    InitializeCurlOnce();
    static ExchangeLoop loop;
    return loop;
}

}  // namespace

Response Send(const Request& request) {
    InitializeCurlOnce();
    InFlightExchange inFlight;
    Exchange exchange(request, Clock::now(), inFlight.progress());
    while (exchange.Prepare() && exchange.Conclude(curl_easy_perform(exchange.handle()))) {
    }
    return exchange.TakeResponse();
}

void SendAsync(Request request, std::function<void(Response)> done) {
    if (PassGate(request, done)) return;
    TheLoop().Submit(std::move(request), std::move(done));
}

void WaitForIdle() {
    TheLoop().WaitForIdle();
    WaitForWorkers();
}

bool FinishExchanges(std::chrono::milliseconds grace) {
    return Exchanges().Finish(grace, [] { TheLoop().Wake(); });
}

}  // namespace engine::http
