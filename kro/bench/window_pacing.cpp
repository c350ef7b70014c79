// kro's frame loop in the window face, in real time, walker standing: held to
// the retrace rate at the emulated PC's pace, free with VGA_SPEED=host (see
// platform/bench/window_rate.h).  Each frame reads port 60h and then empties
// the key buffer: only the first read is held.
#include "kro/kro.h"
#include "platform/bench/window_rate.h"

int main(int argc, char** argv) {
  kro::Kro k;
  return pc::bench::MeasureWindowRate(
      "kro", argc, argv,
      [&] {
        kro::BuildTables(k);
        kro::ReadLevel(k);
        pc::SetScreenMode(pc::ScreenMode::kGraphics256);
        k.turnStep = 3;
        k.walkStep = 3;
        kro::StartWalk(k);
      },
      [&] { kro::RunFrame(k); });
}
