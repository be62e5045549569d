#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The whole content of a file, or none when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file);

// Text resources by name: "Levels/7" is the file Levels/7.json under the resource folder.
// The folder is the one GEMWICK_RESOURCES names; else, for an installed program, the resources
// installed beside it (share/gemwick/resources under its prefix); else the source tree's
// resources/, read in place.
class Resources {
public:
    explicit Resources(std::filesystem::path root = DefaultRoot());

    // The text of the named resource, or none when there is no such file.
    std::optional<std::string> LoadText(std::string_view name) const;

    // Serves `text` under `name` ahead of the files, so tests can build levels inline.
    void Add(std::string name, std::string text) { added_[std::move(name)] = std::move(text); }

    const std::filesystem::path& root() const { return root_; }

    // The resources of `folder` whose names are whole numbers from 1 to 1,000,000 ("Levels/7" is
    // 7), files and added ones, in order, each once; other names are skipped. None when the folder
    // cannot be listed and nothing was added under it.
    std::optional<std::vector<int>> NumberedNames(std::string_view folder) const;

    static std::filesystem::path DefaultRoot();

private:
    std::filesystem::path root_;
    std::map<std::string, std::string, std::less<>> added_;
};

}  // namespace engine
