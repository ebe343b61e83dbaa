// Measures the tag store's reads and writes on generated files of 10, 1,000
// and 10,000 sections (five keys each, a comment line and a blank line; every
// fifth section is a parent of the four after it) and prints, from one run:
//   - thread CPU time per call of each read, and its ratio to one stat();
//   - a cold first read (no parsed copy yet) against one read of the file
//     and against inih's parse of it;
//   - SetString against the floor: the same bytes written to a temporary
//     file, flushed, renamed over the file, and the folder flushed;
//   - the parsed copy's size against the file's;
//   - the same operations by peers on the same files, when they are built:
//     GLib's GKeyFile (with a stat() check before using its loaded copy, and
//     with a reload per read), Qt's QSettings in INI format (a sync() before
//     each read) and inih (a parse per query);
//   - the reads made through a Keyhive control's IDispatch::Invoke;
//   - big nodes: DeleteNode of a node of 1,000 sections against one
//     SetString, and Browse and Exists of a node with many descendants
//     against the same calls on a node of leaves;
//   - writes in a folder beside 10,000 other files, on files of 1,000 and
//     100,000 sections: an edit of an existing key against a new node made
//     by SetString and by AddNode, and against the floor.
// Usage: bench_tagstore [FOLDER]   (default: a new folder under /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QString>

#include "bench/bench_support.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/ui/application.h"
#include "tagstore/keyhive_factories.h"
#include "tagstore/tag_store.h"

// After our own headers: glib defines TRUE and FALSE as macros.
#ifdef BENCH_WITH_GKEYFILE
#include <glib.h>
#endif
#ifdef BENCH_WITH_INIH
#include <ini.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

class SilentOwner : public TagStoreOwner {
 public:
  std::string file;
  const std::string& iniFile() const override { return file; }
  void postTagEvent(unsigned, std::unique_ptr<TagEventData>, long) override {}
  void refreshBrowserList() override {}
};

double threadCpuNs() {
  timespec t {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

struct Cost {
  double cpu = 0;   // thread CPU nanoseconds
  double wall = 0;  // wall-clock nanoseconds
};

// Per call: at least minCalls calls and about minSeconds of wall time.
Cost perCallOnce(const std::function<void(int)>& call, int minCalls, double minSeconds) {
  int calls = 0;
  const auto start = Clock::now();
  const double cpuStart = threadCpuNs();
  double elapsed = 0;
  while (calls < minCalls || elapsed < minSeconds) {
    call(calls++);
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return Cost {(threadCpuNs() - cpuStart) / calls, elapsed * 1e9 / calls};
}

// The machine is shared: the best of five rounds, for the call and for the
// floors alike, so that a busy moment does not count as the call's cost.
Cost perCall(const std::function<void(int)>& call, int minCalls = 20, double minSeconds = 0.15) {
  Cost best {1e300, 1e300};
  for (int round = 0; round < 5; ++round) {
    const Cost c = perCallOnce(call, std::max(1, minCalls / 5), minSeconds / 5);
    best = Cost {std::min(best.cpu, c.cpu), std::min(best.wall, c.wall)};
  }
  return best;
}

// Per call of read, each after an untimed call of prepare.
// The best of three rounds, as above.
Cost coldReads(const std::function<void()>& prepare, const std::function<void(int)>& read, int calls = 30) {
  Cost best {1e300, 1e300};
  for (int round = 0; round < 3; ++round) {
    Cost total;
    for (int i = 0; i < calls / 3 + 1; ++i) {
      prepare();
      const auto start = Clock::now();
      const double cpuStart = threadCpuNs();
      read(i);
      total.cpu += threadCpuNs() - cpuStart;
      total.wall += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    best = Cost {std::min(best.cpu, total.cpu / (calls / 3 + 1)), std::min(best.wall, total.wall / (calls / 3 + 1))};
  }
  return best;
}

Cost once(const std::function<void()>& call) {
  const auto start = Clock::now();
  const double cpuStart = threadCpuNs();
  call();
  return Cost {threadCpuNs() - cpuStart, std::chrono::duration<double, std::nano>(Clock::now() - start).count()};
}

std::string nodeName(int s) {
  char name[32];
  if (s % 5 == 0) std::snprintf(name, sizeof name, "Node%05d", s);
  else std::snprintf(name, sizeof name, "Node%05d.Child%d", s - s % 5, s % 5);
  return name;
}

std::string makeFile(const std::string& path, int sections) {
  std::string bytes;
  for (int s = 0; s < sections; ++s) {
    const std::string n = std::to_string(s);
    // The comment holds "=" and follows the header so that GKeyFile, which
    // knows only "#" comments, still loads the file (it takes it for a key).
    bytes += "[" + nodeName(s) + "]\n; section " + n + " = generated\n";
    bytes += "Name=Value " + n + "\nCount=" + n + "\nEnabled=true\nRatio=" + n + ".25\nNote=\n\n";
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One read of the whole file: open, read, close.
std::size_t readOnce(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t done = 0;
  for (long n; (n = ::read(fd, buffer.data() + done, buffer.size() - done)) > 0;) done += static_cast<std::size_t>(n);
  ::close(fd);
  return done;
}

// The floor of a durable atomic write of these bytes.
void floorWrite(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
    std::perror("floor write");
    std::exit(1);
  }
  ::close(fd);
  if (::rename(temporary.c_str(), path.c_str()) != 0) std::exit(1);
  const int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  (void)::fsync(dir);
  ::close(dir);
}

#ifdef BENCH_WITH_GKEYFILE
// GKeyFile with the same promise as ours: a stat() before each use of the
// loaded copy, a reload when the file's stamp changed.
class GKeyFilePeer {
 public:
  explicit GKeyFilePeer(std::string path) : path_(std::move(path)) {}
  ~GKeyFilePeer() {
    if (file_) g_key_file_free(file_);
  }
  GKeyFile* current() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return nullptr;
    if (!file_ || st.st_ino != stamp_.st_ino || st.st_size != stamp_.st_size ||
        st.st_mtim.tv_nsec != stamp_.st_mtim.tv_nsec || st.st_mtim.tv_sec != stamp_.st_mtim.tv_sec)
      reload(st);
    return file_;
  }
  GKeyFile* reload(const struct stat& st) {
    if (file_) g_key_file_free(file_);
    file_ = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file_, path_.c_str(), G_KEY_FILE_KEEP_COMMENTS, &error)) {
      std::fprintf(stderr, "GKeyFile cannot load %s: %s\n", path_.c_str(), error ? error->message : "?");
      std::exit(1);
    }
    stamp_ = st;
    return file_;
  }
  GKeyFile* reload() {
    struct stat st {};
    (void)::stat(path_.c_str(), &st);
    return reload(st);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  GKeyFile* file_ = nullptr;
  struct stat stamp_ {};
};
#endif

#ifdef BENCH_WITH_INIH
struct InihQuery {
  const char* section;
  const char* key;
  bool found = false;
  std::string value;
};

int inihFind(void* user, const char* section, const char* name, const char* value) {
  auto* q = static_cast<InihQuery*>(user);
  if (!q->found && strcasecmp(section, q->section) == 0 && strcasecmp(name, q->key) == 0) {
    q->found = true;
    q->value = value;
  }
  return 1;
}

int inihNothing(void*, const char*, const char*, const char*) { return 1; }
#endif

struct Measured {
  std::size_t fileBytes = 0;
  double statNs = 0, readFileNs = 0;
  std::map<std::string, Cost> ours;   // by operation
  std::map<std::string, Cost> peer;   // by "peer/operation"
  std::map<std::string, double> invoke;
  double statsPerRead = 0;
  std::size_t copyBytes = 0;
  Cost set, floor, gkeySet, qsetSet;
};

Measured runSize(const std::string& folder, int sections) {
  Measured m;
  SilentOwner owner;
  owner.file = folder + "/bench-" + std::to_string(sections) + ".ini";
  const std::string bytes = makeFile(owner.file, sections);
  m.fileBytes = bytes.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // past the window in which a copy is not trusted
  CTagStore store(owner);

  std::mt19937 random(static_cast<unsigned>(sections));
  std::vector<std::string> nodes, parents, names, counts, flags, ratios;
  for (int i = 0; i < 256; ++i) {
    const int s = static_cast<int>(random() % static_cast<unsigned>(sections));
    nodes.push_back(nodeName(s));
    parents.push_back(nodeName(s - s % 5));
    names.push_back(nodes.back() + ".Name");
    counts.push_back(nodes.back() + ".Count");
    flags.push_back(nodes.back() + ".Enabled");
    ratios.push_back(nodes.back() + ".Ratio");
  }
  struct stat st {};
  m.statNs = perCall([&](int) { (void)::stat(owner.file.c_str(), &st); }, 1000).cpu;
  std::vector<char> buffer(bytes.size() + 1);
  m.readFileNs = perCall([&](int) { (void)readOnce(owner.file, buffer); }).cpu;

  const std::vector<std::pair<std::string, std::function<void(int)>>> reads = {
      {"GetString", [&](int i) { (void)store.GetString(names[i % 256], ""); }},
      {"GetInt", [&](int i) { (void)store.GetInt(counts[i % 256], 0); }},
      {"GetBool", [&](int i) { (void)store.GetBool(flags[i % 256], false); }},
      {"GetFloat", [&](int i) { (void)store.GetFloat(ratios[i % 256], 0); }},
      {"IsString", [&](int i) { (void)store.IsString(names[i % 256]); }},
      {"IsInt", [&](int i) { (void)store.IsInt(counts[i % 256]); }},
      {"Exists", [&](int i) { (void)store.Exists(names[i % 256]); }},
      {"Browse", [&](int i) { (void)store.Browse(parents[i % 256]); }},
  };
  (void)store.GetString(names[0], "");  // the copy is parsed
  for (const auto& [op, call] : reads) m.ours[op] = perCall(call);
  {
    profile::FaultyFileSystem counting;
    profile::ScopedFileSystem scoped(counting);
    (void)store.GetString(names[0], "");  // parses once through the counting seam
    counting.resetCounts();
    for (const auto& [op, call] : reads) call(1);
    m.statsPerRead = static_cast<double>(counting.calls(profile::FileOperation::Stat) +
                                         counting.calls(profile::FileOperation::Fstat) +
                                         counting.calls(profile::FileOperation::Lstat)) /
                     static_cast<double>(reads.size());
  }
  (void)store.GetString(names[0], "");
  m.copyBytes = profile::cachedCopyBytes(owner.file);
  // A first read: the previous copy is dropped outside the timing, as a
  // process that reads the file for the first time has none to drop.
  m.ours["cold read"] = coldReads([&] { profile::flushCachedCopy(owner.file); },
                                  [&](int i) { (void)store.GetString(names[i % 256], ""); });

  // Peers, on the same file.
#ifdef BENCH_WITH_GKEYFILE
  {
    GKeyFilePeer g(owner.file);
    (void)g.current();
    auto text = [&](GKeyFile* f, int i) {
      g_free(g_key_file_get_string(f, nodes[i % 256].c_str(), "Name", nullptr));
    };
    m.peer["GKeyFile/GetString"] = perCall([&](int i) { text(g.current(), i); });
    m.peer["GKeyFile/GetInt"] =
        perCall([&](int i) { (void)g_key_file_get_integer(g.current(), nodes[i % 256].c_str(), "Count", nullptr); });
    m.peer["GKeyFile/Exists"] =
        perCall([&](int i) { (void)g_key_file_has_key(g.current(), nodes[i % 256].c_str(), "Name", nullptr); });
    m.peer["GKeyFile/Browse"] =
        perCall([&](int i) { g_strfreev(g_key_file_get_keys(g.current(), parents[i % 256].c_str(), nullptr, nullptr)); });
    m.peer["GKeyFile reload/GetString"] = perCall([&](int i) { text(g.reload(), i); }, 5);
    GKeyFile* loaded = nullptr;
    m.peer["GKeyFile/cold read"] = coldReads(
        [&] {
          if (loaded) g_key_file_free(loaded);
          loaded = g_key_file_new();
        },
        [&](int) { (void)g_key_file_load_from_file(loaded, owner.file.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr); },
        10);
    g_key_file_free(loaded);
  }
#endif
  {
    QSettings q(QString::fromStdString(owner.file), QSettings::IniFormat);
    std::vector<QString> keys, counted, groups;
    for (int i = 0; i < 256; ++i) {
      keys.push_back(QString::fromStdString(nodes[i] + "/Name"));
      counted.push_back(QString::fromStdString(nodes[i] + "/Count"));
      groups.push_back(QString::fromStdString(parents[i]));
    }
    q.sync();
    m.peer["QSettings/GetString"] = perCall([&](int i) {
      q.sync();
      (void)q.value(keys[i % 256]).toString();
    });
    m.peer["QSettings/GetInt"] = perCall([&](int i) {
      q.sync();
      (void)q.value(counted[i % 256]).toInt();
    });
    m.peer["QSettings/Exists"] = perCall([&](int i) {
      q.sync();
      (void)q.contains(keys[i % 256]);
    });
    m.peer["QSettings/Browse"] = perCall([&](int i) {
      q.sync();
      q.beginGroup(groups[i % 256]);
      (void)q.childKeys();
      (void)q.childGroups();
      q.endGroup();
    });
    // No cold read: QSettings shares one parsed copy per file across a
    // process, so a new object does not read the file again.
  }
#ifdef BENCH_WITH_INIH
  {
    auto parse = [&](const std::string& node, const char* key) {
      InihQuery q {node.c_str(), key};
      (void)ini_parse(owner.file.c_str(), inihFind, &q);
    };
    m.peer["inih/GetString"] = perCall([&](int i) { parse(nodes[i % 256], "Name"); }, 5);
    m.peer["inih/GetInt"] = perCall([&](int i) { parse(nodes[i % 256], "Count"); }, 5);
    m.peer["inih/Exists"] = perCall([&](int i) { parse(nodes[i % 256], "Name"); }, 5);
    m.peer["inih/cold read"] =
        coldReads([] {}, [&](int) { (void)ini_parse(owner.file.c_str(), inihNothing, nullptr); });
  }
#endif

  // Through a control's dispatch interface, BSTR conversions included.
  {
    IDispatch* raw = nullptr;
    if (FAILED(CKeyhiveCtrlFactory::CreateObject(IID_IDispatch, reinterpret_cast<void**>(&raw)))) {
      std::fprintf(stderr, "cannot create the control\n");
      std::exit(1);
    }
    keyhive::KeyhiveWrapper control(raw);
    raw->Release();
    control.SetIniFile(owner.file);
    m.invoke["GetString"] = perCall([&](int i) { (void)control.GetString(names[i % 256], ""); }).cpu;
    m.invoke["Exists"] = perCall([&](int i) { (void)control.Exists(names[i % 256]); }).cpu;
    m.invoke["Browse"] = perCall([&](int i) { (void)control.Browse(parents[i % 256]); }).cpu;
  }

  // Writes: each writer has its own copy of the file, and the writers take
  // turns so that a slow moment of the disk hits them all; the best of 22.
  {
    const std::string oursFile = owner.file + ".ours", floorFile = owner.file + ".floor";
    const std::string gkeyFile = owner.file + ".gkeyfile", qsetFile = owner.file + ".qsettings";
    for (const std::string& f : {oursFile, floorFile, gkeyFile, qsetFile}) std::filesystem::copy_file(owner.file, f);
    SilentOwner writer;
    writer.file = oursFile;
    CTagStore writing(writer);
    (void)writing.GetString(names[0], "");
#ifdef BENCH_WITH_GKEYFILE
    GKeyFilePeer g(gkeyFile);
#endif
    QSettings q(QString::fromStdString(qsetFile), QSettings::IniFormat);
    std::vector<Cost> ours, floor, gkey, qset;
    for (int i = 0; i < 22; ++i) {
      const std::string value = "New value " + std::to_string(i);
      // The write that comes first after the peers' writes runs with cold
      // caches and pays for their aftermath, so SetString and the floor take
      // the first place in turn. Going first, the floor writes the bytes the
      // file holds before this SetString (the same length within a byte).
      const bool floorFirst = i % 2 == 1;
      if (floorFirst) {
        const std::string before = readFile(oursFile);
        floor.push_back(once([&] { floorWrite(floorFile, before); }));
      }
      ours.push_back(once([&] { (void)writing.SetString(names[i % 256], value); }));
      if (!floorFirst) {
        const std::string written = readFile(oursFile);
        floor.push_back(once([&] { floorWrite(floorFile, written); }));
      }
#ifdef BENCH_WITH_GKEYFILE
      gkey.push_back(once([&] {
        GKeyFile* f = g.current();
        g_key_file_set_string(f, nodes[i % 256].c_str(), "Name", value.c_str());
        (void)g_key_file_save_to_file(f, g.path().c_str(), nullptr);
      }));
#endif
      qset.push_back(once([&] {
        q.setValue(QString::fromStdString(nodes[i % 256] + "/Name"), QString::fromStdString(value));
        q.sync();
      }));
    }
    auto best = [](const std::vector<Cost>& v) {
      Cost b {1e300, 1e300};
      for (const Cost& c : v) b = Cost {std::min(b.cpu, c.cpu), std::min(b.wall, c.wall)};
      return v.empty() ? Cost {} : b;
    };
    m.set = best(ours);
    m.floor = best(floor);
    m.gkeySet = best(gkey);
    m.qsetSet = best(qset);
  }
  return m;
}

// Big nodes, in one file of 10,010 sections: "Big" has ten children of
// 1,000 sections each ("Big.C3.S0042"), "Leaves" ten leaf children.
struct BigNodes {
  int sections = 0;
  Cost deleteNode, setString;  // DeleteNode of one child of Big (1,000 sections) and one SetString
  Cost browseBig, browseLeaves, browseTop, existsBig, existsLeaves;
};

std::string makeBigNodeFile(const std::string& path) {
  std::string bytes;
  for (int c = 0; c < 10; ++c)
    for (int s = 0; s < 1000; ++s) {
      char header[48];
      std::snprintf(header, sizeof header, "[Big.C%d.S%04d]\n", c, s);
      bytes += header;
      bytes += "Name=Value\nCount=" + std::to_string(s) + "\n\n";
    }
  for (int l = 0; l < 10; ++l) bytes += "[Leaves.L" + std::to_string(l) + "]\nName=Value\n\n";
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes;
}

BigNodes runBigNodes(const std::string& folder) {
  BigNodes m;
  m.sections = 10 * 1000 + 10;
  // Writes: each round on fresh copies, parsed before the timed call, the
  // DeleteNode and the SetString on copies of their own.
  constexpr int kRounds = 5;
  std::vector<std::string> deleted, set;
  for (int r = 0; r < kRounds; ++r) {
    deleted.push_back(folder + "/big-delete-" + std::to_string(r) + ".ini");
    set.push_back(folder + "/big-set-" + std::to_string(r) + ".ini");
    makeBigNodeFile(deleted.back());
    makeBigNodeFile(set.back());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // past the window in which a copy is not trusted
  Cost bestDelete {1e300, 1e300}, bestSet {1e300, 1e300};
  for (int r = 0; r < kRounds; ++r) {
    SilentOwner a, b;
    a.file = deleted[static_cast<std::size_t>(r)];
    b.file = set[static_cast<std::size_t>(r)];
    CTagStore deleting(a), setting(b);
    (void)deleting.GetString("Leaves.L0.Name", "");
    (void)setting.GetString("Leaves.L0.Name", "");
    const Cost d = once([&] {
      if (!deleting.DeleteNode("Big.C" + std::to_string(r))) std::fprintf(stderr, "DeleteNode failed\n");
    });
    const Cost s = once([&] { (void)setting.SetString("Leaves.L0.Name", "New value"); });
    bestDelete = Cost {std::min(bestDelete.cpu, d.cpu), std::min(bestDelete.wall, d.wall)};
    bestSet = Cost {std::min(bestSet.cpu, s.cpu), std::min(bestSet.wall, s.wall)};
  }
  m.deleteNode = bestDelete;
  m.setString = bestSet;

  SilentOwner owner;
  owner.file = folder + "/big-read.ini";
  makeBigNodeFile(owner.file);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  CTagStore store(owner);
  (void)store.Browse("Big");
  m.browseBig = perCall([&](int) { (void)store.Browse("Big"); });
  m.browseLeaves = perCall([&](int) { (void)store.Browse("Leaves"); });
  m.browseTop = perCall([&](int) { (void)store.Browse(""); });
  m.existsBig = perCall([&](int i) { (void)store.Exists("Big.C" + std::to_string(i % 10)); });
  m.existsLeaves = perCall([&](int i) { (void)store.Exists("Leaves.L" + std::to_string(i % 10)); });
  return m;
}

// Writes in a crowded folder: an edit of an existing key, a new node by
// SetString and by AddNode, and the floor, on files of `sections` sections
// beside 10,000 other files.
struct WriteCosts {
  int sections = 0;
  Cost first;  // the process's first write of the file
  Cost edit, newBySet, newByAdd, floor;
};

WriteCosts runWriteCosts(const std::string& folder, int sections) {
  WriteCosts m;
  m.sections = sections;
  const std::string crowded = folder + "/crowded";
  if (std::filesystem::create_directory(crowded)) {
    for (int i = 0; i < 10000; ++i) std::ofstream(crowded + "/other-" + std::to_string(i) + ".txt") << "x";
  }
  SilentOwner owner;
  owner.file = crowded + "/tags-" + std::to_string(sections) + ".ini";
  const std::string floorFile = owner.file + ".floor";
  makeFile(owner.file, sections);
  std::filesystem::copy_file(owner.file, floorFile);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  CTagStore store(owner);
  (void)store.GetString(nodeName(0) + ".Name", "");
  m.first = once([&] { (void)store.SetString(nodeName(0) + ".Name", "first"); });
  std::mt19937 random(static_cast<unsigned>(sections));
  std::vector<Cost> edit, newBySet, newByAdd, floor;
  for (int i = 0; i < 22; ++i) {
    const std::string n = std::to_string(i);
    const std::vector<std::function<void()>> turns = {
        [&] {
          const std::string tag = nodeName(static_cast<int>(random() % static_cast<unsigned>(sections))) + ".Name";
          edit.push_back(once([&] { (void)store.SetString(tag, "Edited " + n); }));
        },
        [&] { newBySet.push_back(once([&] { (void)store.SetString("Added" + n + ".Name", "x"); })); },
        [&] { newByAdd.push_back(once([&] { (void)store.AddNode("Empty" + n); })); },
        [&] {
          const std::string bytes = readFile(owner.file);
          floor.push_back(once([&] { floorWrite(floorFile, bytes); }));
        },
    };
    // Each takes the first place in turn: the first after a pause pays for it.
    for (std::size_t t = 0; t < turns.size(); ++t) turns[(t + static_cast<std::size_t>(i)) % turns.size()]();
  }
  const auto best = [](const std::vector<Cost>& v) {
    Cost b {1e300, 1e300};
    for (const Cost& c : v) b = Cost {std::min(b.cpu, c.cpu), std::min(b.wall, c.wall)};
    return b;
  };
  m.edit = best(edit);
  m.newBySet = best(newBySet);
  m.newByAdd = best(newByAdd);
  m.floor = best(floor);
  return m;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
  ui::Application application(argc, argv);
  const bench::WorkFolder work(argc, argv);
  const std::string& folder = work.path();
  if (folder.empty()) return 1;
  const int sizes[] = {10, 1000, 10000};
  std::vector<Measured> runs;
  for (int sections : sizes) runs.push_back(runSize(folder, sections));
  const Measured& big = runs.back();

  std::printf("Tag store benchmark in %s\n", folder.c_str());
  std::printf("Files: sections of five keys, a comment and a blank line; every fifth section has four children.\n");
  for (std::size_t r = 0; r < runs.size(); ++r)
    std::printf("  %6d sections: %9zu bytes; one stat() %.2f us, one read of the file %.1f us\n", sizes[r],
                runs[r].fileBytes, runs[r].statNs / 1e3, runs[r].readFileNs / 1e3);

  std::printf("\nThread CPU time per call, us (ratios at 10,000 sections)\n");
  std::printf("| operation | 10 sections | 1,000 sections | 10,000 sections | ours / one stat() (worst size) "
              "| ours / GKeyFile (stat, then its cached copy) | goal |\n|---|---|---|---|---|---|---|\n");
  const char* ops[] = {"GetString", "GetInt", "GetBool", "GetFloat", "IsString", "IsInt", "Exists", "Browse"};
  bool readsMet = true;
  for (const char* op : ops) {
    double worst = 0;
    for (const Measured& m : runs) worst = std::max(worst, m.ours.at(op).cpu / m.statNs);
    readsMet = readsMet && worst <= 2.0;
    const auto g = big.peer.find(std::string("GKeyFile/") + op);
    char peer[32] = "-";
    if (g != big.peer.end()) std::snprintf(peer, sizeof peer, "%.2fx", big.ours.at(op).cpu / g->second.cpu);
    std::printf("| %s | %.2f | %.2f | %.2f | %.2fx | %s | <= 2 stat(): %s |\n", op, runs[0].ours.at(op).cpu / 1e3,
                runs[1].ours.at(op).cpu / 1e3, big.ours.at(op).cpu / 1e3, worst, peer, verdict(worst <= 2.0));
  }
  {
    const Cost& cold = big.ours.at("cold read");
    const auto inih = big.peer.find("inih/cold read");
    const auto g = big.peer.find("GKeyFile/cold read");
    char peer[32] = "-", goal[64] = "<= inih's parse: inih not built";
    if (g != big.peer.end()) std::snprintf(peer, sizeof peer, "%.2fx its load", cold.cpu / g->second.cpu);
    if (inih != big.peer.end())
      std::snprintf(goal, sizeof goal, "<= inih's parse: %.2fx, %s", cold.cpu / inih->second.cpu,
                    verdict(cold.cpu <= inih->second.cpu));
    std::printf("| cold first read | %.1f | %.1f | %.1f | %.1fx one read of the file | %s | %s |\n",
                runs[0].ours.at("cold read").cpu / 1e3, runs[1].ours.at("cold read").cpu / 1e3, cold.cpu / 1e3,
                cold.cpu / big.readFileNs, peer, goal);
  }
  std::printf("| SetString, CPU | %.1f | %.1f | %.1f | %.2fx the floor's CPU | - | <= 1.1x: %s |\n",
              runs[0].set.cpu / 1e3, runs[1].set.cpu / 1e3, big.set.cpu / 1e3, big.set.cpu / big.floor.cpu,
              verdict(big.set.cpu <= 1.1 * big.floor.cpu));
  std::printf("| SetString, wall | %.1f | %.1f | %.1f | %.2fx the floor's wall time | - | <= 1.1x: %s |\n",
              runs[0].set.wall / 1e3, runs[1].set.wall / 1e3, big.set.wall / 1e3, big.set.wall / big.floor.wall,
              verdict(big.set.wall <= 1.1 * big.floor.wall));
  bool memoryMet = true;
  std::printf("| parsed copy / file size |");
  for (const Measured& m : runs) {
    const double ratio = static_cast<double>(m.copyBytes) / static_cast<double>(m.fileBytes);
    memoryMet = memoryMet && ratio <= 2.5;
    std::printf(" %.2fx |", ratio);
  }
  std::printf(" - | - | <= 2.5x: %s |\n", verdict(memoryMet));
  std::printf("Floor of a write (10,000 sections): write + fsync + rename + folder fsync: %.1f us CPU, %.1f us wall "
              "(best of 22, taking turns with SetString, each first in half of them)\n",
              big.floor.cpu / 1e3, big.floor.wall / 1e3);
  std::printf("stat() calls per read of an unchanged file: %.2f (10,000 sections)\n", big.statsPerRead);
  std::printf("Through IDispatch::Invoke, us CPU:");
  for (const char* op : {"GetString", "Exists", "Browse"})
    std::printf(" %s %.2f / %.2f / %.2f;", op, runs[0].invoke.at(op) / 1e3, runs[1].invoke.at(op) / 1e3,
                big.invoke.at(op) / 1e3);
  std::printf(" (10 / 1,000 / 10,000 sections)\n");

  std::printf("\nPeers at 10,000 sections, us CPU per call (ours for comparison)\n");
  std::printf("| peer | GetString | GetInt | Exists | Browse | cold read | SetString (wall) |\n|---|---|---|---|---|---|---|\n");
  auto cell = [&](const std::string& key) {
    const auto it = big.peer.find(key);
    static char text[8][32];
    static int slot = 0;
    char* out = text[slot++ % 8];
    if (it == big.peer.end()) std::snprintf(out, 32, "-");
    else std::snprintf(out, 32, "%.1f", it->second.cpu / 1e3);
    return out;
  };
  std::printf("| ours | %.2f | %.2f | %.2f | %.2f | %.1f | %.1f |\n", big.ours.at("GetString").cpu / 1e3,
              big.ours.at("GetInt").cpu / 1e3, big.ours.at("Exists").cpu / 1e3, big.ours.at("Browse").cpu / 1e3,
              big.ours.at("cold read").cpu / 1e3, big.set.wall / 1e3);
#ifdef BENCH_WITH_GKEYFILE
  std::printf("| GKeyFile, stat() then its copy | %s | %s | %s | %s | %s | %.1f |\n", cell("GKeyFile/GetString"),
              cell("GKeyFile/GetInt"), cell("GKeyFile/Exists"), cell("GKeyFile/Browse"), cell("GKeyFile/cold read"),
              big.gkeySet.wall / 1e3);
  std::printf("| GKeyFile, reload per read | %s | - | - | - | - | - |\n", cell("GKeyFile reload/GetString"));
#else
  std::printf("| GKeyFile | not built: install libglib2.0-dev and configure again |\n");
#endif
  std::printf("| QSettings (INI), sync() per read | %s | %s | %s | %s | %s | %.1f |\n", cell("QSettings/GetString"),
              cell("QSettings/GetInt"), cell("QSettings/Exists"), cell("QSettings/Browse"),
              cell("QSettings/cold read"), big.qsetSet.wall / 1e3);
#ifdef BENCH_WITH_INIH
  std::printf("| inih, parse per query | %s | %s | %s | - | %s | - |\n", cell("inih/GetString"), cell("inih/GetInt"),
              cell("inih/Exists"), cell("inih/cold read"));
#else
  std::printf("| inih | not built: install libinih-dev and configure again |\n");
#endif
  std::printf(
      "\nHow far each peer is equivalent:\n"
      "- ours: sees another process's change at the next call (one stat()); names fold A to Z; Exists also finds\n"
      "  child nodes and Browse lists children; a write keeps every other byte (comments included), is locked\n"
      "  against other writers and flushed (file and folder) before it returns.\n"
      "- GKeyFile, stat() then its copy: sees another process's change by the same stat() check (done here, not by\n"
      "  GKeyFile); names are case-sensitive; only \"#\" comments (the \";\" lines load as keys); its Exists\n"
      "  is a key test and its Browse lists keys only; a write (g_key_file_save_to_file) keeps comments and\n"
      "  replaces the file by rename (any flush of the new file is GLib's choice), with no folder flush, no lock.\n"
      "- GKeyFile, reload per read: sees every change; costs a full load per read.\n"
      "- QSettings (INI): sync() sees another process's change; keys are case-sensitive; a write drops\n"
      "  the file's comments and rewrites it whole (atomic replace; flushing to disk is not promised).\n"
      "- inih: a parse per query sees every change; read-only (no writes), no listing of children.\n");
  std::printf("\nGoals: every read <= 2 stat(): %s; cold read <= inih: see above; SetString <= 1.1x floor: see above;"
              " parsed copy <= 2.5x: %s\n",
              verdict(readsMet), verdict(memoryMet));
  {
    const BigNodes b = runBigNodes(folder);
    std::printf("\nBig nodes (%d sections: Big has ten children of 1,000 sections each, Leaves ten leaf children)\n",
                b.sections);
    std::printf("| operation | us CPU | us wall | ratio (CPU) |\n|---|---|---|---|\n");
    std::printf("| DeleteNode \"Big.C<n>\" (1,000 sections) | %.1f | %.1f | %.1fx one SetString |\n", b.deleteNode.cpu / 1e3,
                b.deleteNode.wall / 1e3, b.deleteNode.cpu / b.setString.cpu);
    std::printf("| SetString of one tag | %.1f | %.1f | - |\n", b.setString.cpu / 1e3, b.setString.wall / 1e3);
    std::printf("| Browse \"Big\" | %.2f | %.2f | %.2fx Browse \"Leaves\" |\n", b.browseBig.cpu / 1e3,
                b.browseBig.wall / 1e3, b.browseBig.cpu / b.browseLeaves.cpu);
    std::printf("| Browse \"\" (two top-level nodes) | %.2f | %.2f | %.2fx Browse \"Leaves\" |\n", b.browseTop.cpu / 1e3,
                b.browseTop.wall / 1e3, b.browseTop.cpu / b.browseLeaves.cpu);
    std::printf("| Browse \"Leaves\" | %.2f | %.2f | - |\n", b.browseLeaves.cpu / 1e3, b.browseLeaves.wall / 1e3);
    std::printf("| Exists \"Big.C<n>\" | %.2f | %.2f | %.2fx Exists \"Leaves.L<n>\" |\n", b.existsBig.cpu / 1e3,
                b.existsBig.wall / 1e3, b.existsBig.cpu / b.existsLeaves.cpu);
  }
  std::printf("\nWrites beside 10,000 other files in the folder (best of 22, taking turns), us wall / us CPU\n");
  std::printf("| sections | edit of a key | new node, SetString | new node, AddNode | floor | SetString new / edit |"
              " AddNode / edit | edit / floor | first write of the process |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const int sections : {1000, 100000}) {
    const WriteCosts w = runWriteCosts(folder, sections);
    std::printf("| %d | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f | %.2fx / %.2fx | %.2fx / %.2fx |"
                " %.2fx / %.2fx | %.0f / %.0f |\n",
                w.sections, w.edit.wall / 1e3, w.edit.cpu / 1e3, w.newBySet.wall / 1e3, w.newBySet.cpu / 1e3,
                w.newByAdd.wall / 1e3, w.newByAdd.cpu / 1e3, w.floor.wall / 1e3, w.floor.cpu / 1e3,
                w.newBySet.wall / w.edit.wall, w.newBySet.cpu / w.edit.cpu, w.newByAdd.wall / w.edit.wall,
                w.newByAdd.cpu / w.edit.cpu, w.edit.wall / w.floor.wall, w.edit.cpu / w.floor.cpu, w.first.wall / 1e3,
                w.first.cpu / 1e3);
  }
  return 0;
}
