// What a frame costs on its way from a program to the window: drawing a full
// screen image block, converting video memory through the DAC to pixels, and
// handing those to SDL.  Each is printed at the end as a multiple of the
// yardstick, one 64,000-byte clear and copy measured in the same run.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/backends/sdl/scaler.h"
#include "platform/bench/yardstick.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/testing.h"

namespace {

constexpr const char* kYardstick = "Yardstick_ClearAndCopyFrame";

void Yardstick_ClearAndCopyFrame(benchmark::State& state) { pc::bench::YardstickCase(state); }
BENCHMARK(Yardstick_ClearAndCopyFrame);

// An image block the size of the screen, with a pattern in it.
std::vector<uint8_t> FullScreenBlock() {
  std::vector<uint8_t> block(4 + pc::kScreenBytes);
  const uint16_t widthBits = pc::kScreenWidth * 8;
  block[0] = widthBits & 0xFF;
  block[1] = widthBits >> 8;
  block[2] = pc::kScreenHeight & 0xFF;
  block[3] = pc::kScreenHeight >> 8;
  for (int i = 0; i < pc::kScreenBytes; ++i) block[4 + i] = static_cast<uint8_t>(i * 7 + i / 320);
  return block;
}

void FillPattern(pc::Machine& machine) {
  for (size_t i = 0; i < machine.video.pixels.size(); ++i) {
    machine.video.pixels[i] = static_cast<uint8_t>(i * 13 + i / 320);
  }
}

// Virtual time moves 1 ms a full-screen put: give the run room.
constexpr const char* kScript = "limit 100000000\n";

void DrawFullScreenImageBlock(benchmark::State& state) {
  pc::HeadlessScope scope(kScript);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const std::vector<uint8_t> block = FullScreenBlock();
  for (auto _ : state) {
    pc::DrawImageBlock(0, 0, block);
    benchmark::DoNotOptimize(scope.machine().video.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawFullScreenImageBlock);

// The per-pixel service, a whole screen of calls: each call also counts a
// change of the screen for the window's pace, which must stay cheap.
void SetPixelFullScreen(benchmark::State& state) {
  pc::HeadlessScope scope(kScript);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  int colour = 0;
  for (auto _ : state) {
    for (int y = 0; y < pc::kScreenHeight; ++y)
      for (int x = 0; x < pc::kScreenWidth; ++x) pc::SetPixel(x, y, colour);
    ++colour;
    benchmark::DoNotOptimize(scope.machine().video.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SetPixelFullScreen);

void RenderDisplay256Colour(benchmark::State& state) {
  pc::HeadlessScope scope(kScript);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  FillPattern(scope.machine());
  pc::DisplayImage image;
  for (auto _ : state) {
    pc::RenderDisplay(scope.machine(), image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["width"] = image.width;
  state.counters["height"] = image.height;
}
BENCHMARK(RenderDisplay256Colour);

void RenderDisplayText80(benchmark::State& state) {
  pc::HeadlessScope scope(kScript);
  pc::SetTextWidth(80);
  for (int row = 1; row <= 24; ++row) pc::PrintText("The quick brown fox jumps over the lazy dog. 0123456789 !?", true);
  pc::DisplayImage image;
  for (auto _ : state) {
    pc::RenderDisplay(scope.machine(), image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RenderDisplayText80);

// The SDL end of a presentation under the dummy driver, which has only the
// software renderer: upload the converted picture into the streaming texture
// alone, and then with the scaled copy onto a 960 x 720 window and the present.
struct DummyWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool ok = false;
  DummyWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("bench", 0, 0, 960, 720, 0);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer != nullptr) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    ok = texture != nullptr;
  }
  ~DummyWindow() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

void PresentToDummyWindow(benchmark::State& state, bool drawAndPresent) {
  pc::HeadlessScope scope(kScript);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  FillPattern(scope.machine());
  pc::DisplayImage image;
  pc::RenderDisplay(scope.machine(), image);
  DummyWindow dummy(image.width, image.height);
  if (!dummy.ok) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const SDL_Rect target{0, 0, 960, 720};
  for (auto _ : state) {
    SDL_UpdateTexture(dummy.texture, nullptr, image.pixels.data(), image.width * 4);
    if (drawAndPresent) {
      SDL_RenderClear(dummy.renderer);
      SDL_RenderCopy(dummy.renderer, dummy.texture, nullptr, &target);
      SDL_RenderPresent(dummy.renderer);
    }
  }
}
void UploadTexture(benchmark::State& state) { PresentToDummyWindow(state, false); }
void UploadScaleAndPresentSoftware(benchmark::State& state) { PresentToDummyWindow(state, true); }
BENCHMARK(UploadTexture);
BENCHMARK(UploadScaleAndPresentSoftware);

// The window face's own scaling of a converted picture into a 4:3 rectangle,
// as it writes into the window surface where no GPU draws: a full 320 x 200
// picture and the 80-column text screen, sharp and nearest.
void ScalePicture(benchmark::State& state, bool text, pc::ScaleFilter filter) {
  pc::HeadlessScope scope(kScript);
  if (text) {
    pc::SetTextWidth(80);
    for (int row = 1; row <= 24; ++row) pc::PrintText("The quick brown fox jumps over the lazy dog. 0123456789 !?", true);
  } else {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    FillPattern(scope.machine());
  }
  pc::DisplayImage image;
  pc::RenderDisplay(scope.machine(), image);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::vector<uint32_t> window(static_cast<size_t>(width) * static_cast<size_t>(height));
  pc::Scaler scaler;
  for (auto _ : state) {
    scaler.Scale(image, filter, window.data(), width, height, width * 4);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
void ScaleSharp256Colour(benchmark::State& state) { ScalePicture(state, false, pc::ScaleFilter::kSharp); }
void ScaleSharpText80(benchmark::State& state) { ScalePicture(state, true, pc::ScaleFilter::kSharp); }
void ScaleNearest256Colour(benchmark::State& state) { ScalePicture(state, false, pc::ScaleFilter::kNearest); }
BENCHMARK(ScaleSharp256Colour)->Args({960, 720})->Args({1440, 1080});
BENCHMARK(ScaleSharpText80)->Args({960, 720});
BENCHMARK(ScaleNearest256Colour)->Args({960, 720});

// Keeps the mean time per iteration of every case while showing the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& seconds() const { return seconds_; }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& seconds = reporter.seconds();
  const auto yard = seconds.find(kYardstick);
  if (yard == seconds.end() || yard->second <= 0) {
    std::printf("\nno yardstick measured: no ratios\n");
    return 0;
  }
  std::printf("\nyardstick (64,000-byte memset + memcpy): %.3f us\n", yard->second * 1e6);
  for (const auto& [name, time] : seconds) {
    if (name == kYardstick) continue;
    // The conversion of video memory and DAC into pixels is the part the
    // target is set for; the upload is the display library's own copy.
    const bool conversion = name == "RenderDisplay256Colour";
    std::printf("  %-32s %9.3f us  %7.2f yardsticks%s\n", name.c_str(), time * 1e6, time / yard->second,
                conversion ? " (the present conversion; target: at most 10)" : "");
  }
  const auto render = seconds.find("RenderDisplay256Colour");
  const auto upload = seconds.find("UploadTexture");
  if (render != seconds.end() && upload != seconds.end()) {
    std::printf("  %-32s %9.3f us  %7.2f yardsticks\n", "present conversion + upload",
                (render->second + upload->second) * 1e6, (render->second + upload->second) / yard->second);
  }
  return 0;
}
