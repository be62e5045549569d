/*
 * Takes received batch bodies apart, builds a configuration with short delays, and ties a
 * temporary folder or a child process to the life of an object. A ChildProcess has the child's
 * standard output connected to a pipe; ReadLine gathers bytes from it in pending_ and hands them
 * out a line at a time. Kill and Wait both collect the ended child and then set pid_ to -1, which
 * tells later calls and the destructor that nothing is left to kill.
 */
#include "tests/analytics/CollectorSupport.h"

#include <nlohmann/json.hpp>

#include "engine/Json.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Gemwick::Testing {

std::vector<std::string> BatchRecords(const std::string& body) {
    // The body is {"events":[...]}.
    const std::string_view prefix = "{\"events\":";
    if (!body.starts_with(prefix) || !body.ends_with('}')) {
        return {};
    }
    // For {"events":[1,2]}, 16 characters long, this drops the 10 of the prefix and the closing
    // brace and passes on the 5 of [1,2]. The length cannot wrap below zero: the prefix ends in a
    // colon and the body in a brace, so a body that got here is longer than the prefix.
    const auto records =
        engine::JsonArrayElements(std::string_view(body).substr(prefix.size(), body.size() - prefix.size() - 1));
    return records ? std::vector<std::string>(records->begin(), records->end()) : std::vector<std::string>{};
}

// A body that is not JSON, or a record without the member or with one that is not a string,
// throws, so a test cannot overlook it.
std::vector<std::string> ReceivedMembers(const LocalHttpServer& collector, const std::string& member) {
    std::vector<std::string> values;
    for (const RecordedRequest& request : collector.requests()) {
        const nlohmann::json body = nlohmann::json::parse(request.body);
        for (const auto& record : body.at("events")) {
            values.push_back(record.at(member).get<std::string>());
        }
    }
    return values;
}

Tandry::Services::BI::BIConfig QuickConfig(const std::string& url) {
    Tandry::Services::BI::BIConfig config;
    config.url = url;
    config.globalEventArgs.vertical = "games";
    config.globalEventArgs.game = "Gemwick_Android";
    config.retryFirstDelay = std::chrono::milliseconds(40);
    config.retryMaxDelay = std::chrono::milliseconds(160);
    config.postTimeout = std::chrono::milliseconds(3000);
    return config;
}

TemporaryFolder::TemporaryFolder() {
    std::random_device device;
    path_ = std::filesystem::temp_directory_path() / ("gemwick-analytics-" + std::to_string(device()));
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The overload with an error code reports a failed removal through it; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        throw std::runtime_error("ChildProcess: no pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they were added: its standard output becomes the
    // write end, then it closes its copy of the read end.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    // The pointers lead into argumentTexts, so that list must be complete before the first is
    // taken and must not change until the spawn. The same holds for envp.
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    // The test's own variables win: one inherited under the same name is left out, since a
    // program reads the first of two.
    const auto ownName = [&environment](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        // For the inherited entry PATH=/bin the name is PATH: an own PATH=/x matches, while
        // PATHS=1 does not, since an S stands where the equals sign must be.
        return std::any_of(environment.begin(), environment.end(), [name](const std::string& own) {
            return own.size() > name.size() && own.compare(0, name.size(), name) == 0 && own[name.size()] == '=';
        });
    };
    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!ownName(*entry)) {
            environmentTexts.emplace_back(*entry);
        }
    }
    environmentTexts.insert(environmentTexts.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    const int result = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent also gives up its write end here, because a pipe reports its end only once no
    // writer is left; otherwise ReadLine would wait on after the child has gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    // The destructor does not run for an object whose constructor throws, so the read end is
    // closed here.
    if (result != 0) {
        ::close(output_);
        throw std::runtime_error("ChildProcess: cannot start " + program);
    }
}

ChildProcess::~ChildProcess() {
    Kill();
    if (output_ >= 0) {
        ::close(output_);
    }
}

std::string ChildProcess::ReadLine(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // Text already received is searched before the clock is checked, so a waiting line is
        // returned even when the time is up. What has no newline yet stays in pending_.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd ready{output_, POLLIN, 0};
        // Zero is a timeout and a negative result may be an interrupting signal; both go back to
        // the deadline check at the top.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            return {};
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

int ChildProcess::Wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
        int status = 0;
        // WNOHANG returns at once when the child is still running, so the deadline can be checked
        // every 10 ms. The status is handed out once: a second call finds pid_ at -1 and returns
        // -1.
        const int ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Kill();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

}  // namespace Gemwick::Testing
