#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// The names of an enumeration, as written in data files and shown in texts. Specialise it next to
// the enumeration:
//
//   template <> struct engine::EnumNames<LimitType> {
//       static constexpr std::string_view typeName = "LimitType";
//       static constexpr std::array<std::pair<LimitType, std::string_view>, 2> names{{
//           {LimitType::Moves, "Moves"}, {LimitType::Time, "Time"}}};
//   };
//
// List the values in ascending order; an enumeration whose values run 0, 1, 2 … can also key an
// EnumMap.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { EnumNames<E>::typeName } -> std::convertible_to<std::string_view>;
    EnumNames<E>::names.size();
};

template <NamedEnum E>
constexpr std::size_t EnumCount() {
    return EnumNames<E>::names.size();
}

template <NamedEnum E>
constexpr std::string_view EnumTypeName() {
    return EnumNames<E>::typeName;
}

// True when the values are 0 … count − 1 in table order, so a value is its own table index.
template <NamedEnum E>
constexpr bool EnumIsDense() {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (static_cast<std::size_t>(names[i].first) != i) {
            return false;
        }
    }
    return true;
}

// The name of a value, or an empty view for a value the table does not list.
template <NamedEnum E>
constexpr std::string_view EnumToName(E value) {
    const auto& names = EnumNames<E>::names;
    if constexpr (EnumIsDense<E>()) {
        const auto index = static_cast<std::size_t>(value);
        return index < names.size() ? names[index].second : std::string_view{};
    } else {
        for (const auto& [entry, name] : names) {
            if (entry == value) {
                return name;
            }
        }
        return {};
    }
}

// The value of a name, spelled exactly; none for an unknown name.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [value, entry] : EnumNames<E>::names) {
        if (entry == name) {
            return value;
        }
    }
    return std::nullopt;
}

// A value for every member of a dense enumeration, in enumeration order. It never lacks a key,
// costs no allocation and iterates in a fixed order.
template <NamedEnum E, class V>
class EnumMap {
    static_assert(EnumIsDense<E>(), "EnumMap needs an enumeration whose values are 0 ... N-1");

public:
    static constexpr std::size_t Size = EnumCount<E>();

    constexpr EnumMap() = default;
    constexpr explicit EnumMap(const V& value) { Fill(value); }

    constexpr V& operator[](E key) {
        assert(static_cast<std::size_t>(key) < Size);
        return values_[static_cast<std::size_t>(key)];
    }
    constexpr const V& operator[](E key) const {
        assert(static_cast<std::size_t>(key) < Size);
        return values_[static_cast<std::size_t>(key)];
    }

    constexpr void Fill(const V& value) { values_.fill(value); }

    // The keys in enumeration order, for loops that need them.
    static constexpr E KeyAt(std::size_t index) { return EnumNames<E>::names[index].first; }
    static constexpr std::size_t size() { return Size; }

    constexpr auto begin() { return values_.begin(); }
    constexpr auto end() { return values_.end(); }
    constexpr auto begin() const { return values_.begin(); }
    constexpr auto end() const { return values_.end(); }

    friend constexpr bool operator==(const EnumMap&, const EnumMap&) = default;

private:
    std::array<V, Size> values_{};
};

}  // namespace engine
