#include "engine/Json.h"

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

void CheckJsonDepth(std::string_view text) {
    std::size_t depth = 0;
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
            if (++depth > kMaxJsonDepth) {
                throw JsonError({}, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

std::string QuoteJson(std::string_view text) {
    return DumpJson(Json(std::string(text)));
}

}  // namespace engine
