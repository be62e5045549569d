/*
 * Checks how records and enums travel between C++ values and JSON text, and which errors bad text
 * raises. Crate is the sample record: JsonFields hands its fields by name to a visitor, and the
 * EnumNames specialisations supply the spellings that enums have in the text. ToJson and FromJson
 * are tested through that record, while the later tests give ParseJson and JsonArrayElements raw
 * text to probe syntax, number range, nesting depth and repeated keys. Each test builds its own
 * values, so none needs another to have run first.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

namespace demo {

enum class Fruit { Apple = 0, Pear = 1, Plum = 2 };

// Values that are not 0 … N-1 still have names, but cannot key an EnumMap.
enum class Sparse { Low = 1, High = 10 };

// Holds one field for each kind of value to convert. The narrow types matter: shelf and weight
// give the range checks limits that an int or a double would not have.
struct Crate {
    std::string label;
    std::uint8_t shelf = 0;
    float weight = 0.0f;
    std::optional<int> note;
    std::map<std::string, int> counts;
    std::map<Fruit, int> fruit;
    std::vector<Fruit> order;
};

// The order of the calls is the order of the keys in ordered output, so moving one changes the
// string expected below. Crate is taken by mutable reference because reading writes into the same
// fields.
template <class Visit>
void JsonFields(Crate& crate, Visit& visit) {
    visit("label", crate.label);
    visit("shelf", crate.shelf);
    visit("weight", crate.weight);
    visit("note", crate.note);
    visit("counts", crate.counts);
    visit("fruit", crate.fruit);
    visit("order", crate.order);
}

}  // namespace demo

template <>
struct engine::EnumNames<demo::Fruit> {
    // Shows up in error messages, as in: unknown Fruit "Fig".
    static constexpr std::string_view typeName = "Fruit";
    // A new enumerator needs an entry here and a larger array size. Without an entry its name is
    // empty, and writing the value throws.
    static constexpr std::array<std::pair<demo::Fruit, std::string_view>, 3> names{{
        {demo::Fruit::Apple, "Apple"},
        {demo::Fruit::Pear, "Pear"},
        {demo::Fruit::Plum, "Plum"},
    }};
};

template <>
struct engine::EnumNames<demo::Sparse> {
    static constexpr std::string_view typeName = "Sparse";
    static constexpr std::array<std::pair<demo::Sparse, std::string_view>, 2> names{{
        {demo::Sparse::Low, "Low"},
        {demo::Sparse::High, "High"},
    }};
};

namespace {

using demo::Crate;
using demo::Fruit;

TEST(EnumNames, MapBothWays) {
    EXPECT_EQ(engine::EnumToName(Fruit::Pear), "Pear");
    EXPECT_EQ(engine::EnumFromName<Fruit>("Plum"), Fruit::Plum);
    EXPECT_EQ(engine::EnumFromName<Fruit>("plum"), std::nullopt) << "names are spelled exactly";
    // A value with no entry yields an empty name instead of an error; it is ToJson that refuses
    // such a value.
    EXPECT_EQ(engine::EnumToName(static_cast<Fruit>(7)), "");
    EXPECT_EQ(engine::EnumToName(demo::Sparse::High), "High");
    // 0 would be a valid position in the table of two, but the lookup goes by the enumerator's
    // value, and Sparse has only 1 and 10.
    EXPECT_EQ(engine::EnumToName(static_cast<demo::Sparse>(0)), "");
    // Checked while compiling, so a wrong answer stops the build instead of failing a test.
    static_assert(engine::EnumIsDense<Fruit>());
    static_assert(!engine::EnumIsDense<demo::Sparse>());
}

TEST(EnumMap, HoldsEveryKeyFromTheStart) {
    engine::EnumMap<Fruit, int> counts;
    ++counts[Fruit::Plum];
    EXPECT_EQ(counts[Fruit::Apple], 0);
    EXPECT_EQ(counts[Fruit::Plum], 1);
    // Only Plum was counted up, yet the size is 3: the size follows the enum, not the keys used.
    EXPECT_EQ(counts.size(), 3u);
    counts.Fill(4);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(counts, (engine::EnumMap<Fruit, int>(4)));
}

TEST(Json, WritesRecordsInDeclarationOrderAndReadsThemBack) {
    Crate crate;
    crate.label = "north";
    crate.shelf = 3;
    // Widened to a double this is about 0.9900000095, so the expected 0.99 shows that a float is
    // written with a float's digits.
    crate.weight = 0.99f;
    // Given out of order on purpose. A std::map sorts its keys, so "a" comes before "b", and Apple
    // (0) before Plum (2); the vector in order keeps its sequence.
    crate.counts = {{"b", 2}, {"a", 1}};
    crate.fruit = {{Fruit::Plum, 5}, {Fruit::Apple, 1}};
    crate.order = {Fruit::Pear, Fruit::Apple};

    const auto json = engine::ToJson<engine::OrderedJson>(crate);
    EXPECT_EQ(json.dump(),
              R"({"label":"north","shelf":3,"weight":0.99,"note":null,"counts":{"a":1,"b":2},)"
              R"("fruit":{"Apple":1,"Plum":5},"order":["Pear","Apple"]})");

    Crate back;
    // Set beforehand so that the null in the text has something to clear; an empty optional would
    // pass even if null were skipped.
    back.note = 8;
    engine::FromJson(engine::ParseJson(json.dump()), back);
    EXPECT_EQ(back.label, "north");
    EXPECT_EQ(back.shelf, 3);
    EXPECT_EQ(back.weight, 0.99f);
    EXPECT_EQ(back.note, std::nullopt) << "null clears an optional";
    EXPECT_EQ(back.counts, crate.counts);
    EXPECT_EQ(back.fruit, crate.fruit);
    EXPECT_EQ(back.order, crate.order);
}

TEST(Json, MapKeysMergeIntoTheEntriesThere) {
    Crate crate;
    crate.fruit = {{Fruit::Apple, 1}, {Fruit::Pear, 2}};
    crate.order = {Fruit::Plum};
    // Pear goes from 2 to 9 while Apple, absent from the text, keeps its 1. Fields the text leaves
    // out, such as label, raise no error.
    engine::FromJson(engine::ParseJson(R"({"fruit": {"Pear": 9}, "order": []})"), crate);
    EXPECT_EQ(crate.fruit, (std::map<Fruit, int>{{Fruit::Apple, 1}, {Fruit::Pear, 9}}));
    EXPECT_TRUE(crate.order.empty()) << "a list is replaced whole";
}

TEST(Json, ReadsFromOrderedDocumentsToo) {
    Crate crate;
    engine::FromJson(engine::ParseJson<engine::OrderedJson>(R"({"order": ["Plum"], "label": "x"})"), crate);
    EXPECT_EQ(crate.label, "x");
    EXPECT_EQ(crate.order, std::vector{Fruit::Plum});
}

TEST(Json, ErrorsNameThePathAndTheValue) {
    // Each pair is a document and the whole message expected for it. Paths join object keys with
    // dots and put list positions in brackets, counted from 0; an error at the root has no path.
    // The third case also shows that 2.0 is accepted for the integer shelf, since the complaint is
    // about note.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"shelf": 256})", "shelf: expected a number from 0 to 255, found 256"},
        {R"({"shelf": -1})", "shelf: expected a number from 0 to 255, found -1"},
        {R"({"shelf": 2.0, "note": 1e30})", "note: expected a number from -2147483648 to 2147483647, found 1e+30"},
        {R"({"label": 5})", "label: expected a string, found 5"},
        {R"({"label": null})", "label: expected a string, found null"},
        {R"({"order": ["Apple", "Fig"]})", R"(order[1]: unknown Fruit "Fig")"},
        {R"({"fruit": {"Fig": 1}})", R"(fruit.Fig: unknown Fruit "Fig")"},
        {R"({"counts": {"a": [1]}})", "counts.a: expected a number, found an array"},
        {R"({"shelf": "a very long label that goes on and on and on and on"})",
         R"(shelf: expected a number, found "a very long label that goes on and on and on an...)"},
        {R"(12)", "expected an object, found 12"},
        // A float field takes only what a float holds: 1e39 would become infinity and be
        // written back as null.
        {R"({"weight": 1e39})", "weight: expected a number from -3.40282e+38 to 3.40282e+38, found 1e+39"},
        {R"({"weight": -1e39})", "weight: expected a number from -3.40282e+38 to 3.40282e+38, found -1e+39"},
    };
    for (const auto& [text, message] : cases) {
        Crate crate;
        try {
            engine::FromJson(engine::ParseJson(text), crate);
            // Reached only when nothing was thrown, so a document that is wrongly accepted cannot
            // pass unnoticed.
            ADD_FAILURE() << "read without an error: " << text;
        } catch (const engine::JsonError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(Json, ArrayElementsAreSplitAtTheCommasOfTheArrayItself) {
    using Elements = std::optional<std::vector<std::string_view>>;
    // An empty array is a present but empty list, which differs from the nullopt given for text
    // that is not one array.
    EXPECT_EQ(engine::JsonArrayElements("[]"), Elements(std::vector<std::string_view>{}));
    // Elements are slices of the raw text: the space before the object stays, and commas or
    // brackets inside the nested array and the string, even after an escaped quote, split nothing.
    EXPECT_EQ(engine::JsonArrayElements(R"( [1, {"a":[2,3]},"x,]\"}"] )"),
              Elements({"1", R"( {"a":[2,3]})", R"("x,]\"}")"}));
    // Covers a bracket too many, one never closed, text after the end, another kind of value, and
    // nothing at all.
    for (const char* notOneArray : {"[1]]", "[1", "[1],[2]", "{}", "", "1"}) {
        EXPECT_EQ(engine::JsonArrayElements(notOneArray), std::nullopt) << notOneArray;
    }
}

TEST(Json, SyntaxErrorsAreJsonErrors) {
    EXPECT_THROW(engine::ParseJson("{\"a\": }"), engine::JsonError);
    EXPECT_THROW(engine::ParseJson(""), engine::JsonError);
}

TEST(Json, NumbersBeyondADoubleAreJsonErrors) {
    // The parser reports these with an exception of its own, not a syntax error.
    for (const char* text : {R"({"weight": 1e400})", R"([-1e999])"}) {
        // 1e400 is past the largest double, about 1.8e308, so parsing itself fails. The 1e39 above
        // does fit a double and is refused only when it meets a float field.
        EXPECT_THROW(engine::ParseJson(text), engine::JsonError) << text;
        EXPECT_THROW(engine::ParseJson<engine::OrderedJson>(text), engine::JsonError) << text;
    }
}

TEST(Json, NestingIsCappedAtTheDoor) {
    // For depth 2 and square brackets this gives [[]], so depth is the number of levels.
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    // The limit itself is still allowed; the loop below begins one level past it.
    EXPECT_NO_THROW(engine::ParseJson(nested(engine::kMaxJsonDepth, '[', ']')));
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(engine::ParseJson("[\"" + std::string(100000, '[') + "\\\"{\"]"));
    for (const std::size_t depth : {engine::kMaxJsonDepth + 1, std::size_t{60000}}) {
        try {
            engine::ParseJson(nested(depth, '[', ']'));
            ADD_FAILURE() << "parsed " << depth << " levels";
        } catch (const engine::JsonError& error) {
            // The number is spelled out here, so changing kMaxJsonDepth means changing this text
            // too.
            EXPECT_EQ(error.detail(), "nested deeper than 256 levels");
        }
    }
    // Builds 60000 objects inside each other around a single 1. The text is well formed, so depth
    // alone is the reason to refuse it.
    std::string objects;
    for (int i = 0; i < 60000; ++i) {
        objects += R"({"a":)";
    }
    objects += "1" + std::string(60000, '}');
    EXPECT_THROW(engine::ParseJson<engine::OrderedJson>(objects), engine::JsonError);
}

TEST(Json, AKeyGivenTwiceInOneObjectIsRefused) {
    // The repeats sit at the top level, in a nested object with another key between them, and in
    // an object inside a list, so comparing neighbouring keys would not be enough.
    for (const char* text : {R"({"isTestUser": false, "isTestUser": true})",
                             R"({"geo": {"city": "Berlin", "lat": 1, "city": "Paris"}})",
                             R"([{"a": 1}, {"b": 2, "b": 3}])"}) {
        EXPECT_THROW(engine::ParseJson(text), engine::JsonError) << text;
        EXPECT_THROW(engine::ParseJson<engine::OrderedJson>(text), engine::JsonError) << text;
    }
    try {
        engine::ParseJson(R"({"a": {"x": 1}, "isTestUser": 0, "isTestUser": 1})");
        ADD_FAILURE() << "a duplicate key was taken";
    } catch (const engine::JsonError& error) {
        EXPECT_EQ(error.detail(), R"(the key "isTestUser" is given twice in one object)");
    }
    // The same key in different objects, or inside and outside a nested one, is no duplicate.
    EXPECT_NO_THROW(engine::ParseJson(R"({"a": {"a": {"a": 1}, "b": 1}, "b": [{"a": 1}, {"a": 2}], "c": {}})"));
}

TEST(Json, WritingAValueWithoutANameFails) {
    // Throws where EnumToName would return an empty name, so no blank string ends up in the
    // output.
    EXPECT_THROW(engine::ToJson(std::vector{static_cast<Fruit>(9)}), engine::JsonError);
}

}  // namespace
