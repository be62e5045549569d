#include "engine/Http.h"

#include <curl/curl.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/Workers.h"

namespace engine::http {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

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

    bool Finish(std::chrono::milliseconds grace) {
        std::unique_lock guard(lock_);
        if (idle_.wait_for(guard, grace, [this] { return running_ == 0; })) {
            return true;
        }
        generation_.fetch_add(1, std::memory_order_relaxed);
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

long Milliseconds(std::chrono::milliseconds chosen, std::chrono::milliseconds fallback) {
    return static_cast<long>(chosen.count() > 0 ? chosen.count() : fallback.count());
}

std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    ReadHeaderLine(std::string_view(data, size * count), *static_cast<Headers*>(user));
    return size * count;
}

// Past this much output, a body that grows more than kMaxRatio times its input is refused.
constexpr std::size_t kRatioFreeBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxRatio = 100;

std::string Inflate(std::string_view data, int windowBits, std::size_t maxBytes) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        throw std::runtime_error("cannot start the decompressor");
    }
    struct End {
        z_stream& stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};
    std::string out;
    // zlib counts its input in 32-bit units; nothing near that size gets this far.
    if (data.size() > std::numeric_limits<uInt>::max()) {
        throw std::runtime_error("the compressed body is too large");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            throw std::runtime_error("the compressed body is damaged");
        }
        const std::size_t produced = sizeof buffer - stream.avail_out;
        if (produced > maxBytes - out.size()) {
            throw std::runtime_error("the body decompresses to more than " + std::to_string(maxBytes) + " bytes");
        }
        out.append(buffer, produced);
        const std::size_t consumed = data.size() - stream.avail_in;
        if (out.size() > kRatioFreeBytes && out.size() / kMaxRatio > consumed) {
            throw std::runtime_error("the body decompresses to more than " + std::to_string(kMaxRatio) +
                                     " times its size");
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            throw std::runtime_error("the compressed body is cut short");
        }
    }
    return out;
}

}  // namespace

void ReadHeaderLine(std::string_view line, Headers& headers) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        headers.clear();  // a new answer begins (after an interim 100 Continue, say)
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
}

std::string_view Response::HeaderValue(std::string_view name) const {
    for (const Header& header : headers) {
        if (SameText(header.name, name)) {
            return header.value;
        }
    }
    return {};
}

Response Send(const Request& request) {
    InitializeCurlOnce();
    Response response;
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) {
        response.error = "cannot start an HTTP exchange";
        return response;
    }
    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    const Request defaults;
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout, defaults.connectTimeout));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeout, defaults.timeout));
    // An announced length over the cap ends the exchange before the body comes.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");

    if (request.method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // A method that normally carries a body says "Content-Length: 0" when it has none, so the
    // server does not wait for one.
    const bool bodyMethod = request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    if (!request.body.empty() || bodyMethod) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    std::unique_ptr<curl_slist, ListCleanup> headerList;
    auto addHeader = [&headerList](const std::string& line) {
        curl_slist* grown = curl_slist_append(headerList.get(), line.c_str());
        if (grown != nullptr) {
            headerList.release();
            headerList.reset(grown);
        }
    };
    bool namesEncoding = false;
    for (const Header& header : request.headers) {
        namesEncoding = namesEncoding || SameText(header.name, "Accept-Encoding");
        // "Name;" is curl's form of a header with an empty value.
        addHeader(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    if (!namesEncoding) {
        addHeader("Accept-Encoding: gzip, deflate");
    }
    addHeader("Expect:");  // no 100-continue round trip before a body
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());

    BodySink sink{&response.body, request.maxBodyBytes};
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.headers);

    InFlightExchange inFlight;
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, inFlight.progress());

    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        } else if (result == CURLE_ABORTED_BY_CALLBACK) {
            response.error = "the exchange was cancelled as the program ends";
        } else {
            response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        }
        response.status = 0;
        response.body.clear();
        response.headers.clear();
        return response;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

void SendAsync(Request request, std::function<void(Response)> done) {
    // In flight from now until `done` has returned, so that leaving waits for the answer's use
    // too.
    auto inFlight = std::make_shared<InFlightExchange>();
    RunOnWorkerThread([request = std::move(request), done = std::move(done), inFlight = std::move(inFlight)] {
        Response response = Send(request);
        if (done) {
            done(std::move(response));
        }
    });
}

void WaitForIdle() { WaitForWorkers(); }

bool FinishExchanges(std::chrono::milliseconds grace) { return Exchanges().Finish(grace); }

std::string GzipDecompress(std::string_view data, std::size_t maxBytes) { return Inflate(data, 15 + 32, maxBytes); }

std::string DeflateDecompress(std::string_view data, std::size_t maxBytes) {
    // Servers send "deflate" both ways: wrapped in zlib's header, as the standard says, or raw.
    const bool zlibWrapped = data.size() >= 2 && (static_cast<unsigned char>(data[0]) & 0x0f) == 8 &&
                             ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) % 31 == 0;
    return Inflate(data, zlibWrapped ? 15 : -15, maxBytes);
}

}  // namespace engine::http
