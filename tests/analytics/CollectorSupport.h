#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "analytics/BIService.h"
#include "fixtures/LocalHttpServer.h"

namespace Gemwick::Testing {

// The records of one batch body, each as its raw JSON object text, in order.
std::vector<std::string> BatchRecords(const std::string& body);
// The member `name` of every record the collector received, request after request.
std::vector<std::string> ReceivedMembers(const LocalHttpServer& collector, const std::string& member);

// A BI configuration sending to `url`, with a plain constant record and quick retries.
Tandry::Services::BI::BIConfig QuickConfig(const std::string& url);

// A folder of its own under the system's temporary folder, removed at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A program started with arguments and extra environment variables; its standard output is
// read line by line. Killed with SIGKILL when still running at the end.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its output, "" at its end or after `seconds`.
    std::string ReadLine(double seconds = 20);
    void Kill();
    // The exit status, -1 when it was killed or did not end within `seconds`.
    int Wait(double seconds = 60);

private:
    int pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

}  // namespace Gemwick::Testing
