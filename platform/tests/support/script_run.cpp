// The scratch folder, the child process and the collection of what it left.
#include "platform/tests/support/script_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace script_run {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The running test's full name, in characters any file system takes.
std::string TestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test == nullptr ? "no_test" : std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  return name;
}

// Unique to the process (parallel test processes), the test, and the run
// within the test (a test that compares two runs keeps both apart).
fs::path NewScratchFolder() {
  static int runs = 0;
  const fs::path folder = fs::temp_directory_path() / ("script_run_" + std::to_string(getpid()) + "_" +
                                                      TestName() + "_" + std::to_string(++runs));
  fs::remove_all(folder);
  fs::create_directories(folder / "captures");
  return folder;
}

// The test's own environment with the two variables of the headless machine
// set for this run only.
std::vector<std::string> ChildEnvironment(const fs::path& script, const fs::path& captures) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view e(*entry);
    if (e.starts_with("VGA_SCRIPT=") || e.starts_with("VGA_CAPTURE_DIR=")) continue;
    env.emplace_back(e);
  }
  env.push_back("VGA_SCRIPT=" + script.string());
  env.push_back("VGA_CAPTURE_DIR=" + captures.string());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Only async-signal-safe calls between fork and exec: everything the child
// needs is prepared before.
[[noreturn]] void ExecChild(const char* workDir, const char* outFile, const char* errFile, char* const argv[],
                            char* const envp[]) {
  // Close-on-exec: the program gets the three streams and no stray copies.
  const int out = open(outFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = errFile == nullptr ? out : open(errFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
      chdir(workDir) != 0)
    _exit(127);
  execve(argv[0], argv, envp);
  _exit(127);
}

// Waits for the child until the deadline, then kills it.
int WaitFor(pid_t pid, std::chrono::seconds timeout, bool& timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int raw = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      const std::string reason = std::strerror(errno);
      kill(pid, SIGKILL);  // no program outlives the test that started it
      throw std::runtime_error("waitpid: " + reason);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !timedOut && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

std::string Run::Text(const std::string& file) const {
  const auto found = files.find(file);
  return found == files.end() ? std::string() : found->second;
}

std::vector<uint8_t> Run::Bytes(const std::string& file) const {
  const std::string text = Text(file);
  return {text.begin(), text.end()};
}

Run RunScript(const fs::path& executable, std::string_view script, const Options& options) {
  const fs::path folder = NewScratchFolder();
  const fs::path scriptFile = folder / "script.txt", captures = folder / "captures";
  const fs::path outFile = folder / "out.txt", errFile = folder / "err.txt";
  WriteFile(scriptFile, script);
  const fs::path exe = fs::absolute(executable);
  const fs::path workDir = options.emptyWorkDir ? folder / "work" : exe.parent_path();
  fs::create_directories(workDir);

  std::vector<std::string> args{exe.string()};
  std::vector<std::string> env = ChildEnvironment(scriptFile, captures);
  const std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  const std::string work = workDir.string(), outPath = outFile.string(), errPath = errFile.string();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0)
    ExecChild(work.c_str(), outPath.c_str(), options.errIntoOut ? nullptr : errPath.c_str(), argv.data(),
              envp.data());

  Run run;
  run.status = WaitFor(pid, options.timeout, run.timedOut);
  if (run.timedOut)
    ADD_FAILURE() << executable << " still ran after " << options.timeout.count() << " s on the script:\n"
                  << script;
  run.out = ReadFile(outFile);
  if (!options.errIntoOut) run.err = ReadFile(errFile);
  for (const fs::directory_entry& entry : fs::directory_iterator(captures))
    if (entry.is_regular_file()) run.files[entry.path().filename().string()] = ReadFile(entry.path());
  fs::remove_all(folder);
  return run;
}

}  // namespace script_run
