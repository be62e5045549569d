/*
 * Lays out a level as JSON text by hand, because the layout mixes broken and unbroken lines.
 * LevelFileText converts the level to an ordered tree and writes the outer fields, and WriteFlat
 * puts each value, cell or goal on a single line.
 */
#include "records/LevelText.h"

#include "records/LevelJson.h"

namespace Gemwick::Game::Common {

namespace {

// A value on one line, with a space after each comma and colon.
void WriteFlat(const engine::OrderedJson& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key as a JSON string adds the quotes and any escapes it needs.
            out += engine::OrderedJson(key).dump();
            out += ": ";
            WriteFlat(item, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            WriteFlat(value[i], out);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string LevelFileText(const Level& level) {
    // The ordered type keeps fields as JsonFields visits them; a sorting one would put them in
    // alphabetical order.
    const auto json = engine::ToJson<engine::OrderedJson>(level);
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, value] : json.items()) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + engine::OrderedJson(key).dump() + ": ";
        // An empty list goes to WriteFlat and stays "[]" on the field's own line.
        if ((key == "tiles" || key == "goals") && value.is_array() && !value.empty()) {
            out += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i) {
                out += "    ";
                WriteFlat(value[i], out);
                out += i + 1 < value.size() ? ",\n" : "\n";
            }
            out += "  ]";
        } else {
            WriteFlat(value, out);
        }
    }
    out += "\n}\n";
    return out;
}

}  // namespace Gemwick::Game::Common
