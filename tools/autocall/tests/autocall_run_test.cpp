// autocall end to end: the test server registered with regsvr into this
// binary's private registry (TIMEKEEP_REGISTRY, inherited by the children),
// autocall run as a child process with a script on its standard input, and
// its standard output compared line for line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_support.h"

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  // Stays -1 when the pipes cannot be made or the child did not exit normally, for example when it
  // was killed at the deadline.
  int exitCode = -1;
  std::string output;  // standard output only: Qt may talk on standard error
};

// Runs `arguments` with each of `inputs` written to its standard input in
// turn, `pause` apart, then closes the input and collects the output.
ChildRun run(const std::vector<std::string>& arguments, const std::vector<std::string>& inputs,
        std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
  // in feeds the child's standard input and out carries its standard output back; index 0 is the
  // read end and 1 the write end.
  int in[2];
  int out[2];
  // A pipe failure returns an empty ChildRun, so the test fails on exit code -1 rather than
  // hanging.
  if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
  // Standard error is appended to one file shared by every run, which keeps it out of the compared
  // output but leaves it on disk for a look after a failure.
  const std::string errors = testing_support::tempDir() + "/stderr.txt";
  const pid_t child = ::fork();
  // In the child, the pipe ends are moved onto descriptors 0 and 1 and then all four originals are
  // closed, so the parent's close of in[1] is the only thing that ends the child's input.
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    // O_APPEND lets successive children add to the same file; if it cannot be opened, standard
    // error stays inherited from the test.
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (err >= 0) ::dup2(err, 2);
    ::close(in[0]);
    ::close(in[1]);
    ::close(out[0]);
    ::close(out[1]);
    // arguments[0] must be a full path, because execv does no PATH search; bin() supplies one.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv wants the list ended by a null pointer; if execv fails the child leaves with 127
    // through _exit, so the forked copy of the test runs no exit handlers.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // A child that exits before reading all its input must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  // Chunks are written in order with the pause only between them, so the first chunk goes out at
  // once.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(pause);
    const std::string& text = inputs[i];
    std::size_t written = 0;
    // write may take only part of a chunk, so this loops until every byte has been written.
    while (written < text.size()) {
      const ssize_t n = ::write(in[1], text.data() + written, text.size() - written);
      // With SIGPIPE ignored, a child that has already exited makes write fail instead of ending
      // the test, and the rest of that chunk is dropped.
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
  }
  ::close(in[1]);
  ChildRun result;
  // A child that hangs (a modal box nobody closes) is killed, not waited for.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[4096];
  while (true) {
    // The time left is measured against one deadline each round, so the 60 s cover the whole read
    // and not each read separately.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{out[0], POLLIN, 0};
    // poll returns 0 on timeout and a negative value on error; either way the child is killed so
    // waitpid below cannot block.
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(child, SIGKILL);
      // The marker makes a hang show up as a mismatch in the output comparison.
      result.output += "<killed: no end of output within 60 s>";
      break;
    }
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    // read returns 0 once every write end of the out pipe is closed, which is the normal end when
    // the child exits.
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal, such as the SIGKILL above, gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string bin(const std::string& name) { return testing_support::buildDir() + "/bin/" + name; }
std::string library(const std::string& name) {
  // fs::canonical gives regsvr an absolute path and throws when the library file does not exist.
  return fs::canonical(testing_support::buildDir() + "/lib/" + name).string();
}

std::string lines(const std::vector<std::string>& all) {
  std::string text;
  // Every line, the last included, ends in a newline, as autocall prints them.
  for (const std::string& line : all) text += line + "\n";
  return text;
}

// A PNG file's width and height from its header; 0 x 0 when it is none.
std::pair<unsigned, unsigned> pngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  // A file shorter than the 24 bytes needed, or a missing one, counts as no PNG.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(signature, signature + 8, header)) return {0, 0};
  // PNG stores integers big-endian: the first byte is the most significant.
  auto word = [&](int at) {
    return (unsigned{header[at]} << 24) | (unsigned{header[at + 1]} << 16) |
           (unsigned{header[at + 2]} << 8) | unsigned{header[at + 3]};
  };
  // After the 8-byte signature come the IHDR chunk's 4-byte length and 4-byte type, so width
  // starts at byte 16 and height at byte 20.
  return {word(16), word(20)};
}

class AutocallRun : public testing::Test {
 protected:
  // The test server is registered once for the whole suite; a failure stops every test in it, with
  // regsvr's output as the message.
  static void SetUpTestSuite() {
    const ChildRun r = run({bin("regsvr"), library("libcom_test_server.so")}, {});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }

  // Options go before the ProgID, and the whole script is written as one chunk with no pause.
  static ChildRun autocall(const std::string& script, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments{bin("autocall")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("ComTest.TestObject");
    return run(arguments, {script});
  }
};

TEST_F(AutocallRun, DrivesPropertiesAndMethods) {
  // Blank lines and comment lines, including an indented one, print nothing; every other line
  // prints exactly one reply or a run of out lines. The lowercase get text reaches the Text
  // property, so member names are matched regardless of case.
  const ChildRun r = autocall(
      "# properties of each type\n"
      "\n"
      "get Text\n"
      "put Text \"say \\\"hi\\\"\\n\"\n"
      "get text\n"
      "put Number -42\n"
      "get Number\n"
      "put Ratio 2.5\n"
      "get Ratio\n"
      "put Flag -1\n"
      "get Flag\n"
      "put Stamp \"2024-02-29 13:14:15\"\n"
      "get Stamp\n"
      "get Anything\n"
      "put Anything 7\n"
      "get Anything\n"
      "put Anything \"seven\"\n"
      "get Anything\n"
      "  # methods: a result, out parameters, in-out parameters\n"
      "call Describe 3 three 0.125\n"
      "call Split \"head,tail\"\n"
      "call Bump 4 \"v\"\n"
      "call Bump 4 1.5\n"
      "get CallCount\n");
  EXPECT_EQ(r.exitCode, 0);
  // put answers ok, get answers Name = value, and a call prints its result or, when it has out or
  // in-out parameters, one out line for each of them. Flag put as -1 reads back as true, and
  // Bump's in-out Value comes back changed.
  EXPECT_EQ(r.output, lines({
                          "Text = \"\"",
                          "ok",
                          "Text = \"say \\\"hi\\\"\\n\"",
                          "ok",
                          "Number = -42",
                          "ok",
                          "Ratio = 2.5",
                          "ok",
                          "Flag = true",
                          "ok",
                          "Stamp = \"2024-02-29 13:14:15\"",
                          "Anything = empty",
                          "ok",
                          "Anything = 7",
                          "ok",
                          "Anything = \"seven\"",
                          "result = \"3|three|0.125\"",
                          "result = true",
                          "out Head = \"head\"",
                          "out Tail = \"tail\"",
                          "out Length = 9",
                          "ok",
                          "out Key = 5",
                          "out Value = \"v!\"",
                          "ok",
                          "out Key = 5",
                          "out Value = 2.5",
                          "CallCount = 1",
                      }));
}

TEST_F(AutocallRun, ReportsEachFailureAndGoesOn) {
  // Seventeen commands, each wrong in a different way except the last two, which show the session
  // still works after all the errors.
  const ChildRun r = autocall(
      "call Fail \"Disk on fire\" -2147220976\n"
      "call Bump 32767 1\n"
      "get Nope\n"
      "call Describe 1 \"one\"\n"
      "call Describe one \"one\" 1\n"
      "put Small 40000\n"
      "put CallCount 1\n"
      "put Number\n"
      "put Number 1 2\n"
      "get Split\n"
      "call Text\n"
      "put Text \"unterminated\n"
      "frobnicate\n"
      "pump soon\n"
      "get\n"
      "put Number 5\n"
      "get Number\n");
  // Failed commands still leave exit code 0; the exit code reports only failures to start.
  EXPECT_EQ(r.exitCode, 0);
  // Each failing command prints one error line with the HRESULT in hexadecimal and a message, and
  // processing goes on with the next line.
  EXPECT_EQ(r.output,
            lines({
                "error 0x80040210 Disk on fire",
                "error 0x8002000A Key out of range",
                "error 0x80020006 ITestObject has no member named \"Nope\"",
                "error 0x8002000E Describe takes 3 arguments (Number, Text, Ratio), 2 given",
                "error 0x80020005 argument Number of Describe: one is not a decimal integer",
                "error 0x80020005 value of Small: 40000 is out of the range of VT_I2",
                "error 0x80020003 CallCount is read-only",
                "error 0x8002000E Number takes one value, 0 given",
                "error 0x8002000E Number takes one value, 2 given",
                "error 0x80020003 Split is a method: use call",
                "error 0x80020003 Text is a property: use get or put",
                "error 0x80070057 unterminated text",
                "error 0x80070057 unknown command frobnicate (get, put, call, pump, size, shot, verb, "
                "next-modal)",
                "error 0x80070057 pump takes a number of milliseconds from 0 to 86400000",
                "error 0x80070057 get needs a member name",
                "ok",
                "Number = 5",
            }));
}

TEST_F(AutocallRun, PrintsEventsInsideCallsAndPostedOnesOnlyAtThePump) {
  // The timer falls due while autocall waits for its next line; its event
  // must still wait for the pump, after the get.
  const ChildRun r = run({bin("autocall"), "ComTest.TestObject"},
                    {"call FireLater \"later\" 1\n",
                     "call Fire \"now\"\n"
                     "call FireKey 65\n"
                     "get Text\n"
                     "pump 200\n"
                     "get CallCount\n"},
                    std::chrono::milliseconds(150));
  // Events raised during a call print before that call's result; the event from FireLater prints
  // only at the pump, after get Text, although its timer fell due 150 ms earlier while autocall
  // waited for input.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({
                          "ok",
                          "event Fired(\"now\", 0)",
                          "result = 1",
                          "event KeyPressed(65)",
                          "result = 65",
                          "Text = \"\"",
                          "event Fired(\"later\", 0)",
                          "CallCount = 0",
                      }));
}

// next-modal arms a picture of the next modal box; the box is answered, so Ask returns instead of
// hanging.
TEST_F(AutocallRun, NextModalSavesTheBoxAndAnswersItAsEscape) {
  const std::string folder = testing_support::freshDir("modal");
  const std::string box = folder + "/box.png";
  const ChildRun r = autocall("next-modal " + box + "\n"
                         "call Ask \"Go on?\" 1\n"
                         "next-modal \"" + folder + "/missing/box.png\"\n"
                         "call Ask \"Again?\" 1\n");
  EXPECT_EQ(r.exitCode, 0);
  // The second next-modal itself answers ok; the write failure is reported when the box appears,
  // and the call still ends with its result.
  EXPECT_EQ(r.output, lines({
                          "ok",
                          "result = 2",
                          "ok",
                          "error 0x80004005 cannot write \"" + folder + "/missing/box.png\"",
                          "result = 2",
                      }));
  const auto [width, height] = pngSize(box);
  // A real PNG of nonzero size was written for the first box.
  EXPECT_GT(width, 0u);
  EXPECT_GT(height, 0u);
}

TEST_F(AutocallRun, RefusesWindowCommandsWithoutInPlaceActivation) {
  const std::string refusal = "error 0x80004002 in-place activation is not available for this object";
  // The test server has no in-place interface, so --window is refused once at start, then shot and
  // verb are refused, while get still works.
  const ChildRun r = autocall("shot x.png\nverb Properties\nget Number\n", {"--window"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({refusal, refusal, refusal, "Number = 0"}));
}

TEST_F(AutocallRun, CreationAndUsageFailures) {
  const ChildRun unknown = run({bin("autocall"), "ComTest.Nothing"}, {"get Number\n"});
  // A class that cannot be created ends the run with exit code 1 and one error line, before any
  // script line is read.
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.output, "error 0x80040154 no class is registered as \"ComTest.Nothing\"\n");

  const ChildRun badClsid = run({bin("autocall"), "{00000000-0000-0000-0000-0000000000AB}"}, {});
  EXPECT_EQ(badClsid.exitCode, 1);
  // Only the prefix is checked, since the rest of this message is not fixed by the test.
  EXPECT_EQ(badClsid.output.rfind("error 0x80040154 ", 0), 0u) << badClsid.output;

  // Usage mistakes give exit code 2 and nothing on standard output: no class name, an unknown
  // option, and an extra argument.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{bin("autocall")},
        {bin("autocall"), "--frame", "ComTest.TestObject"},
        {bin("autocall"), "ComTest.TestObject", "extra"}}) {
    const ChildRun usage = run(arguments, {});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.output, "");
  }

  // Asked for, the usage goes to standard output and is no error.
  const ChildRun help = run({bin("autocall"), "--help"}, {});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: autocall [--window] PROGID-or-{CLSID}", 0), 0u) << help.output;
  // --help with another argument is a usage mistake, not a request for help.
  const ChildRun extra = run({bin("autocall"), "--help", "ComTest.TestObject"}, {});
  EXPECT_EQ(extra.exitCode, 2);
  EXPECT_EQ(extra.output, "");
}

#ifdef AUTOCALL_TEST_KEYHIVE
TEST_F(AutocallRun, ShowsAndGrabsAControlActivatedInPlace) {
  // The Keyhive control is registered here, as the suite setup registers only the test server.
  const ChildRun registered = run({bin("regsvr"), library("libKeyhive.so")}, {});
  ASSERT_EQ(registered.exitCode, 0) << registered.output;
  const std::string folder = testing_support::freshDir("window");
  const std::string shot = folder + "/control.png";

  const ChildRun r = run({bin("autocall"), "--window", "KEYHIVE.KeyhiveCtrl.1"},
                    {"shot " + shot + "\nverb NoSuchVerb\nverb -5\nshot " + folder + "/nowhere/x.png\n"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"ok", "error 0x80040181 the object has no verb NoSuchVerb", "ok",
                             "error 0x80004005 cannot write \"" + folder + "/nowhere/x.png\""}));
  const auto [width, height] = pngSize(shot);
  EXPECT_GT(width, 0u);
  EXPECT_GT(height, 0u);

  // `size` gives the control a new rectangle; the next picture has its size.
  const ChildRun resized = run({bin("autocall"), "--window", "KEYHIVE.KeyhiveCtrl.1"},
                               {"size 320 200\nshot " + shot + "\nsize 0 10\nsize 12\n"});
  // Four commands and four replies: size with both numbers in range answers ok, 0 is out of range,
  // and a single number gets the shorter message.
  EXPECT_EQ(resized.output, lines({"ok", "ok", "error 0x80070057 size takes a width and a height from 1 to 10000 pixels",
                                   "error 0x80070057 size takes a width and a height in pixels"}));
  // The picture taken after size has exactly the new width and height.
  EXPECT_EQ(pngSize(shot), std::make_pair(320u, 200u));

  // Without --window the control has no host window, and shot tells how to get one.
  const ChildRun windowless = run({bin("autocall"), "KEYHIVE.KeyhiveCtrl.1"}, {"shot " + shot + "\n"});
  EXPECT_EQ(windowless.output,
            "error 0x8000FFFF the object has no window: start autocall with --window\n");
}

// An 8-bit (Latin-1) file through the Keyhive control: every name Browse lists
// can be addressed by the escapes autocall prints, and a value read and
// written back keeps its bytes.
TEST_F(AutocallRun, EightBitNamesAndValuesRoundTripThroughKeyhive) {
  const ChildRun registered = run({bin("regsvr"), library("libKeyhive.so")}, {});
  ASSERT_EQ(registered.exitCode, 0) << registered.output;
  const std::string file = testing_support::freshDir("latin1") + "/tags.ini";
  // The file holds bytes above 0x7F that are not valid UTF-8, in both section and key names.
  const std::string original = "[Caf\xe9]\nna\xefve=cr\xe8me br\xfbl\xe9" "e\n[Stra\xdf" "e.Nr]\nx=1\n";
  std::ofstream(file, std::ios::binary) << original;

  // The script gives those bytes as \x escapes, the same form autocall prints them in, so every
  // printed name can be typed back.
  const ChildRun r = run({bin("autocall"), "KEYHIVE.KeyhiveCtrl.1"},
                         {"put IniFile \"" + file + "\"\n"
                          "call Browse \"\"\n"
                          "call Browse \"Caf\\xe9\"\n"
                          "call GetString \"Caf\\xe9.na\\xefve\" \"\"\n"
                          "call SetString \"Caf\\xe9.na\\xefve\" \"cr\\xe8me br\\xfbl\\xe9e\"\n"
                          "call Exists \"Stra\\xdf" "e.Nr\"\n"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, lines({"ok", "result = \";Caf\\xe9;Stra\\xdf" "e;\"", "result = \":na\\xefve:\"",
                             "result = \"cr\\xe8me br\\xfbl\\xe9e\"", "result = true", "result = true"}));
  std::ifstream in(file, std::ios::binary);
  // Writing back the value just read leaves the file byte for byte as it was.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);

  // A new value with such bytes is written as those bytes.
  const ChildRun w = run({bin("autocall"), "KEYHIVE.KeyhiveCtrl.1"},
                         {"put IniFile \"" + file + "\"\ncall SetString \"Stra\\xdf" "e.Nr.x\" \"\\x80\\xff\"\n"});
  std::ifstream again(file, std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(again), {}).find("[Stra\xdf" "e.Nr]\nx=\x80\xff\n"),
            std::string::npos)
      << w.output;
}
#endif

}  // namespace
