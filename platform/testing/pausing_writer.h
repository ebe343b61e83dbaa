// Another process that rewrites a file in place while it holds the file's
// lock, with a pause in the middle: it takes the lock (flock, exclusive),
// cuts the file to nothing, writes the first half of the new bytes, says so,
// pauses, writes the rest and exits (which lets the lock go). Readers and
// writers that use the lock must never see the half-written state.
#pragma once
#include <string>
#include <sys/types.h>

namespace testing_support {

class PausingWriter {
 public:
  // The pause ends after pauseMs, or earlier at goOn().
  PausingWriter(const std::string& file, std::string bytes, int pauseMs);
  ~PausingWriter();
  PausingWriter(const PausingWriter&) = delete;
  PausingWriter& operator=(const PausingWriter&) = delete;

  // Returns once the first half is in the file (false when the child failed
  // before that).
  [[nodiscard]] bool waitForHalf();
  void goOn();
  // Waits for the child; true when it wrote everything and exited.
  [[nodiscard]] bool finish();

 private:
  pid_t child_ = -1;
  int halfDone_ = -1;  // read end: one byte once half is written
  int goOn_ = -1;      // write end: closing it ends the pause
};

}  // namespace testing_support
