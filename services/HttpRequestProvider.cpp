/*
 * Builds HTTP requests from RequestParams, sends them and turns the responses into body text or an
 * HttpRequestError. Create blocks and CreateAsync hands back a task, yet both judge the response
 * in ReadAnswer: first whether an answer came, then the status, then the decompression. SendAsync
 * skips that judgement and delivers the raw response. Time and size limits come from Environment.
 */
#include "services/HttpRequestProvider.h"

#include <algorithm>
#include <chrono>

#include "engine/Log.h"
#include "services/Environment.h"

namespace Tandry::Utils::Http {

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

void SetHeader(HeaderCollection& headers, std::string name, std::string value) {
    // Taken before name is moved from. Header names match in any case, so setting Content-Type
    // also removes a caller's content-type instead of sending both.
    const std::string key = Lowered(name);
    std::erase_if(headers, [&key](const engine::http::Header& h) { return Lowered(h.name) == key; });
    headers.push_back({std::move(name), std::move(value)});
}

void AppendEncoded(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // Unsigned, because a negative char would give a wrong table index. '&' is 0x26, so it
        // yields the digits 2 and 6: %26.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
}

std::string StatusError(long status) {
    return status >= 400 ? "The server answered with the HTTP error status " + std::to_string(status)
                         : "The server answered with the HTTP status " + std::to_string(status) + ", not a success";
}

}  // namespace

std::string_view MethodName(HttpRequestMethod method) {
    switch (method) {
    case HttpRequestMethod::GET: return "GET";
    case HttpRequestMethod::POST: return "POST";
    case HttpRequestMethod::DELETE: return "DELETE";
    case HttpRequestMethod::PUT: return "PUT";
    case HttpRequestMethod::PATCH: return "PATCH";
    case HttpRequestMethod::HEAD: return "HEAD";
    case HttpRequestMethod::OPTIONS: return "OPTIONS";
    }
    return "GET";
}

std::string HttpRequestProvider::EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        // Each pair adds at least '=', so the text is empty only before the first one.
        if (!text.empty()) {
            text += '&';
        }
        AppendEncoded(text, name);
        text += '=';
        AppendEncoded(text, value);
    }
    return text;
}

// appendQuery decides whether queryParams go into the URL; Create passes false and sends the URL
// as given.
engine::http::Request HttpRequestProvider::BuildRequest(const RequestParams& params, bool appendQuery) {
    engine::http::Request request;
    request.url = params.url;
    if (appendQuery && !params.queryParams.empty()) {
        // The '?' is added without a look at the URL, so params.url must not carry a query of its
        // own here.
        request.url += "?" + EncodeForm(params.queryParams);
    }
    if (params.headers) {
        request.headers = *params.headers;
    }
    // Runs after the caller's headers are copied, so the flag wins over a Content-Type given
    // there.
    if (params.json) {
        SetHeader(request.headers, "Content-Type", "application/json");
    }
    if (!params.basicAuthToken.empty()) {
        // The token goes in as it is, so it must already be encoded.
        SetHeader(request.headers, "Authorization", "Basic " + params.basicAuthToken);
    }
    request.method = std::string(MethodName(params.method));
    request.body = params.body;
    request.connectTimeout = std::chrono::milliseconds(Environment::HttpConnectTimeoutMs);
    request.timeout = std::chrono::milliseconds(Environment::HttpTimeoutMs);
    request.maxBodyBytes = static_cast<std::size_t>(Environment::HttpMaxBodyBytes);
    return request;
}

engine::http::Request HttpRequestProvider::CreateWebRequestAsync(const RequestParams& params) {
    return BuildRequest(params, true);
}

std::string HttpRequestProvider::ReadStream(const engine::http::Response& response) {
    if (response.body.empty()) {
        return {};
    }
    const std::string encoding = Lowered(response.HeaderValue("Content-Encoding"));
    const auto maxBytes = static_cast<std::size_t>(Environment::HttpMaxBodyBytes);
    try {
        // Matched as part of the lowered value, so x-gzip counts as gzip. An encoding that matches
        // neither test leaves the body as received.
        if (encoding.find("gzip") != std::string::npos) {
            return engine::http::GzipDecompress(response.body, maxBytes);
        }
        if (encoding.find("deflate") != std::string::npos) {
            return engine::http::DeflateDecompress(response.body, maxBytes);
        }
    } catch (const std::runtime_error& error) {
        // Callers then have one exception type to handle for an unreadable body and a bad status.
        throw HttpRequestError(std::string("The response body cannot be read: ") + error.what());
    }
    return response.body;
}

Task<engine::http::Response> HttpRequestProvider::SendAsync(engine::http::Request request) {
    auto [task, completion] = Task<engine::http::Response>::Create();
    // Any response succeeds the task, an error status included; the caller must check it.
    engine::http::SendAsync(std::move(request),
                            [completion = completion](engine::http::Response response) { completion.Succeed(std::move(response)); });
    return task;
}

std::string HttpRequestProvider::ReadAnswer(const engine::http::Response& response) {
    if (!response.answered()) {
        throw HttpRequestError(response.error);
    }
    if (response.status < 200 || response.status >= 300) {
        throw HttpRequestError(StatusError(response.status));
    }
    return ReadStream(response);
}

Task<std::string> HttpRequestProvider::CreateAsync(RequestParams params) {
    auto [task, completion] = Task<std::string>::Create();
    engine::http::SendAsync(CreateWebRequestAsync(params), [completion = completion](engine::http::Response response) {
        // ReadAnswer can throw, so it runs within CompleteWith and not bare in the callback.
        completion.CompleteWith([&response] { return ReadAnswer(response); });
    });
    return task;
}

std::string HttpRequestProvider::Create(const RequestParams& params) {
    return ReadAnswer(engine::http::Send(BuildRequest(params, false)));
}

void HttpRequestProvider::FinishOnExit() {
    if (!engine::http::FinishExchanges(std::chrono::milliseconds(Environment::HttpExitGraceMs))) {
        engine::log::Error("HttpRequestProvider.FinishOnExit :: an exchange did not end when cancelled");
    }
}

std::string HttpRequestProvider::UrlForLog(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    // min turns npos into the end of the text when nothing follows the host.
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    // The last '@' of the authority ends the user part; one in the path or query does not count.
    const std::size_t at = url.substr(authorityStart, authorityEnd - authorityStart).rfind('@');
    if (at == std::string_view::npos) {
        return std::string(url);
    }
    return std::string(url.substr(0, authorityStart)) + std::string(url.substr(authorityStart + at + 1));
}

}  // namespace Tandry::Utils::Http
