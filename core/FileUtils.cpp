/*
 * Builds a read error, composing its message before `resource` is moved away.
 */
#include "core/FileUtils.h"

namespace Gemwick::Core {

DataError::DataError(std::string resource, const engine::JsonError& error)
    : std::runtime_error(resource + ": " + error.what()), resource_(std::move(resource)), path_(error.path()) {}

}  // namespace Gemwick::Core
