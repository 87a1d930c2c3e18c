// Sends the process's standard output elsewhere while it lives. The speech engines print their
// progress lines to standard output; a tool whose own output goes there, or a benchmark's table,
// moves them aside around an engine call.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class StdoutRedirect {
 public:
  // To /dev/null.
  StdoutRedirect() : StdoutRedirect(-1) {}
  // To `target`, an open descriptor (STDERR_FILENO for a tool that prints a result); -1 for
  // /dev/null.
  explicit StdoutRedirect(int target) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int to = target >= 0 ? target : open("/dev/null", O_WRONLY);
    if (to >= 0) dup2(to, STDOUT_FILENO);
    if (target < 0 && to >= 0) close(to);
  }
  ~StdoutRedirect() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  StdoutRedirect(const StdoutRedirect&) = delete;
  StdoutRedirect& operator=(const StdoutRedirect&) = delete;

 private:
  int saved_;
};
