// Measures GetString, Exists, Browse and SetString of the tag store on files
// of 10, 1,000 and 10,000 sections of ten keys, and prints ratios against
// baselines measured in the same run:
//   - naive: the same calls with every profile call reading and parsing the
//     whole file again (what a literal reading of the store does);
//   - stat: one stat() of the file;
//   - direct (SetString only): writing the same bytes to a temporary file,
//     flushing it and renaming it over the file (also with the folder flush).
// Also prints the stat() calls per unchanged-file read, the parsed copy's
// memory against the file's size, and the same reads made through the
// control's IDispatch::Invoke (a Keyhive control created in process).
// Usage: bench_tagstore [FOLDER]   (default: a new folder under /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/ui/application.h"
#include "tagstore/keyhive_factories.h"
#include "tagstore/tag_store.h"

namespace {

using Clock = std::chrono::steady_clock;

class SilentOwner : public TagStoreOwner {
 public:
  std::string file;
  const std::string& iniFile() const override { return file; }
  void postTagEvent(unsigned, std::unique_ptr<TagEventData>, long) override {}
  void refreshBrowserList() override {}
};

double timeOnce(const std::function<void()>& call) {
  const auto start = Clock::now();
  call();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

double best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

std::string makeFile(const std::string& path, int sections) {
  std::string bytes;
  for (int s = 0; s < sections; ++s) {
    char header[32];
    std::snprintf(header, sizeof header, "[Node%05d]\n", s);
    bytes += header;
    for (int k = 0; k < 10; ++k) bytes += "Key" + std::to_string(k) + "=Value " + std::to_string(s) + "." + std::to_string(k) + "\n";
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes;
}

std::string nodeName(int s) {
  char name[16];
  std::snprintf(name, sizeof name, "Node%05d", s);
  return name;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same bytes written the plain atomic way, without any INI logic.
void directRewrite(const std::string& path, const std::string& bytes, bool flushFolder) {
  const std::string temporary = path + ".direct";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
    std::perror("direct rewrite");
    std::exit(1);
  }
  ::close(fd);
  if (::rename(temporary.c_str(), path.c_str()) != 0) std::exit(1);
  if (flushFolder) {
    const int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    (void)::fsync(dir);
    ::close(dir);
  }
}

struct Row {
  const char* call;
  double ours, naive, statNs;
  double statsPerCall;
  double invoke;
};

void runSize(const std::string& folder, int sections) {
  SilentOwner owner;
  owner.file = folder + "/bench-" + std::to_string(sections) + ".ini";
  const std::string bytes = makeFile(owner.file, sections);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // past the window in which a copy is not trusted
  CTagStore store(owner);

  std::mt19937 random(sections);
  std::vector<std::string> tags, nodes;
  for (int i = 0; i < 256; ++i) {
    const int s = static_cast<int>(random() % sections);
    nodes.push_back(nodeName(s));
    tags.push_back(nodes.back() + ".Key" + std::to_string(random() % 10));
  }
  const std::function<void(int)> reads[] = {
      [&](int i) { (void)store.GetString(tags[i % 256], ""); },
      [&](int i) { (void)store.Exists(tags[i % 256]); },
      [&](int i) { (void)store.Browse(nodes[i % 256]); },
  };
  const char* readNames[] = {"GetString", "Exists", "Browse"};

  // The same reads through a control's dispatch interface, BSTR conversions
  // and argument coercion included.
  IDispatch* raw = nullptr;
  if (FAILED(CKeyhiveCtrlFactory::CreateObject(IID_IDispatch, reinterpret_cast<void**>(&raw)))) {
    std::fprintf(stderr, "cannot create the control\n");
    std::exit(1);
  }
  keyhive::KeyhiveWrapper control(raw);
  raw->Release();
  control.SetIniFile(owner.file);
  const std::function<void(int)> invokes[] = {
      [&](int i) { (void)control.GetString(tags[i % 256], ""); },
      [&](int i) { (void)control.Exists(tags[i % 256]); },
      [&](int i) { (void)control.Browse(nodes[i % 256]); },
  };

  struct stat st {};
  const double statNs = bench::timePerCall([&](int) { (void)::stat(owner.file.c_str(), &st); }, 1000, 0.1);

  std::vector<Row> rows;
  for (int r = 0; r < 3; ++r) {
    (void)store.GetString(tags[0], "");  // the copy is parsed
    const double ours = bench::timePerCall(reads[r]);
    double statsPerCall;
    {
      profile::FaultyFileSystem counting;
      profile::ScopedFileSystem scoped(counting);
      reads[r](0);  // parses once through the counting seam
      counting.resetCounts();
      for (int i = 0; i < 20; ++i) reads[r](i);
      statsPerCall = (counting.calls(profile::FileOperation::Stat) + counting.calls(profile::FileOperation::Fstat) +
                      counting.calls(profile::FileOperation::Lstat)) / 20.0;
    }
    profile::setReadCaching(false);
    const double naive = bench::timePerCall(reads[r], 3, 0.3);
    profile::setReadCaching(true);
    const double invoke = bench::timePerCall(invokes[r]);
    rows.push_back(Row {readNames[r], ours, naive, statNs, statsPerCall, invoke});
  }

  (void)store.GetString(tags[0], "");
  const std::size_t copyBytes = profile::cachedCopyBytes(owner.file);

  // Disk flushes vary a lot from one moment to the next (other work on the
  // disk): the three ways take turns and their best times are compared. The
  // direct rewrites go to a file beside it, so the store's copy stays valid.
  const std::string beside = owner.file + ".beside";
  std::vector<double> ours, direct, directWithFolder;
  for (int i = 0; i < 31; ++i) {
    ours.push_back(timeOnce([&] { (void)store.SetString(tags[i % 256], "New value " + std::to_string(i)); }));
    const std::string written = readAll(owner.file);
    direct.push_back(timeOnce([&] { directRewrite(beside, written, false); }));
    directWithFolder.push_back(timeOnce([&] { directRewrite(beside, written, true); }));
  }
  const double set = best(ours), plain = best(direct), withFolder = best(directWithFolder);
  profile::flushCachedCopy(owner.file);

  std::printf("\n%d sections of ten keys, file %zu bytes\n", sections, bytes.size());
  std::printf("  %-10s %12s %12s %10s %10s %12s %12s\n", "call", "ours (us)", "naive (us)", "naive/ours", "ours/stat",
              "stat()/call", "Invoke (us)");
  for (const Row& r : rows)
    std::printf("  %-10s %12.2f %12.2f %10.1f %10.1f %12.2f %12.2f\n", r.call, r.ours / 1e3, r.naive / 1e3,
                r.naive / r.ours, r.ours / r.statNs, r.statsPerCall, r.invoke / 1e3);
  std::printf("  %-10s %12.2f   direct %8.2f us (ours/direct %.2f), with folder flush %8.2f us (ours/direct %.2f)"
              " [best of 31]\n",
              "SetString", set / 1e3, plain / 1e3, set / plain, withFolder / 1e3, set / withFolder);
  std::printf("  one stat() %.3f us; parsed copy %zu bytes = %.2f x the file\n", statNs / 1e3, copyBytes,
              static_cast<double>(copyBytes) / static_cast<double>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  ui::Application application(argc, argv);
  const bench::WorkFolder work(argc, argv);
  const std::string& folder = work.path();
  if (folder.empty()) return 1;
  std::printf("Tag store benchmark in %s\n", folder.c_str());
  std::printf("Aims: unchanged-file read <= 3 stat() calls; naive/ours >= 100 at 10,000 sections;\n"
              "      SetString <= 1.5 x the direct rewrite; parsed copy <= 4 x the file.\n");
  for (int sections : {10, 1000, 10000}) runSize(folder, sections);
  return 0;
}
