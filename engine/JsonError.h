#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A JSON document that does not fit the record it is read into. The message starts with the
// path of the offending value: `tiles[12].type: unknown CandyType "Pink"`.
class JsonError : public std::runtime_error {
public:
    JsonError(std::string path, std::string detail);

    // Where the value sits, e.g. "goals[0].$type"; empty for the document itself.
    const std::string& path() const { return path_; }
    // What is wrong with it, without the path.
    const std::string& detail() const { return detail_; }

private:
    std::string path_;
    std::string detail_;
};

}  // namespace engine
