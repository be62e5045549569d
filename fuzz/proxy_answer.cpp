// The proxy server's answer: any text gives a record (the empty one when it does not fit), and
// what the answer puts into GameData writes a text that reads back the same.

#include "fuzz/FuzzInput.h"
#include "services/ServerGameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    const auto answer = Tandry::Services::Proxy::ServerGameData::FromJSONString(Gemwick::Fuzz::Text(data, size));
    const std::string text = answer.ToJSONString();
    const auto back = Tandry::Services::Proxy::ServerGameData::FromJSONString(text);
    Gemwick::Fuzz::Require(back.ToJSONString() == text, "an answer reads back as it is written");
    return 0;
}
