// The parts of HTTP that do not depend on how an exchange travels: header look-ups and the
// decoders of compressed bodies, shared by the libcurl exchanges and the browser's.

#include "engine/Http.h"

#include <zlib.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine::http {

namespace {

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

std::atomic<ExchangeGate*> gate{nullptr};

}  // namespace

void SetExchangeGate(ExchangeGate* next) { gate.store(next); }

bool PassGate(Request& request, std::function<void(Response)>& done) {
    ExchangeGate* current = gate.load();
    return current != nullptr && current->Intercept(request, done);
}

bool SameName(std::string_view a, std::string_view b) {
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
        if (SameName(header.name, name)) {
            return header.value;
        }
    }
    return {};
}

std::string GzipDecompress(std::string_view data, std::size_t maxBytes) { return Inflate(data, 15 + 32, maxBytes); }

std::string DeflateDecompress(std::string_view data, std::size_t maxBytes) {
    // Servers send "deflate" both ways: wrapped in zlib's header, as the standard says, or raw.
    const bool zlibWrapped = data.size() >= 2 && (static_cast<unsigned char>(data[0]) & 0x0f) == 8 &&
                             ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) % 31 == 0;
    return Inflate(data, zlibWrapped ? 15 : -15, maxBytes);
}

}  // namespace engine::http
