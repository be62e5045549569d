// An answer's header block as it comes over the wire, line by line as the HTTP layer is handed
// it, then read the way the services read an answer: a header's value is found by its name in
// any case, and the body is decoded as its Content-Encoding says (text or an HttpRequestError).

#include "engine/Http.h"
#include "fuzz/FuzzInput.h"
#include "services/HttpRequestProvider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    std::string_view block = Gemwick::Fuzz::Text(data, size);
    engine::http::Response response;
    response.status = 200;
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        const std::size_t length = end == std::string_view::npos ? block.size() : end + 1;
        engine::http::ReadHeaderLine(block.substr(0, length), response.headers);
        block.remove_prefix(length);
    }
    for (const engine::http::Header& header : response.headers) {
        Gemwick::Fuzz::Require(header.name.find(':') == std::string::npos, "a header's name holds no colon");
        Gemwick::Fuzz::Require(header.value.empty() || (header.value.front() != ' ' && header.value.front() != '\t'),
                               "a header's value starts after its blanks");
        Gemwick::Fuzz::Require(header.value.empty() || header.value.back() != '\n', "a header's value ends its line");
        (void)response.HeaderValue(header.name);
    }
    response.body = "{\"ok\":true}";
    try {
        (void)Tandry::Utils::Http::HttpRequestProvider::ReadStream(response);
    } catch (const Tandry::Utils::Http::HttpRequestError&) {
    }
    return 0;
}
