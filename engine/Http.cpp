#include "engine/Http.h"

#include <curl/curl.h>
#include <zlib.h>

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

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& headers = *static_cast<Headers*>(user);
    std::string_view line(data, size * count);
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
    return size * count;
}

std::string Inflate(std::string_view data, int windowBits) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        throw std::runtime_error("cannot start the decompressor");
    }
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            throw std::runtime_error("the compressed body is damaged");
        }
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw std::runtime_error("the compressed body is cut short");
        }
    }
    inflateEnd(&stream);
    return out;
}

}  // namespace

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
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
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

    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.headers);

    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        response.status = 0;
        response.body.clear();
        response.headers.clear();
        return response;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

void SendAsync(Request request, std::function<void(Response)> done) {
    RunOnWorkerThread([request = std::move(request), done = std::move(done)] {
        Response response = Send(request);
        if (done) {
            done(std::move(response));
        }
    });
}

void WaitForIdle() { WaitForWorkers(); }

std::string GzipDecompress(std::string_view data) { return Inflate(data, 15 + 32); }

std::string DeflateDecompress(std::string_view data) {
    // Servers send "deflate" both ways: wrapped in zlib's header, as the standard says, or raw.
    const bool zlibWrapped = data.size() >= 2 && (static_cast<unsigned char>(data[0]) & 0x0f) == 8 &&
                             ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) % 31 == 0;
    return Inflate(data, zlibWrapped ? 15 : -15);
}

}  // namespace engine::http
