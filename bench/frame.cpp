// Showing one frame: the 640x350 attributes turned through the 16 palette registers into the
// ARGB8888 pixels of the window's texture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "display/backend.h"
#include "platform/window.h"
#include "replay_run.h"

namespace bombdrop {
namespace {

Surface MenuPicture() {
  return RunReplay("space space snap:menu").snapshots.at("menu");
}

void BM_ConvertFrame(benchmark::State& state) {
  const Surface surface = MenuPicture();
  std::vector<std::uint32_t> texture(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    ConvertPicture(surface, texture.data(), kScreenWidth * 4);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMicrosecond);

// The same into a streaming texture of SDL's software renderer, locked and unlocked around it as
// the window does (on SDL's dummy video driver: no display needed).
void BM_UploadFrame(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("frame", 0, 0, 640, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight)
               : nullptr;
  if (!texture) {
    state.SkipWithError(SDL_GetError());
  } else {
    const Surface surface = MenuPicture();
    for (auto _ : state) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        state.SkipWithError(SDL_GetError());
        break;
      }
      ConvertPicture(surface, pixels, pitch);
      SDL_UnlockTexture(texture);
    }
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_UploadFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bombdrop
