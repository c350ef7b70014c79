// gleamspin's frame loop in the window face, in real time: held to the
// retrace rate at the emulated PC's pace, free with VGA_SPEED=host (see
// platform/bench/window_rate.h).  Runs in the folder that holds teapot.plg.
#include <memory>

#include "gleamspin/gleamspin.h"
#include "platform/bench/window_rate.h"

int main(int argc, char** argv) {
  auto g = std::make_unique<gleamspin::Gleamspin>();
  return pc::bench::MeasureWindowRate(
      "gleamspin", argc, argv, [&] { gleamspin::SetUpProgram(*g); }, [&] { gleamspin::RunFrame(*g); });
}
