#pragma once

// Reading and writing records as JSON, over nlohmann::json.
//
// A record lists its fields once, in declaration order, with a JsonFields overload found next to
// it (the reading and the writing both come from that list):
//
//   template <class Visit>
//   void JsonFields(Level& level, Visit& visit) {
//       visit("id", level.id);
//       visit("width", level.width);
//       ...
//   }
//
// Reading follows the rules of our data files: keys may come in any order, a missing key leaves
// the field at its initial value, unknown keys are ignored, enumerations are their names, a map
// keyed by an enumeration is an object whose keys are the names, and an element of a polymorphic
// list carries "$type" with the full class name of its kind (see JsonKinds). Anything that does
// not fit throws JsonError naming the path of the value.
//
// Writing produces the same form. With nlohmann::ordered_json the keys come out in declaration
// order, which wire records need; nlohmann::json sorts them.

#include "engine/Enum.h"
#include "engine/FloatText.h"
#include "engine/JsonCap.h"
#include "engine/JsonError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class J>
concept BasicJson = std::same_as<J, Json> || std::same_as<J, OrderedJson>;

// Where a value sits in a document: "tiles[12].type". A path points at its parent, so build it
// on the stack in the call that reads the value and never keep it beyond that call.
class JsonPath {
public:
    JsonPath() = default;

    JsonPath Key(std::string_view key) const { return JsonPath(this, key); }
    JsonPath Index(std::size_t index) const { return JsonPath(this, index); }

    // "" for the document itself.
    std::string ToString() const;

    [[noreturn]] void Fail(const std::string& detail) const;

private:
    enum class Kind : unsigned char { Root, Key, Index };

    JsonPath(const JsonPath* parent, std::string_view key) : parent_(parent), key_(key), kind_(Kind::Key) {}
    JsonPath(const JsonPath* parent, std::size_t index) : parent_(parent), index_(index), kind_(Kind::Index) {}

    const JsonPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    Kind kind_ = Kind::Root;
};

// One kind of a polymorphic record: the class and the name written in "$type".
template <class T>
struct JsonKind {
    using Type = T;
    std::string_view name;
};

// The kinds of a polymorphic base, specialised next to it:
//
//   template <> struct engine::JsonKinds<Goal> {
//       static constexpr std::tuple kinds{
//           engine::JsonKind<ReachScoreGoal>{"Gemwick.Game.Common.ReachScoreGoal"}, ...};
//   };
//
// A std::shared_ptr<Goal> (or <const Goal>) is then read from an object with "$type" (JSON null
// is a null pointer) and written with "$type" first.
template <class Base>
struct JsonKinds;

template <class Base>
concept PolymorphicJson = requires { JsonKinds<Base>::kinds; };

namespace detail {

struct JsonFieldProbe {
    template <class T>
    void operator()(std::string_view, T&) const {}
};

}  // namespace detail

template <class T>
concept JsonRecord = std::is_class_v<T> && requires(T& value, detail::JsonFieldProbe& visit) {
    JsonFields(value, visit);
};

// A short description of a value for error messages: "ten" in quotes, 3, null, an object.
template <BasicJson J>
std::string DescribeJson(const J& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
    default: break;
    }
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t maxLength = 48;
    if (text.size() > maxLength) {
        text.resize(maxLength);
        text += "...";
    }
    return text;
}

// The text as a JSON string literal, for names in error messages.
std::string QuoteJson(std::string_view text);

// The deepest nesting of arrays and objects a document may have: far above any record of
// ours, and low enough that nothing which walks a document recursively can run out of stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Calls `mark(c, offset)` for each bracket, brace and comma of a JSON text that stands outside
// its strings: what the scans that run before (and cost far less than) a parse look at.
template <class Mark>
void ForEachJsonMark(std::string_view text, Mark&& mark) {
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
        } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ',') {
            mark(c, i);
        }
    }
}

// The deepest nesting of arrays and objects in the text (0 for a plain value). Looks only at
// brackets outside strings, so it runs before (and costs far less than) the parse.
std::size_t JsonNestingDepth(std::string_view text);
// The texts of the elements of a JSON array's text, as they stand between its commas (an empty
// list for "[]"); none when the text is not one array whose brackets match. The elements
// themselves are not checked.
std::optional<std::vector<std::string_view>> JsonArrayElements(std::string_view text);
// Throws JsonError when the text nests deeper than kMaxJsonDepth.
void CheckJsonDepth(std::string_view text);

// Tracks the keys of the objects being parsed, to refuse a key given twice in one object.
class JsonKeyTracker {
public:
    void Open();
    void Close();
    // Throws JsonError naming the key when the innermost open object already has it.
    void Add(const std::string& key);

private:
    // One set per open object, kept for reuse by the next object at that depth.
    std::vector<std::unordered_set<std::string>> open_;
    std::size_t depth_ = 0;
};

// Parses a document; a syntax error, a number beyond a double, nesting deeper than
// kMaxJsonDepth or an object with a key given twice (which readers would otherwise take the
// last of, silently) becomes a JsonError at the document's root.
template <BasicJson J = Json>
J ParseJson(std::string_view text) {
    CheckJsonDepth(text);
    JsonKeyTracker keys;
    const auto track = [&keys](int, nlohmann::json::parse_event_t event, J& parsed) {
        switch (event) {
        case nlohmann::json::parse_event_t::object_start: keys.Open(); break;
        case nlohmann::json::parse_event_t::object_end: keys.Close(); break;
        case nlohmann::json::parse_event_t::key: keys.Add(parsed.template get_ref<const std::string&>()); break;
        default: break;
        }
        return true;
    };
    try {
        return J::parse(text.begin(), text.end(), track);
    } catch (const nlohmann::json::exception& error) {
        std::string_view what = error.what();
        if (auto end = what.find("] "); what.starts_with("[json.exception") && end != std::string_view::npos) {
            what.remove_prefix(end + 2);
        }
        throw JsonError({}, std::string(what));
    }
}

// Compact (indent -1) or indented text; invalid UTF-8 in strings is replaced, never thrown on.
template <BasicJson J>
std::string DumpJson(const J& json, int indent = -1) {
    return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Reading. Each ReadValue fills `out` from `json` or throws JsonError naming `path`.

template <BasicJson J>
void ReadValue(const J& json, const JsonPath& path, bool& out) {
    if (!json.is_boolean()) {
        path.Fail("expected true or false, found " + DescribeJson(json));
    }
    out = json.template get<bool>();
}

template <BasicJson J, std::integral I>
    requires(!std::same_as<I, bool>)
void ReadValue(const J& json, const JsonPath& path, I& out) {
    auto outOfRange = [&] {
        path.Fail("expected a number from " + std::to_string(std::numeric_limits<I>::min()) + " to " +
                  std::to_string(std::numeric_limits<I>::max()) + ", found " + DescribeJson(json));
    };
    if (json.is_number_unsigned()) {
        const auto value = json.template get<std::uint64_t>();
        if (!std::in_range<I>(value)) {
            outOfRange();
        }
        out = static_cast<I>(value);
    } else if (json.is_number_integer()) {
        const auto value = json.template get<std::int64_t>();
        if (!std::in_range<I>(value)) {
            outOfRange();
        }
        out = static_cast<I>(value);
    } else if (json.is_number_float()) {
        // 10.0 is accepted as 10; a fraction is an error, not silently cut.
        const double value = json.template get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value) {
            path.Fail("expected a whole number, found " + DescribeJson(json));
        }
        const double upper = std::ldexp(1.0, std::numeric_limits<I>::digits);
        const double lower = std::is_signed_v<I> ? -upper : 0.0;
        if (value < lower || value >= upper) {
            outOfRange();
        }
        out = static_cast<I>(value);
    } else {
        path.Fail("expected a number, found " + DescribeJson(json));
    }
}

// A number beyond the field's range is an error: cast, it would become infinity, which JSON
// cannot hold, and the record would not read back once written.
template <BasicJson J, std::floating_point F>
void ReadValue(const J& json, const JsonPath& path, F& out) {
    if (!json.is_number()) {
        path.Fail("expected a number, found " + DescribeJson(json));
    }
    const double value = json.template get<double>();
    constexpr double highest = static_cast<double>(std::numeric_limits<F>::max());
    if (!(value >= -highest && value <= highest)) {
        const std::string limit = GeneralText(std::numeric_limits<F>::max(), 6);
        path.Fail("expected a number from -" + limit + " to " + limit + ", found " + DescribeJson(json));
    }
    out = static_cast<F>(value);
}

template <BasicJson J>
void ReadValue(const J& json, const JsonPath& path, std::string& out) {
    if (!json.is_string()) {
        path.Fail("expected a string, found " + DescribeJson(json));
    }
    out = json.template get_ref<const std::string&>();
}

template <BasicJson J, NamedEnum E>
void ReadValue(const J& json, const JsonPath& path, E& out) {
    if (!json.is_string()) {
        path.Fail("expected a " + std::string(EnumTypeName<E>()) + " name, found " + DescribeJson(json));
    }
    const std::optional<E> value = EnumFromName<E>(json.template get_ref<const std::string&>());
    if (!value) {
        path.Fail("unknown " + std::string(EnumTypeName<E>()) + " " + DescribeJson(json));
    }
    out = *value;
}

// A present list replaces the whole list, defaults included.
template <BasicJson J, class T, class A>
void ReadValue(const J& json, const JsonPath& path, std::vector<T, A>& out) {
    if (!json.is_array()) {
        path.Fail("expected an array, found " + DescribeJson(json));
    }
    std::vector<T, A> items;
    items.reserve(json.size());
    std::size_t index = 0;
    for (const J& element : json) {
        T item{};
        ReadValue(element, path.Index(index), item);
        items.push_back(std::move(item));
        ++index;
    }
    out = std::move(items);
}

template <BasicJson J, class T>
void ReadValue(const J& json, const JsonPath& path, std::optional<T>& out) {
    if (json.is_null()) {
        out.reset();
        return;
    }
    T value = out.value_or(T{});
    ReadValue(json, path, value);
    out = std::move(value);
}

namespace detail {

// Map keys are read into the entries already there, so a file may set some keys of a map
// that has defaults and keep the others.
template <NamedEnum E, BasicJson J, class Assign>
void ReadEnumKeyedObject(const J& json, const JsonPath& path, Assign assign) {
    if (!json.is_object()) {
        path.Fail("expected an object, found " + DescribeJson(json));
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& name = it.key();
        const JsonPath at = path.Key(name);
        const std::optional<E> key = EnumFromName<E>(name);
        if (!key) {
            at.Fail("unknown " + std::string(EnumTypeName<E>()) + " " + QuoteJson(name));
        }
        assign(*key, it.value(), at);
    }
}

}  // namespace detail

template <BasicJson J, NamedEnum E, class V, class C, class A>
void ReadValue(const J& json, const JsonPath& path, std::map<E, V, C, A>& out) {
    detail::ReadEnumKeyedObject<E>(json, path, [&out](E key, const J& value, const JsonPath& at) {
        auto existing = out.find(key);
        V entry = existing != out.end() ? existing->second : V{};
        ReadValue(value, at, entry);
        out.insert_or_assign(key, std::move(entry));
    });
}

template <BasicJson J, NamedEnum E, class V>
void ReadValue(const J& json, const JsonPath& path, EnumMap<E, V>& out) {
    detail::ReadEnumKeyedObject<E>(json, path, [&out](E key, const J& value, const JsonPath& at) {
        ReadValue(value, at, out[key]);
    });
}

template <BasicJson J, class V, class C, class A>
void ReadValue(const J& json, const JsonPath& path, std::map<std::string, V, C, A>& out) {
    if (!json.is_object()) {
        path.Fail("expected an object, found " + DescribeJson(json));
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        auto existing = out.find(it.key());
        V entry = existing != out.end() ? existing->second : V{};
        ReadValue(it.value(), path.Key(it.key()), entry);
        out.insert_or_assign(it.key(), std::move(entry));
    }
}

template <BasicJson J>
class JsonFieldReader {
public:
    JsonFieldReader(const J& object, const JsonPath& path) : object_(object), path_(path) {}

    template <class T>
    void operator()(std::string_view key, T& field) const;

private:
    const J& object_;
    const JsonPath& path_;
};

template <BasicJson J, JsonRecord T>
void ReadValue(const J& json, const JsonPath& path, T& out) {
    if (!json.is_object()) {
        path.Fail("expected an object, found " + DescribeJson(json));
    }
    JsonFieldReader<J> reader(json, path);
    JsonFields(out, reader);
}

template <BasicJson J, class T>
    requires PolymorphicJson<std::remove_const_t<T>>
void ReadValue(const J& json, const JsonPath& path, std::shared_ptr<T>& out) {
    using Base = std::remove_const_t<T>;
    if (json.is_null()) {
        out = nullptr;
        return;
    }
    if (!json.is_object()) {
        path.Fail("expected an object, found " + DescribeJson(json));
    }
    const JsonPath typePath = path.Key("$type");
    const auto type = json.find("$type");
    if (type == json.end()) {
        typePath.Fail("missing, expected the name of the kind");
    }
    if (!type->is_string()) {
        typePath.Fail("expected a type name, found " + DescribeJson(*type));
    }
    const std::string& name = type->template get_ref<const std::string&>();
    std::shared_ptr<Base> result;
    auto tryKind = [&]<class Kind>(const JsonKind<Kind>& kind) {
        if (kind.name != name) {
            return false;
        }
        auto value = std::make_shared<Kind>();
        ReadValue(json, path, *value);
        result = std::move(value);
        return true;
    };
    std::apply([&](const auto&... kinds) { (tryKind(kinds) || ...); }, JsonKinds<Base>::kinds);
    if (!result) {
        typePath.Fail("unknown type " + DescribeJson(*type));
    }
    out = std::move(result);
}

// Reads `key` of `object` into `field` when the key is there; true when it was.
template <BasicJson J, class T>
bool ReadField(const J& object, const JsonPath& path, std::string_view key, T& field) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return false;
    }
    ReadValue(*it, path.Key(key), field);
    return true;
}

template <BasicJson J>
template <class T>
void JsonFieldReader<J>::operator()(std::string_view key, T& field) const {
    ReadField(object_, path_, key, field);
}

// Reads a whole document into `out`.
template <BasicJson J, class T>
void FromJson(const J& json, T& out) {
    ReadValue(json, JsonPath{}, out);
}

// Writing. The overloads are declared up front so that each container finds the others for its
// elements, whatever the order of the definitions below.

template <BasicJson J>
void WriteValue(J& out, bool value);
template <BasicJson J, std::integral I>
    requires(!std::same_as<I, bool>)
void WriteValue(J& out, I value);
template <BasicJson J, std::floating_point F>
void WriteValue(J& out, F value);
template <BasicJson J>
void WriteValue(J& out, const std::string& value);
template <BasicJson J, NamedEnum E>
void WriteValue(J& out, E value);
template <BasicJson J, class T, class A>
void WriteValue(J& out, const std::vector<T, A>& values);
template <BasicJson J, class T>
void WriteValue(J& out, const std::optional<T>& value);
template <BasicJson J, NamedEnum E, class V, class C, class A>
void WriteValue(J& out, const std::map<E, V, C, A>& values);
template <BasicJson J, NamedEnum E, class V>
void WriteValue(J& out, const EnumMap<E, V>& values);
template <BasicJson J, class V, class C, class A>
void WriteValue(J& out, const std::map<std::string, V, C, A>& values);
template <BasicJson J, JsonRecord T>
void WriteValue(J& out, const T& value);
template <BasicJson J, class T>
    requires PolymorphicJson<std::remove_const_t<T>>
void WriteValue(J& out, const std::shared_ptr<T>& value);

template <BasicJson J>
void WriteValue(J& out, bool value) {
    out = value;
}

template <BasicJson J, std::integral I>
    requires(!std::same_as<I, bool>)
void WriteValue(J& out, I value) {
    out = value;
}

// A float is written with the shortest digits that read back as the same float (0.99, not
// 0.9900000095367432).
template <BasicJson J, std::floating_point F>
void WriteValue(J& out, F value) {
    if constexpr (std::same_as<F, float>) {
        if (std::isfinite(value)) {
            double shortest = 0;
            ReadFloat(ShortestText(value), shortest);
            out = shortest;
            return;
        }
    }
    out = static_cast<double>(value);
}

template <BasicJson J>
void WriteValue(J& out, const std::string& value) {
    out = value;
}

template <BasicJson J, NamedEnum E>
void WriteValue(J& out, E value) {
    const std::string_view name = EnumToName(value);
    if (name.empty()) {
        throw JsonError({}, "no " + std::string(EnumTypeName<E>()) + " has the value " +
                                std::to_string(static_cast<long long>(value)));
    }
    out = std::string(name);
}

template <BasicJson J, class T, class A>
void WriteValue(J& out, const std::vector<T, A>& values) {
    out = J::array();
    for (const auto& value : values) {
        J item;
        WriteValue(item, value);
        out.push_back(std::move(item));
    }
}

template <BasicJson J, class T>
void WriteValue(J& out, const std::optional<T>& value) {
    if (value) {
        WriteValue(out, *value);
    } else {
        out = nullptr;
    }
}

template <BasicJson J, NamedEnum E, class V, class C, class A>
void WriteValue(J& out, const std::map<E, V, C, A>& values) {
    out = J::object();
    for (const auto& [key, value] : values) {
        J name;
        WriteValue(name, key);
        WriteValue(out[name.template get<std::string>()], value);
    }
}

template <BasicJson J, NamedEnum E, class V>
void WriteValue(J& out, const EnumMap<E, V>& values) {
    out = J::object();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const E key = EnumMap<E, V>::KeyAt(i);
        WriteValue(out[std::string(EnumToName(key))], values[key]);
    }
}

template <BasicJson J, class V, class C, class A>
void WriteValue(J& out, const std::map<std::string, V, C, A>& values) {
    out = J::object();
    for (const auto& [key, value] : values) {
        WriteValue(out[key], value);
    }
}

// Capped fields (engine/JsonCap.h).
template <BasicJson J, class T>
void ReadValue(const J& json, const JsonPath& path, JsonCapped<T>& out) {
    if (json.is_string() && json.template get_ref<const std::string&>().size() > out.most) {
        path.Fail("a text of " + std::to_string(json.template get_ref<const std::string&>().size()) +
                  " bytes, more than the " + std::to_string(out.most) + " taken");
    }
    if (json.is_array() && json.size() > out.most) {
        path.Fail("a list of " + std::to_string(json.size()) + " entries, more than the " + std::to_string(out.most) +
                  " taken");
    }
    ReadValue(json, path, *out.field);
}

template <BasicJson J, class T>
void WriteValue(J& out, const JsonCapped<T>& in) {
    WriteValue(out, *in.field);
}

template <BasicJson J>
class JsonFieldWriter {
public:
    explicit JsonFieldWriter(J& object) : object_(object) {}

    template <class T>
    void operator()(std::string_view key, const T& field) const;

private:
    J& object_;
};

namespace detail {

// JsonFields takes the record by non-const reference so that one list serves reading and
// writing; the writer only reads through it.
template <BasicJson J, class T>
void WriteFields(J& out, const T& value) {
    JsonFieldWriter<J> writer(out);
    JsonFields(const_cast<T&>(value), writer);
}

}  // namespace detail

template <BasicJson J, JsonRecord T>
void WriteValue(J& out, const T& value) {
    out = J::object();
    detail::WriteFields(out, value);
}

template <BasicJson J, class T>
    requires PolymorphicJson<std::remove_const_t<T>>
void WriteValue(J& out, const std::shared_ptr<T>& value) {
    using Base = std::remove_const_t<T>;
    if (!value) {
        out = nullptr;
        return;
    }
    bool written = false;
    auto tryKind = [&]<class Kind>(const JsonKind<Kind>& kind) {
        if (typeid(*value) != typeid(Kind)) {
            return false;
        }
        out = J::object();
        out["$type"] = std::string(kind.name);
        detail::WriteFields(out, static_cast<const Kind&>(*value));
        written = true;
        return true;
    };
    std::apply([&](const auto&... kinds) { (tryKind(kinds) || ...); }, JsonKinds<Base>::kinds);
    if (!written) {
        throw JsonError({}, std::string("no JSON type name for the class ") + typeid(*value).name());
    }
}

template <BasicJson J>
template <class T>
void JsonFieldWriter<J>::operator()(std::string_view key, const T& field) const {
    WriteValue(object_[std::string(key)], field);
}

template <BasicJson J = Json, class T>
J ToJson(const T& value) {
    J out;
    WriteValue(out, value);
    return out;
}

}  // namespace engine
