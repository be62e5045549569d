#include "apps/gemwick-devserver/DevServer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/gemwick-devserver/ConnectionGuard.h"
#include "apps/gemwick-devserver/DashboardPage.h"
#include "services/AdUnits.h"

namespace Gemwick::DevServer {

namespace {

using Json = nlohmann::ordered_json;

// Request text such as the bidder's cb finds its way into answers. The replace handler swaps
// invalid UTF-8 for the replacement character, where the default would throw while the answer is
// being written.
void Answer(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    Answer(response, status, Json{{"error", why}});
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened throws with its
// path, so a wrong path given at start-up is named in the message.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tiers count from 1, so the first tier of a tree (t = 0) is stored as 1, which leaves 0 free for
// units the dashboard cannot place. emplace keeps the first entry for a tag: one listed under both
// banner and rewarded stays a banner.
TierIndex IndexTiers(const Tandry::Ads::AdUnits& units) {
    TierIndex index;
    const auto add = [&index](const std::optional<Tandry::Ads::ScenariosTree>& tree, const char* placement) {
        if (!tree) return;
        for (std::size_t t = 0; t < tree->tiers.size(); ++t) {
            for (const auto& tag : tree->tiers[t].tags) {
                index.emplace(tag.tagId, UnitPlace{placement, static_cast<int>(t + 1)});
            }
        }
    };
    add(units.banner, "banner");
    add(units.interstitial, "interstitial");
    add(units.rewarded, "rewarded");
    return index;
}

}  // namespace

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// options_ is declared before store_ in the class, so it is already filled when store_ opens
// options_.db. Moving store_ ahead of it would open the database from an unset path.
DevServer::DevServer(ServerOptions options)
    : options_(std::move(options)), store_(options_.db), server_(std::make_unique<httplib::Server>()) {
    // Read outside the try block, so an unreadable file is reported as such and not as a bad
    // scenario.
    const std::string scenarioText = ReadFile(options_.scenario);
    try {
        // The game's own reader decides whether the scenario is one it can use.
        tiers_ = IndexTiers(Tandry::Ads::AdUnits::FromJSONString(scenarioText));
        // Kept as plain JSON besides the index, because Proxy hands the whole tree to the game,
        // members the reader does not know included.
        scenario_ = Json::parse(scenarioText);
    } catch (const std::exception& error) {
        throw std::runtime_error("the scenario " + options_.scenario.string() + " is not an ad scenario: " + error.what());
    }
    if (options_.geo) {
        // The geo file goes through the same depth-limited parser as request bodies, and must be
        // an object because it is sent as the geo member unchanged.
        const ParsedBody geo = ParseBody(ReadFile(*options_.geo), options_.limits.maxDepth);
        if (!geo.value || !geo.value->is_object()) {
            throw std::runtime_error("the geo record " + options_.geo->string() + " is not a JSON object");
        }
        geo_ = geo.value;
    }
    // Written as a negated range so that NaN, for which each comparison is false, is refused too.
    // The price test below does the same, and isfinite also rules out infinity, which JSON cannot
    // express.
    if (!(options_.fill >= 0 && options_.fill <= 1)) throw std::runtime_error("the fill must lie between 0 and 1");
    if (!(options_.price >= 0 && std::isfinite(options_.price))) throw std::runtime_error("the price must be 0 or more");
    for (const int latency : {options_.latencyMs, options_.collectorLatencyMs}) {
        if (latency < 0 || latency > options_.limits.maxLatencyMs) {
            throw std::runtime_error("a latency must lie between 0 and " + std::to_string(options_.limits.maxLatencyMs) + " ms");
        }
    }
    // Comes last, so routes are set up only on options that passed the checks.
    Route();
}

// The serving thread uses the server, the store and the lock, so it has to be joined before the
// members go. Destroying a joinable std::thread would also end the process.
DevServer::~DevServer() { Stop(); }

void DevServer::Route() {
    httplib::Server& server = *server_;
    server.set_payload_max_length(options_.limits.batchBodyBytes);
    // A client that sends nothing for 2 s loses its connection. Each connection takes a thread
    // of its own once its request head has come whole, in time and within its caps (see
    // ConnectionGuard), so clients that drip their requests, hold sockets open or send endless
    // headers cannot take the server; one request per connection, so each is checked.
    server.set_read_timeout(2, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(1);
    server.set_keep_alive_max_count(1);
    server.new_task_queue = [this] { return new ConnectionGuard(port_, options_.limits.connections); };
    // A compressed body would be inflated past the size cap before any handler could look at
    // it, and the game never compresses what it sends.
    server.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
        using Result = httplib::Server::HandlerResponse;
        // Only requests meant for this server: another name pointed at 127.0.0.1 (DNS
        // rebinding) gets 421, a page of another origin 403, so no web page the developer
        // opens can read or fill the store.
        if (!IsOwnHost(q.get_header_value("Host"), options_.host, port_)) {
            Refuse(r, 421, "this server answers only to its own loopback name and port");
            return Result::Handled;
        }
        if (!IsOwnOrigin(q.get_header_value("Origin"), options_.host, port_)) {
            Refuse(r, 403, "requests from pages of other origins are refused");
            return Result::Handled;
        }
        const bool jsonEnd = q.method == "POST" && (q.path == "/aggregate" || q.path.starts_with("/campaigns/") ||
                                                    q.path == "/api/message" || q.path == "/api/message/");
        if (jsonEnd && !IsJsonContentType(q.get_header_value("Content-Type"))) {
            Refuse(r, 415, "the body must be sent as application/json");
            return Result::Handled;
        }
        const std::string encoding = q.get_header_value("Content-Encoding");
        if (encoding.empty() || encoding == "identity") return Result::Unhandled;
        Refuse(r, 415, "compressed request bodies are not accepted");
        return Result::Handled;
    });
    server.Post(R"(/campaigns/([^/]*))", [this](const httplib::Request& q, httplib::Response& r) { Proxy(q, r); });
    server.Post("/aggregate", [this](const httplib::Request& q, httplib::Response& r) { Aggregate(q, r); });
    server.Post("/api/message", [this](const httplib::Request& q, httplib::Response& r) { Message(q, r, false); });
    server.Post("/api/message/", [this](const httplib::Request& q, httplib::Response& r) { Message(q, r, true); });
    server.Get(R"(/api/bid/([^/]*))", [this](const httplib::Request& q, httplib::Response& r) { Bid(q, r); });
    server.Get("/", [this](const httplib::Request&, httplib::Response& r) { Dashboard(r); });
    server.Get("/chart.js", [this](const httplib::Request&, httplib::Response& r) { ChartJs(r); });
    server.Get("/api/summary", [this](const httplib::Request&, httplib::Response& r) { Summary(r); });
    if (options_.web) {
        // The game's page, from the same origin as the services it talks to. Only the build's
        // own files are served, by name: nothing else of the folder or the disk is reachable.
        server.Get("/play", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/play/"); });
        server.Get("/play/", [this](const httplib::Request& q, httplib::Response& r) { WebFile("gemwick.html", q, r); });
        server.Get(R"(/play/(gemwick\.(js|wasm|data|worker\.js)))",
                   [this](const httplib::Request& q, httplib::Response& r) { WebFile(q.matches[1], q, r); });
    }
    // Whatever a handler throws (a store that cannot be written) is an answer, never a crash.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr failure) {
        std::string why = "internal error";
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            why = error.what();
        } catch (...) {
        }
        Refuse(r, 500, why);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& r) {
        if (r.body.empty()) Refuse(r, r.status, "HTTP status " + std::to_string(r.status));
    });
    if (options_.logRequests) {
        server.set_logger([](const httplib::Request& q, const httplib::Response& r) {
            std::fprintf(stderr, "gemwick-devserver: %s %s %d\n", q.method.c_str(), q.path.c_str(), r.status);
        });
    }
}

int DevServer::Start() {
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
    } else {
        port_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    }
    ConnectionGuard::WidenBacklog(port_);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the server runs is lost, so wait until it does.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port_;
}

void DevServer::Stop() {
    {
        // The flag is set under the lock so that a handler about to wait in WaitLatency cannot
        // miss the notification.
        std::lock_guard guard(lock_);
        stopped_ = true;
    }
    stopping_.notify_all();
    // The handlers have been woken first, so the join does not sit out their latency. After the
    // join the thread is no longer joinable, which makes a second Stop, such as the destructor's,
    // harmless.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string DevServer::url() const { return "http://" + options_.host + ":" + std::to_string(port_); }

// The size is checked before parsing, so an oversized body costs no parse. An empty result means
// the response is already filled, and the caller must return without touching it.
std::optional<Json> DevServer::ReadBody(const httplib::Request& request, httplib::Response& response,
                                        std::size_t cap) const {
    if (request.body.size() > cap) {
        Refuse(response, 413, "the body is over " + std::to_string(cap) + " bytes");
        return std::nullopt;
    }
    ParsedBody parsed = ParseBody(request.body, options_.limits.maxDepth);
    if (!parsed.value) {
        Refuse(response, 400, "the body is not JSON: " + parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.value);
}

void DevServer::Proxy(const httplib::Request& request, httplib::Response& response) {
    const std::string gameId = request.matches[1];
    if (!IsGameId(gameId)) {
        Refuse(response, 404, "no such game");
        return;
    }
    const auto body = ReadBody(request, response, options_.limits.smallBodyBytes);
    if (!body) return;
    if (!body->is_object()) {
        Refuse(response, 400, "the request is not a JSON object");
        return;
    }
    store_.AddConfigRequest(NowMs(), gameId, request.remote_addr, *body);
    // Built per request, as the default carries the caller's own address. A configured geo record
    // replaces it whole; the two are not merged.
    Json geo = geo_.value_or(Json{{"ip", request.remote_addr}, {"country", "DE"}, {"city", "Berlin"},
                                  {"timezone", "Europe/Berlin"}, {"region", "BE"}, {"lat", 52.52}, {"lon", 13.405}});
    Answer(response, 200,
           Json{{"geo", std::move(geo)}, {"ads", scenario_}, {"game", {{"isRateUsActive", true}}},
                {"isTestUser", options_.testUser}});
}

void DevServer::Aggregate(const httplib::Request& request, httplib::Response& response) {
    const std::string batchId = request.get_header_value("X-Batch-Id");
    // A header that is sent must pass the check, even if it is empty. A missing header leaves
    // batchId empty, and AddBatch stores such a batch as new each time.
    if (request.has_header("X-Batch-Id") && !IsBatchId(batchId)) {
        Refuse(response, 400, "X-Batch-Id must be 1 to 128 characters of letters, digits and . _ : -");
        return;
    }
    const auto batch = ReadBody(request, response, options_.limits.batchBodyBytes);
    if (!batch) return;
    if (const std::string fault = CheckBatch(*batch, options_.limits.batchRecords); !fault.empty()) {
        Refuse(response, 400, fault);
        return;
    }
    // Stored before the wait, so a game that gives up during the latency and sends the batch again
    // gets the duplicate answer. Three events sent twice under one id give stored 3, then stored 0
    // with duplicate true.
    const bool stored = store_.AddBatch(NowMs(), batchId, *batch);
    WaitLatency(options_.collectorLatencyMs);
    Answer(response, 200, Json{{"stored", stored ? batch->at("events").size() : 0}, {"duplicate", !stored}});
}

void DevServer::Message(const httplib::Request& request, httplib::Response& response, bool feedback) {
    // Checked before the body is parsed, so a caller without the token learns nothing about what a
    // valid message looks like.
    if (!BasicTokenMatches(request.get_header_value("Authorization"), options_.messagesToken)) {
        response.set_header("WWW-Authenticate", "Basic realm=\"gemwick-devserver\"");
        Refuse(response, 401, "the messages end wants its Basic token");
        return;
    }
    const auto body = ReadBody(request, response, options_.limits.smallBodyBytes);
    if (!body) return;
    // Feedback comes as one BI record, an ad-failure sample as a name and its values.
    const std::string fault = feedback ? CheckBatch(Json{{"events", Json::array({*body})}}, 1) : CheckMessage(*body);
    if (!fault.empty()) {
        Refuse(response, 400, fault);
        return;
    }
    // A message without a name, or with one that is not a string, is stored under an empty name.
    const auto name = body->find("name");
    store_.AddMessage(NowMs(), feedback ? "feedback" : "adFailure",
                      name != body->end() && name->is_string() ? name->get<std::string>() : std::string{}, *body);
    Answer(response, 200, Json{{"stored", true}});
}

void DevServer::WaitLatency(int ms) {
    if (ms == 0) return;
    std::unique_lock guard(lock_);
    // wait_for lets go of lock_ while it sleeps, so other handlers can still take it. The
    // predicate guards against spurious wake-ups and returns at once if the server has already
    // stopped.
    stopping_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

void DevServer::Bid(const httplib::Request& request, httplib::Response& response) {
    const std::string account = request.matches[1];
    if (!IsBidderAccount(account)) {
        Refuse(response, 404, "the bidder's path is /api/bid/ and a 24-hex-digit account");
        return;
    }
    const std::size_t mark = request.target.find('?');
    const auto query = ParseQuery(mark == std::string::npos ? std::string_view{} : std::string_view(request.target).substr(mark + 1));
    if (!query) {
        Refuse(response, 400, "the query has a broken escape");
        return;
    }
    const auto cb = QueryValue(*query, "cb");
    if (!cb || cb->empty()) {
        Refuse(response, 400, "the query has no \"cb\"");
        return;
    }
    bool bid = false;
    {
        // Bids spread evenly over the requests: with a fill of 0.25 every fourth one bids.
        std::lock_guard guard(lock_);
        const auto n = static_cast<double>(bidRequests_++);
        bid = std::floor((n + 1) * options_.fill) > std::floor(n * options_.fill);
    }
    // The bidder's credential is never stored, so the dashboard cannot show it.
    store_.AddBid(NowMs(), account, *cb, MaskCredentials(*query), bid, options_.price);
    WaitLatency(options_.latencyMs);
    if (!bid) {
        response.status = 204;
        return;
    }
    // The ad's size as the request gives it; 0 when it is missing or no number.
    const auto number = [&](const char* key) {
        const auto text = QueryValue(*query, key).value_or("");
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc{} && end == text.data() + text.size() ? value : 0;
    };
    Json seatBid = {{"seat", "gemwick-devserver"},
                    {"bid", Json::array({Json{{"id", "1"}, {"impid", "1"}, {"price", options_.price},
                                              {"adm", "<div>gemwick-devserver test ad</div>"},
                                              {"w", number("width")}, {"h", number("height")}}})}};
    Answer(response, 200, Json{{"id", *cb}, {"seatbid", Json::array({seatBid})}, {"cur", "USD"}});
}

void DevServer::Dashboard(httplib::Response& response) const {
    response.set_content(std::string(kDashboardPage), "text/html; charset=utf-8");
}

void DevServer::ChartJs(httplib::Response& response) const {
    // Read anew for each request, so installing the package takes effect without restarting the
    // server.
    std::ifstream in(options_.chartJs, std::ios::binary);
    if (!in) {
        response.status = 404;
        response.set_content("// Chart.js is missing: install the package libjs-chart.js (" + options_.chartJs.string() + ")\n",
                             "text/javascript");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    response.set_content(text.str(), "text/javascript");
}

void DevServer::WebFile(const std::string& name, const httplib::Request& request, httplib::Response& response) const {
    // The page uses threads, which a browser gives only to a page isolated from other origins.
    response.set_header("Cross-Origin-Opener-Policy", "same-origin");
    response.set_header("Cross-Origin-Embedder-Policy", "require-corp");
    const std::filesystem::path path = *options_.web / name;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto written = std::filesystem::last_write_time(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        Refuse(response, 404, "the web build has no " + name + ": build it with scripts/web");
        return;
    }
    // Every load asks again, so a new build is seen at once, and an unchanged file is answered
    // "not modified": each of the page's workers loads the game's script, and a browser keeps
    // what it compiled of a script only while its copy stays valid.
    const std::string tag = "\"" + std::to_string(size) + "-" + std::to_string(static_cast<std::uint64_t>(written.time_since_epoch().count())) + "\"";
    response.set_header("Cache-Control", "no-cache");
    response.set_header("ETag", tag);
    if (request.get_header_value("If-None-Match") == tag) {
        response.status = 304;
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto type = name.ends_with(".html")   ? "text/html; charset=utf-8"
                      : name.ends_with(".wasm") ? "application/wasm"
                      : name.ends_with(".js")   ? "text/javascript"
                                                : "application/octet-stream";
    // Handed over as a content of known length, which the server sends as it is: a body set
    // whole would be compressed for each request, the game's script at the slowest level (half
    // a second), though over the loopback compression buys nothing.
    auto body = std::make_shared<const std::string>(std::move(bytes).str());
    response.set_content_provider(body->size(), type, [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, std::min(length, body->size() - offset));
    });
}

void DevServer::Summary(httplib::Response& response) const {
    Answer(response, 200, DashboardSummary(store_, NowMs(), tiers_));
}

}  // namespace Gemwick::DevServer
