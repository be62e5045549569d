/*
 * Runs an HTTP or HTTPS server on a background thread so that tests can script replies and inspect
 * the requests sent. The constructor binds the port, starts the thread and waits until the server
 * runs. Each request then passes through one handler, which records it, picks a reply and may hold
 * that reply back until released. Test and server threads share the reply, handler, log and
 * counters under one mutex, and a condition variable signals changes. Compression helpers and a
 * frame-stepping wait complete the kit.
 */
#include "tests/support/LocalHttpServer.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/testing/TestWorld.h"

namespace Gemwick::Testing {

namespace {

// Compares ASCII letters without regard to case, as header names require. The sizes are checked
// first because std::equal reads as many characters from b as a has.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for negative values other than EOF,
               // which a signed char can hold.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// windowBits selects the container as well as the window: 15 gives a zlib wrapper, 31 (15 + 16) a
// gzip one, and -15 a raw stream with neither header nor checksum.
std::string Compress(std::string_view text, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // deflateBound gives the worst-case size for this stream's settings, so a single Z_FINISH call
    // can consume all the input without a loop.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the worst-case size down to the bytes produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked only after deflateEnd, so the stream's memory is freed even when this throws.
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return out;
}

}  // namespace

// A missing header and one with an empty value both give an empty string; HasHeader tells them
// apart.
std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& header : headers) {
        if (SameText(header.first, name)) {
            return true;
        }
    }
    return false;
}

// A self-signed certificate for 127.0.0.1, made fresh for each server: no client that checks
// certificates can trust it.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    SelfSigned() {
        key = EVP_RSA_gen(2048);
        certificate = X509_new();
        if (key == nullptr || certificate == nullptr) {
            throw std::runtime_error("LocalHttpServer: cannot make a key");
        }
        // The certificate's fields are set before X509_sign, since the signature covers them; a
        // later change would invalidate it.
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Both offsets are seconds from now, so the certificate is valid from one hour ago to one
        // hour ahead.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Using the subject as the issuer, and signing with the matching private key below, is
        // what makes it self-signed.
        X509_set_issuer_name(certificate, name);
        if (X509_sign(certificate, key, EVP_sha256()) == 0) {
            throw std::runtime_error("LocalHttpServer: cannot sign the certificate");
        }
    }
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

struct LocalHttpServer::Impl {
    // Declared before the server so that it is destroyed after it.
    std::unique_ptr<SelfSigned> tls;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    Reply reply;
    std::function<Reply(const RecordedRequest&)> handler;
    std::vector<RecordedRequest> received;
    std::size_t answered = 0;
    // Set once and not cleared: after a release, later hanging replies also go out without
    // waiting.
    bool released = false;
    bool https = false;

    void Handle(const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.target = request.target;
        recorded.body = request.body;
        // httplib keeps headers in a case-insensitive multimap, so their order is by name.
        for (const auto& [name, value] : request.headers) {
            recorded.headers.emplace_back(name, value);
        }
        Reply answer;
        std::function<Reply(const RecordedRequest&)> chooser;
        {
            // The request is logged before a reply is chosen, so WaitForRequests sees even one
            // whose reply hangs. Reply and handler are copied here, and a change made later
            // affects only later requests.
            std::lock_guard guard(lock);
            received.push_back(recorded);
            answer = reply;
            chooser = handler;
        }
        changed.notify_all();
        // Called without the lock, so a handler may itself call requests() or SetReply without
        // deadlock.
        if (chooser) {
            answer = chooser(recorded);
        }
        if (answer.hang) {
            // Waiting gives up the mutex, so other requests and the test thread can go on
            // meanwhile.
            std::unique_lock guard(lock);
            changed.wait(guard, [this] { return released; });
        }
        response.status = answer.status;
        bool encoded = false;
        for (const auto& [name, value] : answer.headers) {
            response.set_header(name, value);
            encoded = encoded || SameText(name, "Content-Encoding");
        }
        // A content type that the server does not compress keeps an encoded body as it is.
        response.set_content(answer.body, encoded ? "application/octet-stream" : answer.contentType);
        {
            // Counted once the response is filled in; httplib sends it after this handler returns.
            std::lock_guard guard(lock);
            ++answered;
        }
        changed.notify_all();
    }
};

LocalHttpServer::LocalHttpServer() : LocalHttpServer(Scheme::Http, 0) {}

LocalHttpServer::LocalHttpServer(int port) : LocalHttpServer(Scheme::Http, port) {}

LocalHttpServer::LocalHttpServer(Scheme scheme, int port) : impl_(std::make_unique<Impl>()) {
    if (scheme == Scheme::HttpsSelfSigned) {
        impl_->tls = std::make_unique<SelfSigned>();
        impl_->server = std::make_unique<httplib::SSLServer>(impl_->tls->certificate, impl_->tls->key);
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    impl_->https = scheme == Scheme::HttpsSelfSigned;
    // Routes, unlike a pre-routing handler, see the request body.
    const auto handle = [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
        impl->Handle(request, response);
    };
    impl_->server->Get(".*", handle);
    impl_->server->Post(".*", handle);
    impl_->server->Put(".*", handle);
    impl_->server->Patch(".*", handle);
    impl_->server->Delete(".*", handle);
    impl_->server->Options(".*", handle);
    if (port > 0) {
        // A failed bind becomes -1, so both branches share the check below, which throws before
        // any thread exists.
        impl_->port = impl_->server->bind_to_port("127.0.0.1", port) ? port : -1;
    } else {
        impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
    }
    if (impl_->port <= 0) {
        throw std::runtime_error("LocalHttpServer: cannot bind to 127.0.0.1");
    }
    impl_->thread = std::thread([impl = impl_.get()] { impl->server->listen_after_bind(); });
    // A stop before the server runs is lost, so wait until it does.
    while (!impl_->server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string LocalHttpServer::CertificatePem() const {
    if (!impl_->tls) {
        return {};
    }
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, impl_->tls->certificate);
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before BIO_free.
    const long size = BIO_get_mem_data(out, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(out);
    return pem;
}

LocalHttpServer::~LocalHttpServer() {
    // The order matters: a handler still waiting would keep the server from finishing and join
    // would block. Joining comes before the Impl, which the thread uses, is destroyed.
    ReleaseHanging();
    impl_->server->stop();
    impl_->thread.join();
}

int LocalHttpServer::port() const { return impl_->port; }

std::string LocalHttpServer::url() const {
    return (impl_->https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl_->port);
}

void LocalHttpServer::SetReply(Reply reply) {
    std::lock_guard guard(impl_->lock);
    impl_->reply = std::move(reply);
}

void LocalHttpServer::SetHandler(std::function<Reply(const RecordedRequest&)> handler) {
    std::lock_guard guard(impl_->lock);
    impl_->handler = std::move(handler);
}

std::vector<RecordedRequest> LocalHttpServer::requests() const {
    std::lock_guard guard(impl_->lock);
    return impl_->received;
}

bool LocalHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock guard(impl_->lock);
    // The count is a total since the server started: after two requests, waiting for one more
    // means passing 3. A count already reached returns at once.
    return impl_->changed.wait_for(guard, limit, [&] { return impl_->received.size() >= count; });
}

std::size_t LocalHttpServer::answered() const {
    std::lock_guard guard(impl_->lock);
    return impl_->answered;
}

void LocalHttpServer::ReleaseHanging() {
    {
        std::lock_guard guard(impl_->lock);
        impl_->released = true;
    }
    impl_->changed.notify_all();
}

int LocalHttpServer::UnusedPort() {
    // A port the system just handed out and took back: nothing listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0, which asks the system to choose one; getsockname then
    // reads back the choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (probe >= 0) {
            ::close(probe);
        }
        throw std::runtime_error("LocalHttpServer: cannot find a free port");
    }
    ::close(probe);
    // The port is stored in network byte order and must be converted for the caller.
    return ntohs(address.sin_port);
}

std::string LocalHttpServer::Gzip(std::string_view text) { return Compress(text, 15 + 16); }

std::string LocalHttpServer::Deflate(std::string_view text, bool zlibWrapped) {
    return Compress(text, zlibWrapped ? 15 : -15);
}

// The condition is tested before the deadline, so one that already holds succeeds even with a zero
// limit, and the last frame's effect is still noticed.
bool StepFramesUntil(engine::testing::TestWorld& world, const std::function<bool()>& done,
                     std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        world.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace Gemwick::Testing
