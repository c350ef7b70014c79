// A folder of one test in one process, for the files a test writes.
//
// Tests run as parallel processes, many of them in the bin folder, which every
// other test executable and the end-to-end runs share.  A file written there by
// name is rewritten under another process's feet: opened for writing it is
// empty until its bytes follow, and a reader in that moment finds a file that
// is too short ("Bad file mode") or a picture cut short.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace script_run {

class ScratchFolder {
 public:
  ScratchFolder() : path_(std::filesystem::temp_directory_path() / UniqueName()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    if (!home_.empty()) std::filesystem::current_path(home_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path() const { return path_.string(); }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  // For routines that open their files by name in the current folder: this
  // one is current until the scratch folder goes, even when a check fails.
  void Enter() {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }

 private:
  static std::string UniqueName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("scratch_") + test->test_suite_name() + "_" + test->name() + "_" +
                       std::to_string(::getpid());
    for (char& c : name)
      if (c == '/') c = '_';  // a parameterised test's "Case/0"
    return name;
  }

  std::filesystem::path path_, home_;
};

}  // namespace script_run
