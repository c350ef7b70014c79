// Runs a test's body as a user without the right to read other users'
// files, so that a file's read permission counts even when the tests run as
// root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace pc::testing {

// What `body` gives in a child process: root there takes the rights of
// "nobody" first, as root reads every file whatever its mode.  Empty when
// root may not change its user here.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return "";
  }
  if (child == 0) {
    ::close(out[0]);
    const bool dropped = ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 &&
                                               ::setuid(65534) == 0);
    const std::string result = dropped ? body() : "";
    if (::write(out[1], result.data(), result.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string result;
  char buf[256];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  return result;
}

}  // namespace pc::testing
