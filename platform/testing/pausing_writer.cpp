/*
 * Runs a forked child that rewrites a file under an exclusive flock in two halves, so a test can
 * act while the file is half written. Two pipes link the processes: the child writes one byte on
 * the half pipe after the first half, then waits on the go pipe until the parent closes its end or
 * pauseMs passes. The parent calls waitForHalf, then goOn or lets the pause run out, then finish,
 * which closes both ends and reaps the child. The destructor calls finish, and each step tolerates
 * being repeated.
 */
#include "platform/testing/pausing_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

// pwrite may write less than asked, so this loops until everything is written, retrying on EINTR
// and failing on 0 or an error; explicit offsets put the second half at `half` whatever the file
// position is.
bool writeWhole(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// The child runs only calls that are safe after fork in a process with threads.
[[noreturn]] void rewrite(const std::string& file, const std::string& bytes, int pauseMs, int halfDone, int goOn) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  // Exit codes 2 to 5 mark the step that failed; finish counts only 0 as success.
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::ftruncate(fd, 0) != 0) ::_exit(2);
  const std::size_t half = bytes.size() / 2;
  if (!writeWhole(fd, bytes.data(), half, 0)) ::_exit(3);
  if (::write(halfDone, "h", 1) != 1) ::_exit(4);
  pollfd go {goOn, POLLIN, 0};
  // Ends when the parent's close of the go pipe makes the read end ready, or on timeout; an
  // interrupted poll starts the full pause again.
  while (::poll(&go, 1, pauseMs) < 0 && errno == EINTR) {
  }
  // With 5 bytes, half is 2, so 3 bytes go at offset 2.
  if (!writeWhole(fd, bytes.data() + half, bytes.size() - half, static_cast<off_t>(half))) ::_exit(5);
  ::_exit(0);
}

}  // namespace

PausingWriter::PausingWriter(const std::string& file, std::string bytes, int pauseMs) {
  int half[2], go[2];
  // On failure every member stays -1, so waitForHalf and finish return false.
  if (::pipe2(half, O_CLOEXEC) != 0) return;
  if (::pipe2(go, O_CLOEXEC) != 0) {
    ::close(half[0]);
    ::close(half[1]);
    return;
  }
  child_ = ::fork();
  // The child drops the ends it does not use, so the parent's close is the last writer on go and
  // the child's exit closes the last writer on half.
  if (child_ == 0) {
    ::close(half[0]);
    ::close(go[1]);
    rewrite(file, bytes, pauseMs, half[1], go[0]);
  }
  ::close(half[1]);
  ::close(go[0]);
  halfDone_ = half[0];
  goOn_ = go[1];
}

PausingWriter::~PausingWriter() { (void)finish(); }

bool PausingWriter::waitForHalf() {
  if (halfDone_ < 0) return false;
  char c;
  ssize_t n;
  // Reads 0 at end of file when the child exits before sending its byte, giving false.
  while ((n = ::read(halfDone_, &c, 1)) < 0 && errno == EINTR) {
  }
  return n == 1;
}

void PausingWriter::goOn() {
  if (goOn_ >= 0) ::close(goOn_);
  goOn_ = -1;
}

bool PausingWriter::finish() {
  // The pause is released first; otherwise waitpid could block for up to pauseMs.
  goOn();
  if (halfDone_ >= 0) ::close(halfDone_);
  halfDone_ = -1;
  // Also covers a failed fork (-1) and a second call.
  if (child_ <= 0) return false;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
