#include "services/MessagesService.h"

#include <fmt/core.h>

#include "engine/Json.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"
#include "services/Logger.h"

namespace Tandry::Services::Messages {

using Utils::Logger;

void MessagesService::Send(const MessagePayload& payload) {
    if (Environment::MessagesServerUrl.empty()) {
        Logger::LogWarnFormat("MessagesService.Send {0}: no messages server is set; dropped.", payload.name);
        return;
    }
    Utils::Http::RequestParams params;
    params.url = fmt::format("{0}/api/message", Environment::MessagesServerUrl);
    params.method = Utils::Http::HttpRequestMethod::POST;
    params.json = true;
    params.basicAuthToken = Environment::MessagesServerBasicAuthToken;
    params.body = engine::DumpJson(engine::ToJson<engine::OrderedJson>(payload));
    Utils::Http::HttpRequestProvider::CreateAsync(std::move(params))
        .ContinueWith([name = payload.name](const TaskResult<std::string>& result) {
            if (!result.ok()) {
                Logger::LogErrorFormat("MessagesService.Send {0} failed: {1}", name, result.error);
            }
        });
}

}  // namespace Tandry::Services::Messages
