#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/gemwick-devserver/DashboardData.h"
#include "apps/gemwick-devserver/DevStore.h"
#include "apps/gemwick-devserver/RequestChecks.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Gemwick::DevServer {

// How the server is set up; main fills it from the command line.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8765;  // 0 takes a free port
    std::filesystem::path db = DevStore::DefaultPath();
    // The ad scenario tree handed to the game (an AdUnits object).
    std::filesystem::path scenario;
    // A GeoLocationData object to answer with; without one the answer places the player in
    // Berlin, at the address the request came from.
    std::optional<std::filesystem::path> geo;
    bool testUser = false;
    // The messages end's Basic credential; without one it refuses every message.
    std::string messagesToken;
    // The share of bid requests answered with a bid (0 to 1, spread evenly), its price, and
    // the wait before each answer.
    double fill = 0.5;
    double price = 1.5;
    int latencyMs = 0;
    // The wait before the collector answers a batch it has stored, to try the game's time-outs
    // and its sending the batch again.
    int collectorLatencyMs = 0;
    // Chart.js as the distribution installs it.
    std::filesystem::path chartJs = "/usr/share/javascript/chart.js/chart.min.js";
    // The web build's folder (build-web/bin), whose page is served at /play/; none: no page.
    std::optional<std::filesystem::path> web;
    // One line per request on standard error (never a header or a body).
    bool logRequests = true;
    Limits limits;
};

// The other end of the game's services for development, on one port: the proxy
// (POST /campaigns/<GameId>), the BI collector (POST /aggregate), the messages end
// (POST /api/message and /api/message/), the bidder (GET /api/bid/<account>), and the
// dashboard (GET /, /chart.js, /api/summary).
class DevServer {
public:
    // Opens the store and reads the scenario and geo files. Throws std::runtime_error naming
    // the file that cannot be used.
    explicit DevServer(ServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and serves on a thread of its own; returns the port. Throws when it cannot bind.
    int Start();
    // Ends waiting answers and the serving thread. Called by the destructor.
    void Stop();

    int port() const { return port_; }
    // "http://HOST:PORT"
    std::string url() const;
    DevStore& store() { return store_; }
    const TierIndex& tiers() const { return tiers_; }

private:
    void Route();
    void Proxy(const httplib::Request& request, httplib::Response& response);
    void Aggregate(const httplib::Request& request, httplib::Response& response);
    void Message(const httplib::Request& request, httplib::Response& response, bool feedback);
    void Bid(const httplib::Request& request, httplib::Response& response);
    void Dashboard(httplib::Response& response) const;
    void ChartJs(httplib::Response& response) const;
    // One file of the web build, by its name (which the route has already checked).
    void WebFile(const std::string& name, const httplib::Request& request, httplib::Response& response) const;
    void Summary(httplib::Response& response) const;
    // The body as JSON; none, with the response filled (413 or 400), when it is over `cap` or
    // is not JSON.
    std::optional<nlohmann::ordered_json> ReadBody(const httplib::Request& request, httplib::Response& response,
                                                   std::size_t cap) const;
    // Waits that long, or less when the server stops.
    void WaitLatency(int ms);

    ServerOptions options_;
    DevStore store_;
    nlohmann::ordered_json scenario_;
    std::optional<nlohmann::ordered_json> geo_;
    TierIndex tiers_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    std::mutex lock_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::uint64_t bidRequests_ = 0;
};

// Milliseconds since 1970 (UTC) now.
std::int64_t NowMs();

}  // namespace Gemwick::DevServer
