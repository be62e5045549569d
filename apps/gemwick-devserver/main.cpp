// gemwick-devserver: the proxy, BI collector, messages end and bidder of the game's services on
// one local port, with a live dashboard, for development.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "apps/common/CommandLine.h"
#include "apps/gemwick-devserver/DevServer.h"

namespace {

using Gemwick::DevServer::DevServer;
using Gemwick::DevServer::ServerOptions;

// Goes to stdout for --help and to stderr after a bad option, so the caller picks the stream.
void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: gemwick-devserver [--listen ADDR:PORT] [--db FILE] [--scenario FILE] [--geo FILE]\n"
        "                         [--test-user] [--fill F] [--price P]\n"
        "                         [--latency MS] [--collector-latency MS] [--web DIR] [--port-file FILE] [--quiet]\n"
        "  Serves the game's proxy (POST /campaigns/<GameId>), BI collector (POST /aggregate),\n"
        "  messages end (POST /api/message and /api/message/) and bidder (GET /api/bid/<account>),\n"
        "  stores what they receive in one SQLite file and shows it on a dashboard at /.\n"
        "  --listen ADDR:PORT   where to listen (127.0.0.1:8765); port 0 takes a free one.\n"
        "  --db FILE            the store ($XDG_DATA_HOME/gemwick-devserver/devserver.db).\n"
        "  --scenario FILE      the ad scenario tree to hand out (the shipped scenario.json).\n"
        "  --geo FILE           a geo record to hand out (else Berlin, at the caller's address).\n"
        "  --test-user          marks the device as a QA device in the answer.\n"
        "  The messages end's Basic credential is GEMWICK_MESSAGES_TOKEN (from the environment, never\n"
        "  the command line, where any user's ps shows it); without one every message is refused.\n"
        "  --fill F             share of bid requests that get a bid, 0 to 1 (0.5).\n"
        "  --price P            the bid's price (1.5).\n"
        "  --latency MS         wait before each bid answer (0).\n"
        "  --collector-latency MS  wait before answering a stored batch (0), to try the game's\n"
        "                       time-outs and its sending a batch again.\n"
        "  --web DIR            serves the web build in DIR (build-web/bin, made by scripts/web) as the\n"
        "                       game's page at /play/, from the same origin as the services.\n"
        "  --port-file FILE     writes the port listened on, once listening.\n"
        "  --quiet              no line per request.\n",
        out);
}

// `text` as a decimal number from `least` to `most`, in the shared options' words.
double DecimalOption(std::string_view option, std::string_view text, double least, double most) {
    // strtod reads up to a terminating zero, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod stops at the first character it cannot use, so the whole text was a number only if
    // end sits on the terminator: "0.5x" stops at the x and is refused. The range test is a
    // negated "inside" on purpose: NaN fails both comparisons and is refused, while "value < least
    // || value > most" would let it through.
    if (copy.empty() || end == nullptr || *end != '\0' || !(value >= least && value <= most)) {
        throw Gemwick::App::OptionError(fmt::format("{} wants a number from {} to {}, found \"{}\"", option, least, most, text));
    }
    return value;
}

// What the command line yields: the options DevServer is built from, and the port file, which main
// writes itself.
struct Command {
    ServerOptions options;
    std::string portFile;
};

// Throws Gemwick::App::OptionError naming the option and what it accepts.
void Parse(int argc, char** argv, Command& command) {
    using Gemwick::App::OptionValue;
    using Gemwick::App::WholeNumberOption;
    ServerOptions& options = command.options;
    const int maxLatency = options.limits.maxLatencyMs;
    // The loop steps over one argument at a time; moving past an option's value is left to
    // OptionValue, which is handed i. An option given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            // Leaves the program at once, so arguments after --help are not looked at and no
            // server is built.
            std::exit(0);
        } else if (arg == "--listen") {
            const std::string listen(OptionValue(argc, argv, i));
            // The last colon divides address from port, so an address with colons of its own
            // works: "::1:8765" gives the host "::1" and the port 8765. Text with no colon, or
            // with nothing before it (":8765"), is refused.
            const auto colon = listen.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                throw Gemwick::App::OptionError("--listen wants ADDR:PORT, e.g. 127.0.0.1:8765, found \"" + listen + "\"");
            }
            options.host = listen.substr(0, colon);
            options.port = static_cast<int>(WholeNumberOption("--listen's port", listen.substr(colon + 1), 0, 65535));
        } else if (arg == "--db") {
            options.db = OptionValue(argc, argv, i);
        } else if (arg == "--scenario") {
            options.scenario = OptionValue(argc, argv, i);
        } else if (arg == "--geo") {
            options.geo = OptionValue(argc, argv, i);
        } else if (arg == "--test-user") {
            options.testUser = true;
        } else if (arg == "--messages-token") {
            // Recognised only to point at the environment variable. Unlike the answer to an
            // unexpected argument, the message does not quote what was typed.
            throw Gemwick::App::OptionError("the messages token comes from GEMWICK_MESSAGES_TOKEN, not the command line");
        } else if (arg == "--fill") {
            options.fill = DecimalOption(arg, OptionValue(argc, argv, i), 0, 1);
        } else if (arg == "--price") {
            options.price = DecimalOption(arg, OptionValue(argc, argv, i), 0, 1e6);
        } else if (arg == "--latency") {
            options.latencyMs = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 0, maxLatency));
        } else if (arg == "--collector-latency") {
            options.collectorLatencyMs = static_cast<int>(WholeNumberOption(arg, OptionValue(argc, argv, i), 0, maxLatency));
        } else if (arg == "--web") {
            options.web = OptionValue(argc, argv, i);
            // Checked while parsing, so a wrong folder ends as a usage error with exit code 2,
            // before a server exists.
            if (!std::filesystem::is_regular_file(*options.web / "gemwick.html")) {
                throw Gemwick::App::OptionError("--web wants the web build's folder (build-web/bin), which holds gemwick.html");
            }
        } else if (arg == "--port-file") {
            command.portFile = OptionValue(argc, argv, i);
        } else if (arg == "--quiet") {
            options.logRequests = false;
        } else {
            throw Gemwick::App::OptionError(fmt::format("unexpected argument \"{}\"", arg));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Command command;
    // Set before parsing, so that --scenario replaces it. The macro has to be a string literal, as
    // it is joined to the file name at compile time.
    command.options.scenario = GEMWICK_DEVSERVER_DIR "/scenario.json";
    try {
        Parse(argc, argv, command);
    } catch (const Gemwick::App::OptionError& error) {
        std::fprintf(stderr, "gemwick-devserver: %s\n", error.what());
        PrintUsage(stderr);
        // Exit code 2 means a bad command line, 1 a failure while starting or running, 0 a stop by
        // signal.
        return 2;
    }
    if (const char* token = std::getenv("GEMWICK_MESSAGES_TOKEN")) command.options.messagesToken = token;
    // The stop signals are taken by sigwait below, not by a handler, so that stopping runs on
    // the main thread. Blocked before any thread starts, so every thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A stop signal that comes while the server is still starting stays pending, and sigwait takes
    // it as soon as main gets there.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        DevServer server(command.options);
        server.Start();
        const std::string& host = command.options.host;
        if (host != "127.0.0.1" && host != "localhost" && host != "::1") {
            std::fprintf(stderr,
                         "gemwick-devserver: listening on %s: the dashboard and everything stored are open to anyone "
                         "who can reach it\n",
                         host.c_str());
        }
        if (command.options.messagesToken.empty()) {
            std::fprintf(stderr, "gemwick-devserver: no messages token set; the messages end refuses every message\n");
        }
        // Asked for after Start, because with port 0 the real port is known only once the server
        // listens.
        const std::string url = server.url();
        std::printf("gemwick-devserver: store %s\n", server.store().file().c_str());
        std::printf("  dashboard  %s/\n", url.c_str());
        std::printf("  proxy      GEMWICK_PROXY_URL=%s\n", url.c_str());
        std::printf("  BI         GEMWICK_BI_URL=%s\n", url.c_str());
        std::printf("  messages   GEMWICK_MESSAGES_URL=%s\n", url.c_str());
        std::printf("  bidder     GEMWICK_OPENRTB_URL=%s/api/bid/<24 hex digits>\n", url.c_str());
        // Into a pipe or file stdout is buffered in blocks, and main is about to wait in sigwait;
        // without the flush a script reading these lines could see nothing until the server stops.
        std::fflush(stdout);
        if (!command.portFile.empty()) {
            const std::string partial = command.portFile + ".partial";
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the rename. The partial file sits beside the final one, which keeps both on
            // one file system, as rename needs.
            std::ofstream(partial) << server.port() << "\n";
            // Renamed into place, so a reader never sees half a number.
            if (std::rename(partial.c_str(), command.portFile.c_str()) != 0) {
                // Caught below like any other failure; leaving the block destroys the server
                // first, and the exit code is 1.
                throw std::runtime_error("cannot write the port file " + command.portFile);
            }
        }
        int received = 0;
        sigwait(&signals, &received);
        server.Stop();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gemwick-devserver: %s\n", error.what());
        return 1;
    }
}
