#include "services/ProxyService.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/DeviceUtility.h"
#include "services/Environment.h"
#include "services/HttpRequestProvider.h"
#include "services/Logger.h"
#include "services/WireJson.h"

namespace Tandry::Services::Proxy {

using Utils::Logger;

ServerGameData ServerGameData::FromJSONString(std::string_view text) {
    try {
        engine::Json json = engine::ParseJson(text);
        DropNullMembers(json);
        ServerGameData data;
        engine::FromJson(json, data);
        return data;
    } catch (const engine::JsonError& error) {
        engine::log::Warning(std::string("ServerGameData.FromJSONString The answer is malformed and is not used: ") +
                             error.what());
        return ServerGameData{};
    }
}

std::string ServerGameData::ToJSONString() const { return engine::DumpJson(engine::ToJson<engine::OrderedJson>(*this)); }

AdServerParams AdServerParams::Create(std::string deviceIfa) {
    AdServerParams params;
    params.qorCache = !Environment::IsDevelopmentEnv;
    params.deviceIfa = std::move(deviceIfa);
    params.osName = Utils::DeviceUtility::GetOSName();
    params.osVersion = Utils::DeviceUtility::GetOSVersion();
    params.devicePlatform = Utils::DeviceUtility::IsTablet() ? "tablet" : "mobile";
    // Without a platform the model stays empty and the screen is sent as 0 by 0.
    if (const engine::Platform* platform = engine::Platform::current()) {
        params.deviceModel = platform->deviceModel();
        params.screenWidth = platform->screenWidth();
        params.screenHeight = platform->screenHeight();
    }
    return params;
}

std::string AdServerParams::ToJSONString() const { return engine::DumpJson(engine::ToJson<engine::OrderedJson>(*this)); }

Task<ServerGameData> ProxyService::GetDataAsync(std::string deviceIfa) {
    if (Environment::ProxyServerUrl.empty()) {
        Logger::Log("ProxyService.GetDataAsync No proxy server is set; staying offline.");
        return Task<ServerGameData>::FromResult({ServerGameData{}, "no proxy server is set"});
    }
    Utils::Http::RequestParams params;
    params.url = Environment::ProxyServerUrl;
    params.method = Utils::Http::HttpRequestMethod::POST;
    params.json = true;
    params.body = AdServerParams::Create(std::move(deviceIfa)).ToJSONString();
    // Logged here because params is moved into the request below.
    Logger::LogFormat("ProxyService.GetDataAsync POST {0}", Utils::Http::HttpRequestProvider::UrlForLog(params.url));

    auto [task, completion] = Task<ServerGameData>::Create();
    Utils::Http::HttpRequestProvider::CreateAsync(std::move(params))
        .ContinueWith([completion = completion](const TaskResult<std::string>& answer) {
            if (!answer.ok()) {
                Logger::LogWarnFormat("ProxyService.GetDataAsync Failed: {0}", answer.error);
                completion.Fail(answer.error);
                return;
            }
            // The callable refers to the answer, which belongs to this callback, so it has to run
            // before the callback returns.
            completion.CompleteWith([&answer] { return ServerGameData::FromJSONString(answer.value); });
        });
    return task;
}

}  // namespace Tandry::Services::Proxy
