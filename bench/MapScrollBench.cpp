// The level map's frame while it scrolls: drags of one section each, twelve towards the higher
// levels and twelve back, each recycling a section, with every frame updated and drawn in a
// window (SDL's dummy video driver unless one is set: software drawing). Reports the median and
// the slowest frame's CPU time (update and draw submission) against the 16.7 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/GameArt.h"
#include "engine/Input.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "engine/sdl/SdlWindow.h"
#include "flow/map/LevelScene.h"
#include "flow/map/MapBuilder.h"
#include "flow/map/NewScrollRect.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace {

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void MapScroll(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int width = 1280;
    const int height = 720;
    for (auto _ : state) {
        engine::World world;
        Tandry::TandryManager::playerData(world) = Tandry::PlayerData::FromJson(R"({"nextLevel": 95, "lives": 5})");
        world.screen() = {width, height};
        const Gemwick::Core::GameArt art;
        engine::sdl::SdlWindow window(world, art, "MapScrollBench", width, height, false);
        auto& map = Gemwick::Game::Scenes::LevelScene::Create(world, {});
        map.scrollRect->inertia = false;
        std::vector<double> frames;
        const auto frame = [&] {
            window.PumpEvents();
            const double before = ThreadCpuMs();
            world.Tick(engine::Time::kHeadlessFrame);
            window.Draw();
            frames.push_back(ThreadCpuMs() - before);
        };
        for (int i = 0; i < 10; ++i) frame();
        const float scale = map.mapCanvas->scaleFactor();
        engine::Input& input = world.input();
        int up = 0;
        int down = 0;
        for (int drag = 0; drag < 24; ++drag) {
            const int before = map.mapBuilder->recycles();
            // Towards the higher levels the finger moves down the screen.
            const float sign = drag < 12 ? -1.0f : 1.0f;
            const engine::Vec2 from{640, 360 - sign * 200};
            input.PushPointerDown(from);
            frame();
            for (int k = 1; k <= 20; ++k) {
                input.PushPointerMove({from.x, from.y + sign * 2100 * scale * static_cast<float>(k) / 20});
                frame();
            }
            input.PushPointerUp({from.x, from.y + sign * 2100 * scale});
            for (int k = 0; k < 16; ++k) frame();
            (drag < 12 ? up : down) += map.mapBuilder->recycles() - before;
        }
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["median_ms"] = frames[frames.size() / 2];
        state.counters["slowest_ms"] = frames.back();
        state.counters["budget_ms"] = 1000.0 / 60.0;
        state.counters["recycles_up"] = up;
        state.counters["recycles_down"] = down;
    }
}

BENCHMARK(MapScroll)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
