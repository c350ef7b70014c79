// libFuzzer targets for the file readers motefall carries.  One source, three
// targets: build with -DFUZZ_GIF, -DFUZZ_MESH or -DFUZZ_PLG.
//
// The readers open their file by name in the current directory, so each
// input is written to a file in a private temporary folder and read from
// there on a fresh headless machine.  An error stop or the readers' own end
// of the program is a legal outcome; a crash, a hang or a sanitizer report
// is not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "motefall/motefall.h"
#include "platform/testing.h"

namespace {

const char* const kInputName = "fuzz_input";
char folder[] = "/tmp/motefall_fuzz_XXXXXX";

void RemoveFolder() {
  std::remove(kInputName);
  if (chdir("/") == 0) rmdir(folder);
}

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(kInputName, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror("motefall fuzz: temporary folder");
    std::abort();
  }
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) std::abort();
  pc::HeadlessScope scope;
  auto state = std::make_unique<motefall::Motefall>();
  try {
#if defined(FUZZ_GIF)
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    const int16_t result = motefall::LoadGifToScreen(kInputName);
    if (result != 0 && result != 1) std::abort();
#elif defined(FUZZ_MESH)
    const int16_t scale = 10;
    motefall::LoadTexturedMesh(*state, kInputName, scale);
#elif defined(FUZZ_PLG)
    motefall::LoadPlgModel(*state, kInputName);
#else
#error "choose a target: FUZZ_GIF, FUZZ_MESH or FUZZ_PLG"
#endif
  } catch (const pc::ErrorStopSignal&) {
  } catch (const pc::ProgramEndSignal&) {
  }
  return 0;
}
