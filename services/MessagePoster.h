#pragma once

#include <string>

#include "engine/Component.h"

namespace Tandry::Utils::Http {

// Posts JSON texts (the player's feedback) to Environment::kibana_Path from a routine that looks
// once a frame whether the exchange has ended. The outcome is one engine log line: "Error While
// Sending: " and the error when no answer came, else "Received: " and the answer's text.
class MessagePoster : public engine::Component {
public:
    void PostRequest(std::string json);

private:
    engine::Routine PostRequestRoutine(std::string json);
};

}  // namespace Tandry::Utils::Http
