// Runs a real executable on a headless script, the way every end-to-end test
// does: in a scratch folder no other test or process shares, with a time-out,
// handing back the exit status, both output streams and the captures by name.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace script_run {

struct Options {
  // The program runs in the executable's own folder, where the build puts the
  // data files; this runs it in an empty folder of the run's own instead.
  bool emptyWorkDir = false;
  // Standard error into `out` as well, interleaved as a terminal shows both.
  bool errIntoOut = false;
  // A run still going after this is killed and fails the test.
  std::chrono::seconds timeout{300};
};

struct Run {
  int status = -1;  // the exit status; -1 when a signal or the time-out ended the run
  bool timedOut = false;
  std::string out;
  std::string err;  // empty when `errIntoOut` was set
  // Every file the program wrote into its capture folder, by file name.
  std::map<std::string, std::string> files;

  bool HasIdx(const std::string& name) const { return Has(name + ".idx"); }
  bool HasTxt(const std::string& name) const { return Has(name + ".txt"); }
  bool HasPng(const std::string& name) const { return Has(name + ".png"); }
  // The bytes of a capture; empty when the run wrote none of that name.
  std::vector<uint8_t> Idx(const std::string& name) const { return Bytes(name + ".idx"); }
  std::vector<uint8_t> Png(const std::string& name) const { return Bytes(name + ".png"); }
  std::string Txt(const std::string& name) const { return Text(name + ".txt"); }

 private:
  bool Has(const std::string& file) const { return files.count(file) != 0; }
  std::string Text(const std::string& file) const;
  std::vector<uint8_t> Bytes(const std::string& file) const;
};

// Runs `executable` with VGA_SCRIPT naming a file that holds `script` and
// VGA_CAPTURE_DIR a fresh folder, then removes everything it made.
Run RunScript(const std::filesystem::path& executable, std::string_view script, const Options& options = {});

}  // namespace script_run
