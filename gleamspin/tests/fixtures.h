// Small helpers shared by the spinner's tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "gleamspin/gleamspin.h"
#include "platform/testing.h"

namespace gleamspin::testing {

// A fresh program state with every table built as at start-up (the model is
// read from the teapot.plg beside the executables: tests run in that folder).
inline std::unique_ptr<Gleamspin> SceneReady() {
  auto g = std::make_unique<Gleamspin>();
  BuildTurnTables(*g);
  InitScene(*g);
  return g;
}

// The temporary files' folder, one a process and gone when it ends: the
// builds' tests run side by side, and a file another run rewrites is empty
// for a moment.
class ProcessFolder {
 public:
  ProcessFolder() : path_(std::filesystem::path(::testing::TempDir()) / ("gleamspin_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ProcessFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string TempPath(const std::string& name) {
  static const ProcessFolder folder;
  return (folder.path() / name).string();
}

// Writes `text` to a file of the test's temporary folder; returns its path.
inline std::string WriteFixture(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

inline int Pixel(Gleamspin& g, int x, int y) { return g.Pixels()[320 * y + x]; }

inline int CountLitPixels(Gleamspin& g) {
  int n = 0;
  for (int p = 0; p < 64000; ++p) n += g.Pixels()[p] != 0;
  return n;
}

}  // namespace gleamspin::testing
