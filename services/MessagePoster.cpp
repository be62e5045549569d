#include "services/MessagePoster.h"

#include "engine/Log.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"

namespace Tandry::Utils::Http {

void MessagePoster::PostRequest(std::string json) { StartRoutine(PostRequestRoutine(std::move(json))); }

engine::Routine MessagePoster::PostRequestRoutine(std::string json) {
    if (Environment::kibana_Path.empty()) {
        engine::log::Info("Error While Sending: no messages server is set");
        co_return;
    }
    RequestParams params;
    params.url = Environment::kibana_Path;
    params.method = HttpRequestMethod::POST;
    params.body = std::move(json);
    params.json = true;
    params.basicAuthToken = Environment::MessagesServerBasicAuthToken;
    const TaskResult<engine::http::Response> result =
        co_await HttpRequestProvider::SendAsync(HttpRequestProvider::CreateWebRequestAsync(params));
    const engine::http::Response& response = result.value;
    if (!response.answered()) {
        engine::log::Info("Error While Sending: " + response.error);
        co_return;
    }
    std::string text;
    try {
        text = HttpRequestProvider::ReadStream(response);
    } catch (const HttpRequestError& error) {
        engine::log::Info(std::string("Error While Sending: ") + error.what());
        co_return;
    }
    engine::log::Info("Received: " + text);
}

}  // namespace Tandry::Utils::Http
