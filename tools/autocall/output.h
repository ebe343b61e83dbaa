// Where autocall's lines go: one line at a time, flushed at once, so that a
// program reading autocall through a pipe sees each line as it happens
// (events inside a call before the call's result).
#pragma once
#include <cstdio>
#include <string>

namespace autocall {

class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void line(const std::string& text);

 private:
  std::FILE* stream_;
};

}  // namespace autocall
