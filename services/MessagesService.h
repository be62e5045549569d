#pragma once

#include <string>
#include <vector>

namespace Tandry::Services::Messages {

// One diagnostic message: a name and its values.
struct MessagePayload {
    std::string name;
    std::vector<std::string> values;

    explicit MessagePayload(std::string payloadName) : name(std::move(payloadName)) {}
};

template <class Visit>
void JsonFields(MessagePayload& payload, Visit& visit) {
    visit("name", payload.name);
    visit("values", payload.values);
}

// The small diagnostic channel to the messages server, apart from analytics. Keeps no state:
// any copy sends the same.
class MessagesService {
public:
    // Posts the payload as {"name": ..., "values": [...]} to Environment::MessagesServerUrl +
    // "/api/message" with Basic authentication. The exchange runs on a worker thread, so the
    // caller never waits; its answer is dropped, and an error (or no server set) goes to the
    // diagnostic log with the payload's name. Nothing is retried or kept.
    void Send(const MessagePayload& payload);
};

}  // namespace Tandry::Services::Messages
