/*
 * Builds the error texts that locate a value, and scans JSON text for brackets, commas and
 * repeated keys without building a document. The scans share ForEachJsonMark, so brackets and
 * commas inside strings do not count. ParseJson runs the depth check first, then drives the key
 * tracker from its parse callback.
 */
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
    // Recurses to the root first, so the text grows from the left: "tiles", then "tiles[12]", then
    // "tiles[12].type". The parents must still be alive here.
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
    ForEachJsonMark(text, [&](char c, std::size_t) {
        if (c == '[' || c == '{') {
            // Closers without an opener are ignored, as the text has not been parsed yet;
            // "[[1],2]" gives 2.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    });
    return deepest;
}

std::optional<std::vector<std::string_view>> JsonArrayElements(std::string_view text) {
    const std::size_t open = text.find_first_not_of(" \t\r\n");
    const std::size_t close = text.find_last_not_of(" \t\r\n");
    if (open == std::string_view::npos || text[open] != '[' || text[close] != ']') {
        return std::nullopt;
    }
    std::vector<std::string_view> elements;
    std::size_t depth = 0;
    std::size_t start = open + 1;
    bool whole = true;
    ForEachJsonMark(text.substr(0, close + 1), [&](char c, std::size_t at) {
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // The array's own bracket closes at its end, and nothing before it.
            whole = whole && depth > 0 && (depth > 1 || at == close);
            // May wrap below zero on a stray closer, but whole is false by then and stays so,
            // which rejects the text.
            --depth;
        } else if (depth == 1) {
            elements.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    });
    // A depth left over means an unclosed bracket, as in "[1,[2]", which ends at depth 1.
    if (!whole || depth != 0) {
        return std::nullopt;
    }
    const std::string_view last = text.substr(start, close - start);
    // Tells "[ ]", which has no elements, from "[1,]", which yields "1" and an empty text.
    if (!elements.empty() || last.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        elements.push_back(last);
    }
    return elements;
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
    // Clearing drops the keys of an earlier object at the same depth, so siblings may share key
    // names.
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
