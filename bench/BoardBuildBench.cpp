// The board build of a 9 x 9 level: every tile, background and layer from the pools, positions,
// the camera. Measures ResetLevelData on a warm board, as a restart does it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/BoardFixture.h"

namespace {

using namespace Gemwick::Testing;

void BM_BuildAllRandom9x9(benchmark::State& state) {
    BoardWorld w(LevelFromRows(std::vector<std::string>(9, std::string(9, '*')),
                               R"("availableColors": ["Blue", "Green", "Orange", "Purple", "Red"])"));
    for (auto _ : state) {
        w.board().ResetLevelData();
        benchmark::DoNotOptimize(w.board().grid().tiles().data());
    }
    state.SetItemsProcessed(state.iterations() * 81);
}
BENCHMARK(BM_BuildAllRandom9x9);

void BM_BuildShippedLevel(benchmark::State& state) {
    // The shipped level files, read from the resource folder each time as the game does.
    engine::testing::TestWorld probe;
    const auto text = probe.world().resources().LoadText("Levels/" + std::to_string(state.range(0)));
    if (!text) {
        state.SkipWithError("no such shipped level");
        return;
    }
    BoardWorld w(*text, false, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.board().ResetLevelData();
        benchmark::DoNotOptimize(w.board().grid().tiles().data());
    }
}
BENCHMARK(BM_BuildShippedLevel)->Arg(1)->Arg(3)->Arg(8);

}  // namespace
