#include "engine/Json.h"

#include <algorithm>

namespace engine {

JsonError::JsonError(std::string path, std::string detail)
    : std::runtime_error(path.empty() ? detail : path + ": " + detail),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

std::string JsonPath::ToString() const {
    if (kind_ == Kind::Root) {
        return {};
    }
    std::string text = parent_->ToString();
    if (kind_ == Kind::Index) {
        text += '[';
        text += std::to_string(index_);
        text += ']';
    } else {
        if (!text.empty()) {
            text += '.';
        }
        text += key_;
    }
    return text;
}

void JsonPath::Fail(const std::string& detail) const {
    throw JsonError(ToString(), detail);
}

std::size_t JsonNestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

void CheckJsonDepth(std::string_view text) {
    if (JsonNestingDepth(text) > kMaxJsonDepth) {
        throw JsonError({}, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
}

void JsonKeyTracker::Open() {
    if (depth_ == open_.size()) {
        open_.emplace_back();
    }
    open_[depth_++].clear();
}

void JsonKeyTracker::Close() {
    if (depth_ > 0) {
        --depth_;
    }
}

void JsonKeyTracker::Add(const std::string& key) {
    if (depth_ > 0 && !open_[depth_ - 1].insert(key).second) {
        throw JsonError({}, "the key " + QuoteJson(key.substr(0, 64)) + " is given twice in one object");
    }
}

std::string QuoteJson(std::string_view text) {
    return DumpJson(Json(std::string(text)));
}

}  // namespace engine
