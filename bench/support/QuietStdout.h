// Discards the process's standard output while it lives: the recogniser's progress lines would
// drown a benchmark's table.
#pragma once

#include <unistd.h>

#include <cstdio>

class QuietStdout {
 public:
  QuietStdout() : saved_(dup(1)), devnull_(std::fopen("/dev/null", "w")) {
    std::fflush(stdout);
    if (devnull_ != nullptr) dup2(fileno(devnull_), 1);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    if (devnull_ != nullptr) std::fclose(devnull_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_;
  std::FILE* devnull_;
};
