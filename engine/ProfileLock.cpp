/*
 * Keeps a profile folder to one running copy through a non-blocking flock on a file inside it. The
 * constructor opens the file, takes the lock, then records the process id, which a later copy
 * reads through ReadHolder for its error message. The lock itself rests on the open descriptor,
 * not on the recorded text.
 */
#include "engine/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

std::string ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    std::string holder(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    return holder;
}

}  // namespace

ProfileLock::ProfileLock(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / "running.lock";
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written keeps nothing of this copy; another copy may still hold
    // an existing file.
    const bool writable = fd >= 0;
    if (fd < 0) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string holder = ReadHolder(fd);
        close(fd);
        throw ProfileInUse("the game is already running on the profile in " + folder.string() +
                           (holder.empty() ? std::string() : " (process " + holder + ")"));
    }
    if (writable) {
        const std::string pid = std::to_string(getpid()) + "\n";
        // Emptied first, since a shorter id would leave the tail of a longer one: 99 written over
        // 12345 would read 99, newline, 45.
        if (ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t wrote = pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
    fd_ = fd;
}

ProfileLock::~ProfileLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine
