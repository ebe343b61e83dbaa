// One autocall run: the object created by ProgID or {CLSID}, its event sink,
// its in-place host and the modal grabber, and the interpreter of command
// lines:
//   get NAME [ARG...]        put NAME [ARG...] VALUE     call NAME [ARG...]
//   pump MS                  shot FILE                   verb NAME
//   next-modal FILE          # comment (and blank lines: ignored)
// The message loop runs only inside `pump` and inside modal loops the
// object starts, so the output of a script is the same on every run.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "tools/autocall/command_line.h"
#include "tools/autocall/event_connection.h"
#include "tools/autocall/failure.h"
#include "tools/autocall/member_caller.h"
#include "tools/autocall/modal_grabber.h"
#include "tools/autocall/output.h"
#include "tools/autocall/window_host.h"

namespace autocall {

class Session {
 public:
  explicit Session(Output& output);
  // Releases the object as close() does.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Creates the object and connects its events; with `window`, activates it
  // in place. A failure to create the object (or one without IDispatch) is
  // returned; later failures print as `error` lines and the session goes on.
  [[nodiscard]] std::optional<Failure> open(std::string_view progIdOrClsid, bool window);

  // Runs one command line.
  void execute(std::string_view line);

  // Disconnects the sink, deactivates the object and releases it.
  void close();

 private:
  void report(const std::optional<Failure>& failure);
  void pump(const std::vector<Word>& words);

  Output& output_;
  com::ComPtr<IUnknown> object_;
  com::ComPtr<ITypeInfo> typeInfo_;  // keeps the descriptions' owner referenced
  std::unique_ptr<MemberCaller> caller_;
  EventConnection events_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<ModalGrabber> grabber_;
};

}  // namespace autocall
