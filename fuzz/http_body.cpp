// Answer bodies as they come over the wire: the first byte picks the content encoding (gzip,
// deflate or none), the rest is the body. Decoding gives text within the cap or an
// HttpRequestError, whatever the bytes.

#include "fuzz/FuzzInput.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    if (size == 0) {
        return 0;
    }
    static constexpr const char* kEncodings[] = {"gzip", "deflate", "identity", "x-gzip"};
    engine::http::Response response;
    response.status = 200;
    response.headers = {{"Content-Encoding", kEncodings[data[0] % 4]}};
    response.body.assign(Gemwick::Fuzz::Text(data + 1, size - 1));
    try {
        const std::string text = Tandry::Utils::Http::HttpRequestProvider::ReadStream(response);
        Gemwick::Fuzz::Require(text.size() <= static_cast<std::size_t>(Tandry::Environment::HttpMaxBodyBytes),
                               "a decoded body stays within the cap");
    } catch (const Tandry::Utils::Http::HttpRequestError&) {
    }
    return 0;
}
