#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// Another running copy of the game holds the profile.
class ProfileInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one copy of the game that may write a profile's folder: an exclusive lock on the file
// "running.lock" in it, held while the object lives and let go by the system when the process
// ends, however it ends. The file names the process that holds it.
class ProfileLock {
public:
    // Takes the lock on `folder`, creating the folder and the file as needed. Throws
    // ProfileInUse naming the folder and the process that holds it; a folder where the file
    // cannot be made (read-only) gives a lock that holds nothing, since nothing can be saved there.
    explicit ProfileLock(const std::filesystem::path& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
