// What a BI post costs the development server while dashboards are open on a large store: a
// server (GEMWICK_DEVSERVER names its program, else this build's) on a new store of 560,000
// records, four dashboards asking for the summary once a second as the page does, and batches
// of ten records posted one after another. Reports posts per second.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Http.h"
#include "tests/devserver/BiRecord.h"

extern char** environ;

namespace {

using Gemwick::DevServer::Testing::BiRecord;

constexpr int kStoredRecords = 560'000;
constexpr int kDashboards = 4;

std::string BatchOf(int records, int seed) {
    static const char* const names[] = {"levelStart", "levelComplete", "levelFail", "adSent", "adLoad", "coinsReceived", "gameLoad"};
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (int i = 0; i < records; ++i) {
        const int n = seed + i;
        events.push_back(BiRecord(names[n % 7], {{"level", std::to_string(1 + n % 120)}, {"param2", std::to_string(n % 30)},
                                                 {"exchange", "Admob"}, {"unit", "u" + std::to_string(n % 9)}}));
    }
    return nlohmann::ordered_json{{"events", events}}.dump();
}

// The server as a child process for the length of the benchmark.
class ServerProcess {
public:
    ServerProcess() {
        char pattern[] = "/tmp/gemwick-devserver-bench-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        const char* chosen = std::getenv("GEMWICK_DEVSERVER");
        const std::string program = chosen != nullptr ? chosen : GEMWICK_DEVSERVER_PROGRAM;
        const std::string portFile = (folder_ / "port").string();
        const std::string db = (folder_ / "devserver.db").string();
        std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--port-file", portFile, "--db", db, "--quiet"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + program);
        }
        for (int tries = 0; tries < 200 && port_ == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream(portFile) >> port_;
        }
        if (port_ == 0) throw std::runtime_error(program + " did not come up");
    }
    ~ServerProcess() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::filesystem::remove_all(folder_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path folder_;
    pid_t pid_ = 0;
    int port_ = 0;
};

engine::http::Response Post(const std::string& url, std::string body) {
    engine::http::Request request;
    request.method = "POST";
    request.url = url + "/aggregate";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.timeout = std::chrono::seconds(60);
    return engine::http::Send(request);
}

// One server and store for every run of the benchmark (the library runs it more than once),
// filled on the first and stopped when the program ends.
const ServerProcess& FilledServer() {
    static const std::unique_ptr<ServerProcess> server = [] {
        auto filled = std::make_unique<ServerProcess>();
        for (int stored = 0; stored < kStoredRecords; stored += 10'000) {
            if (Post(filled->url(), BatchOf(10'000, stored)).status != 200) {
                throw std::runtime_error("the server refused a batch while filling the store");
            }
        }
        return filled;
    }();
    return *server;
}

void BM_BiPostWithFourDashboardsOpen(benchmark::State& state) {
    const ServerProcess& server = FilledServer();
    std::atomic<bool> open{true};
    std::vector<std::thread> dashboards;
    for (int d = 0; d < kDashboards; ++d) {
        dashboards.emplace_back([&] {
            while (open) {
                engine::http::Request summary;
                summary.url = server.url() + "/api/summary";
                summary.timeout = std::chrono::seconds(60);
                engine::http::Send(summary);
                for (int tenth = 0; tenth < 10 && open; ++tenth) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    const std::string batch = BatchOf(10, 0);
    int failed = 0;
    for (auto _ : state) {
        failed += Post(server.url(), batch).status == 200 ? 0 : 1;
    }
    open = false;
    for (std::thread& dashboard : dashboards) dashboard.join();
    state.counters["posts_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = failed;
}
BENCHMARK(BM_BiPostWithFourDashboardsOpen)->UseRealTime()->MinTime(10)->Unit(benchmark::kMillisecond);

}  // namespace
