// Measures the Keyhive browser on a file of 100,000 sections (20,000
// top-level nodes of four children each, two keys per section) and prints,
// from one run, in thread CPU time (everything runs on the one UI thread;
// the best of a few rounds, as the machine may be shared):
//   - fill: assigning IniFile to an active control, which loads the tree;
//   - first paint: from the start of the fill until the tree has painted,
//     against a plain Qt tree (a QTreeWidget of the same size, with the same
//     pictures) filled from one parse of the file and painted;
//   - close: deactivating and releasing the control, against its fill;
//   - the stat() calls the fill makes.
// Both sides start without a parsed copy of the file, so each pays one parse.
// Usage: bench_browser [FOLDER]   (default: a new folder under /tmp)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTreeWidget>

#include "bench/bench_support.h"
#include "platform/com/bstr.h"
#include "platform/control/in_place_control.h"
#include "platform/profile/faulty_file_system.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"
#include "platform/ui/application.h"
#include "platform/ui/image_list.h"
#include "tagstore/browser_resources.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/tag_browser_dlg.h"
#include "tagstore/tree_images.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTopLevel = 20000;
constexpr int kChildren = 4;
constexpr int kRounds = 5;
constexpr int kWidth = 413, kHeight = 317;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpuSeconds() {
  timespec t {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void writeTree(const std::string& path) {
  std::string text;
  for (int i = 0; i < kTopLevel; ++i) {
    const std::string node = "Node" + std::to_string(i);
    text += "[" + node + "]\nName=" + node + "\nCount=4\n";
    for (int c = 0; c < kChildren; ++c)
      text += "[" + node + ".Child" + std::to_string(c) + "]\nName=child\nValue=" + std::to_string(c) + "\n";
  }
  std::ofstream(path, std::ios::binary) << text;
}

// Notes the first paint of a widget after arm().
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  void arm() { painted_ = false; }
  // Runs the loop until the widget has painted; false after 20 s without.
  bool waitForPaint() {
    const auto start = Clock::now();
    while (!painted_) {
      if (secondsSince(start) > 20) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) {
      // Paint now, so the time taken counts the painting itself.
      widget_->removeEventFilter(this);
      QApplication::sendEvent(widget_, event);
      widget_->installEventFilter(this);
      painted_ = true;
      return true;
    }
    return false;
  }

 private:
  QWidget* widget_;
  bool painted_ = false;
};

struct BrowserCost {
  double fill = 1e300, firstPaint = 1e300, close = 1e300;
  long stats = 0;
};

void browserRound(const std::string& file, BrowserCost& best) {
  profile::flushCachedCopy(file);
  QWidget host;
  host.resize(kWidth + 20, kHeight + 20);
  com::ComPtr<CKeyhiveCtrl> control = CKeyhiveCtrl::create();
  const control::Rect position {0, 0, kWidth, kHeight};
  auto inPlace = com::queryInterface<IInPlaceControl>(control->identity());
  if (FAILED(inPlace->InPlaceActivate(&host, &position)) || !control->browser()) {
    std::fprintf(stderr, "the control could not be activated\n");
    std::exit(1);
  }
  host.show();
  QWidget* viewport = control->browser()->itemAs<ui::TreeView>(browser_resources::IDC_TREE)->treeWidget()->viewport();
  PaintWatch watch(viewport);
  if (!watch.waitForPaint()) std::exit(1);

  profile::FaultyFileSystem counting;
  com::Bstr name(file);
  watch.arm();
  const double start = cpuSeconds();
  {
    profile::ScopedFileSystem seam(counting);
    control->SetIniFile(name.get());
  }
  const double fill = cpuSeconds() - start;
  if (!watch.waitForPaint()) std::exit(1);
  const double firstPaint = cpuSeconds() - start;
  best.stats = counting.calls(profile::FileOperation::Stat);

  const double closing = cpuSeconds();
  (void)inPlace->InPlaceDeactivate();
  inPlace = nullptr;
  control = nullptr;
  // The windows go by deferred deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const double close = cpuSeconds() - closing;
  best.fill = std::min(best.fill, fill);
  best.firstPaint = std::min(best.firstPaint, firstPaint);
  best.close = std::min(best.close, close);
}

struct PlainCost {
  double firstPaint = 1e300, close = 1e300;
};

// What a plain Qt program does: one parse, then the items by path.
void plainRound(const std::string& file, PlainCost& best) {
  profile::flushCachedCopy(file);
  const ui::ImageList images = ui::ImageList::fromStrip(tree_images::strip(), tree_images::kPictureSize,
                                                        tree_images::transparentColour());
  auto icon = [&](int pair) {
    QIcon i;
    i.addPixmap(images.picture(2 * pair), QIcon::Normal);
    i.addPixmap(images.picture(2 * pair + 1), QIcon::Selected);
    return i;
  };
  const QIcon top = icon(0), inner = icon(tree_images::kInnerPair), leaf = icon(tree_images::kLeafPair);
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);
  tree->setIconSize(images.pictureSize());
  tree->resize(kWidth / 2, kHeight);
  tree->show();
  PaintWatch watch(tree->viewport());
  if (!watch.waitForPaint()) std::exit(1);

  watch.arm();
  const double start = cpuSeconds();
  const profile::IniDocument* doc = profile::parsedCopy(file);
  if (!doc) std::exit(1);
  std::unordered_map<std::string, QTreeWidgetItem*> byPath;
  QList<QTreeWidgetItem*> topItems;
  for (std::uint32_t s = 0; s < doc->sectionCount(); ++s) {
    const std::string name = platform::text::toAsciiLower(doc->sectionName(s));
    const std::string_view spelled = doc->sectionName(s);
    QTreeWidgetItem* parent = nullptr;
    for (std::size_t from = 0; from <= name.size();) {
      std::size_t dot = name.find('.', from);
      if (dot == std::string::npos) dot = name.size();
      auto [it, added] = byPath.try_emplace(name.substr(0, dot), nullptr);
      if (added) {
        auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(spelled.substr(from, dot - from))));
        item->setIcon(0, parent ? leaf : top);
        if (parent) {
          if (parent->childCount() == 0 && parent->parent()) parent->setIcon(0, inner);
          parent->addChild(item);
        } else {
          topItems.push_back(item);
        }
        it->second = item;
      }
      parent = it->second;
      from = dot + 1;
    }
  }
  tree->addTopLevelItems(topItems);
  if (!watch.waitForPaint()) std::exit(1);
  best.firstPaint = std::min(best.firstPaint, cpuSeconds() - start);

  const double closing = cpuSeconds();
  delete tree;
  best.close = std::min(best.close, cpuSeconds() - closing);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work(argc, argv);
  const std::string& folder = work.path();
  if (folder.empty()) return 1;
  ui::Application application(argc, argv);
  const std::string file = folder + "/BigTree.ini";
  writeTree(file);

  BrowserCost browser;
  PlainCost plain;
  for (int round = 0; round < kRounds; ++round) {
    browserRound(file, browser);
    plainRound(file, plain);
  }

  std::printf("Keyhive browser benchmark in %s\n", folder.c_str());
  std::printf("File: %d sections (%d top-level nodes of %d children each); thread CPU time, best of %d rounds\n",
              kTopLevel * (kChildren + 1), kTopLevel, kChildren, kRounds);
  std::printf("| measure | browser, s | plain Qt tree, s | ratio | goal |\n|---|---|---|---|---|\n");
  std::printf("| fill (IniFile assigned) | %.3f | - | - | - |\n", browser.fill);
  const double paintRatio = browser.firstPaint / plain.firstPaint;
  std::printf("| fill and first paint | %.3f | %.3f (one parse, fill, paint) | %.2fx the plain tree | <= 1.5x: %s |\n",
              browser.firstPaint, plain.firstPaint, paintRatio, paintRatio <= 1.5 ? "met" : "NOT MET");
  const double closeRatio = browser.close / browser.fill;
  std::printf("| close (deactivate, release) | %.3f | %.3f (delete) | %.2fx the browser's fill | <= 0.5x: %s |\n",
              browser.close, plain.close, closeRatio, closeRatio <= 0.5 ? "met" : "NOT MET");
  std::printf("stat() calls in one fill: %ld\n", browser.stats);
  return 0;
}
