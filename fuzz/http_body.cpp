// Answer bodies as they come over the wire: the first byte picks the content encoding (gzip,
// deflate or none), the rest is the body. Decoding gives text within the cap or an
// HttpRequestError, whatever the bytes, and the text is read as the JSON every answer is (a
// document or a JsonError).
//
// Bytes mutated at random are almost never a stream the decompressor reads past its header, so
// the mutator mostly works on the decoded text and compresses it again in the input's encoding
// (now and then in another one, or as raw bytes, to reach the broken streams too).

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Json.h"
#include "fuzz/FuzzInput.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr const char* kEncodings[] = {"gzip", "deflate", "identity", "x-gzip"};

// zlib's window bits: gzip's wrapper, zlib's, or a raw stream.
constexpr int kGzip = 16 + MAX_WBITS;
constexpr int kZlib = MAX_WBITS;
constexpr int kRaw = -MAX_WBITS;

// The stream's text, or none when it does not decode (within `limit`).
bool Decode(std::string_view stream, int windowBits, std::size_t limit, std::string& text) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) {
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    char buffer[4096];
    int result = Z_OK;
    while (result == Z_OK && text.size() < limit) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

bool Encode(std::string_view text, int windowBits, std::string& stream) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    stream.resize(deflateBound(&z, static_cast<uLong>(text.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(stream.data());
    z.avail_out = static_cast<uInt>(stream.size());
    const int result = deflate(&z, Z_FINISH);
    stream.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

// The decoded text of a body in that encoding; the body itself when it does not decode.
std::string TextOf(std::uint8_t encoding, std::string_view body) {
    std::string text;
    if (encoding == 0 || encoding == 3) {
        if (Decode(body, kGzip, 1u << 20, text)) {
            return text;
        }
    } else if (encoding == 1) {
        if (Decode(body, kZlib, 1u << 20, text)) {
            return text;
        }
        text.clear();
        if (Decode(body, kRaw, 1u << 20, text)) {
            return text;
        }
    }
    return std::string(body);
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    if (size == 0 || seed % 8 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::uint8_t encoding = data[0] % 4;
    std::string text = TextOf(encoding, Gemwick::Fuzz::Text(data + 1, size - 1));
    // Room for the text to grow: compressed, it may decode to far more than the input holds.
    const std::size_t before = text.size();
    text.resize(std::max<std::size_t>(before * 2, 4096));
    text.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), before, text.size()));
    if ((seed >> 8) % 16 == 0) {
        encoding = static_cast<std::uint8_t>((seed >> 12) % 4);
    }
    std::string stream;
    if (encoding == 2) {
        stream = text;
    } else if (!Encode(text, encoding == 1 ? ((seed >> 4) % 2 == 0 ? kZlib : kRaw) : kGzip, stream)) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    if (stream.size() + 1 > maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    data[0] = static_cast<std::uint8_t>((data[0] & ~3u) | encoding);
    std::memcpy(data + 1, stream.data(), stream.size());
    return stream.size() + 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    if (size == 0) {
        return 0;
    }
    engine::http::Response response;
    response.status = 200;
    response.headers = {{"Content-Encoding", kEncodings[data[0] % 4]}};
    response.body.assign(Gemwick::Fuzz::Text(data + 1, size - 1));
    try {
        const std::string text = Tandry::Utils::Http::HttpRequestProvider::ReadStream(response);
        Gemwick::Fuzz::Require(text.size() <= static_cast<std::size_t>(Tandry::Environment::HttpMaxBodyBytes),
                               "a decoded body stays within the cap");
        (void)engine::ParseJson<engine::OrderedJson>(text);
    } catch (const Tandry::Utils::Http::HttpRequestError&) {
    } catch (const engine::JsonError&) {
    }
    return 0;
}
