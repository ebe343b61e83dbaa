/*
 * Runs one autocall session. open() creates the object and reads its interface description and
 * type library when the object offers them. It then builds the member caller, the modal grabber,
 * the event connection and the window host. execute() splits each line into words and hands it to
 * the caller, the grabber, the host or the message loop. Each failure after creation prints as an
 * `error` line and the session goes on; open() calls close() first, so a session holds at most one
 * object.
 */
#include "tools/autocall/session.h"

#include <charconv>
#include <chrono>

#include "platform/com/error_info.h"
#include "platform/com/object_creation.h"
#include "platform/com/type_info.h"
#include "platform/ui/application.h"

namespace autocall {
namespace {

// A whole number of pixels, digits only.
bool parseSize(const std::string& text, long& value) {
  // Six digits at most, so 999999 is the largest size and the value cannot overflow a long.
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The longest pump: a day.
constexpr long long kLongestPumpMs = 24LL * 60 * 60 * 1000;

Failure usageFailure(const std::string& text) { return {E_INVALIDARG, text}; }

}  // namespace

Session::Session(Output& output) : output_(output) {}

Session::~Session() { close(); }

std::optional<Failure> Session::open(std::string_view progIdOrClsid, bool window) {
  // A second open first releases the previous object and everything built around it.
  close();
  // The error information is cleared before creation so that a failure reports only what this
  // creation left.
  com::clearErrorInfo();
  com::ComPtr<IUnknown> object;
  const HRESULT hr = com::createObject(progIdOrClsid, object);
  // A success that yields no object is reported as E_FAIL.
  if (FAILED(hr) || !object) return failureFromErrorInfo(FAILED(hr) ? hr : E_FAIL);
  auto dispatch = object.query<IDispatch>();
  if (!dispatch) return Failure{E_NOINTERFACE, "the object offers no IDispatch"};

  const com::InterfaceDescription* iface = nullptr;
  const com::TypeLibrary* library = nullptr;
  com::ComPtr<ITypeInfo> info;
  UINT count = 0;
  // Type information is optional: any failure here only leaves iface or library null, and the
  // caller then falls back to GetIDsOfNames.
  if (SUCCEEDED(dispatch->GetTypeInfoCount(&count)) && count > 0 &&
      SUCCEEDED(dispatch->GetTypeInfo(0, 0, info.put())) && info) {
    if (FAILED(info->GetInterfaceDescription(&iface))) iface = nullptr;
    if (FAILED(info->GetContainingTypeLib(&library))) library = nullptr;
  }
  // Error information left by these optional queries is dropped so it is not mistaken for a later
  // call's.
  com::clearErrorInfo();

  object_ = std::move(object);
  typeInfo_ = std::move(info);
  caller_ = std::make_unique<MemberCaller>(std::move(dispatch), iface, library, output_);
  grabber_ = std::make_unique<ModalGrabber>(output_);
  // A failure to connect events or to activate the object prints an error line, and open() still
  // succeeds.
  report(events_.connect(*object_, output_));
  host_ = std::make_unique<WindowHost>(*object_);
  if (window) report(host_->activate());
  return std::nullopt;
}

void Session::close() {
  // The grabber is disarmed first so that no modal loop entered during teardown is grabbed, and
  // the sink is unadvised while the object still exists.
  if (grabber_) grabber_->disarm();
  events_.disconnect();
  host_.reset();
  caller_.reset();
  typeInfo_.reset();
  object_.reset();
  grabber_.reset();
}

void Session::report(const std::optional<Failure>& failure) {
  if (failure) output_.line(errorLine(*failure));
}

void Session::pump(const std::vector<Word>& words) {
  long long ms = -1;
  // words still holds the command, so `pump 250` has two words; a quoted number is refused.
  if (words.size() == 2 && !words[1].quoted) {
    const std::string& t = words[1].text;
    const auto [stop, ec] = std::from_chars(t.data(), t.data() + t.size(), ms);
    // The whole word must parse: `250ms` stops early and is refused, while `-5` parses and then
    // fails the range check below.
    if (ec != std::errc() || stop != t.data() + t.size()) ms = -1;
  }
  if (ms < 0 || ms > kLongestPumpMs) {
    report(usageFailure("pump takes a number of milliseconds from 0 to " +
                        std::to_string(kLongestPumpMs)));
    return;
  }
  ui::Application::runFor(std::chrono::milliseconds(ms));
}

void Session::execute(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r\n");
  // Blank lines and lines whose first non-blank character is '#' do nothing and print nothing.
  if (first == std::string_view::npos || line[first] == '#') return;

  std::vector<Word> words;
  std::string error;
  if (!splitWords(line, words, error)) {
    report(usageFailure(error));
    return;
  }
  // This is checked after splitting so that a malformed line reports its own error first.
  if (!object_) {
    report(Failure{E_UNEXPECTED, "no object"});
    return;
  }
  // A quoted first word is never a command and ends in the unknown-command message.
  const std::string command = words[0].quoted ? std::string() : words[0].text;
  const std::vector<Word> rest(words.begin() + 1, words.end());

  if (command == "get" || command == "put" || command == "call") {
    // The member name must be an unquoted word, and the words after it are the arguments.
    if (rest.empty() || rest[0].quoted) {
      report(usageFailure(command + " needs a member name"));
      return;
    }
    const std::vector<Word> arguments(rest.begin() + 1, rest.end());
    if (command == "get") caller_->get(rest[0].text, arguments);
    else if (command == "put") caller_->put(rest[0].text, arguments);
    else caller_->call(rest[0].text, arguments);
  } else if (command == "pump") {
    pump(words);
  } else if (command == "size") {
    long width = 0, height = 0;
    if (rest.size() != 2 || !parseSize(rest[0].text, width) || !parseSize(rest[1].text, height)) {
      report(usageFailure("size takes a width and a height in pixels"));
      return;
    }
    const std::optional<Failure> failure = host_->resize(width, height);
    if (failure) report(failure);
    else output_.line("ok");
  } else if (command == "shot" || command == "next-modal" || command == "verb") {
    if (rest.size() != 1) {
      report(usageFailure(command + (command == "verb" ? " takes one verb name or number"
                                                       : " takes one file name")));
      return;
    }
    if (command == "next-modal") {
      // This prints `ok` at once; the grab itself happens later, when a modal loop with a window
      // is entered.
      grabber_->arm(rest[0].text);
      output_.line("ok");
      return;
    }
    // shot and verb both go to the window host, and verb passes the whole Word rather than its
    // text.
    const std::optional<Failure> failure =
        command == "shot" ? host_->shot(rest[0].text) : host_->verb(rest[0]);
    if (failure) report(failure);
    else output_.line("ok");
  } else {
    report(usageFailure("unknown command " + words[0].written() +
                        " (get, put, call, pump, size, shot, verb, next-modal)"));
  }
}

}  // namespace autocall
