#pragma once

#include <cstddef>

namespace engine {

// A field of outside data whose size is capped: the entries of a list or the bytes of a text.
// Reading one over its cap fails, naming the path, before anything of it is read; writing is
// the field's own (engine/Json.h reads and writes it). Made on the stack in a JsonFields list:
//   auto tags = engine::JsonCap(tier.tags, kMaxTagsPerTier);
//   visit("tags", tags);
template <class T>
struct JsonCapped {
    T* field;
    std::size_t most;
};

template <class T>
JsonCapped<T> JsonCap(T& field, std::size_t most) {
    return {&field, most};
}

}  // namespace engine
