#pragma once

#include "engine/Json.h"

namespace Tandry {

// Records that come from servers (and the stored records) follow looser rules than our data
// files: a member that is null counts as missing, so the field keeps its default. Removes such
// members, at any depth; documents are nested at most engine::kMaxJsonDepth deep, so the walk
// is bounded.
template <engine::BasicJson J>
void DropNullMembers(J& json) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end();) {
            if (it->is_null()) {
                it = json.erase(it);
            } else {
                DropNullMembers(*it);
                ++it;
            }
        }
    } else if (json.is_array()) {
        for (auto& element : json) {
            DropNullMembers(element);
        }
    }
}

}  // namespace Tandry
