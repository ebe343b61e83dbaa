/*
 * Tests ControlFrame through TestControl, a subclass that persists a name and a count and logs
 * every window message it sees. The checks cover several behaviours. initNew resets state. load
 * replaces every value, or none when the data is cut or bad. Activation makes a child window that
 * gets WM_CREATE then WM_SIZE, and the extent follows its size. Verbs map to names and results.
 * The control and its parent may be destroyed in either order.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/control/control_frame.h"
#include "platform/control/in_place_control.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

using namespace std::chrono_literals;
using control::ControlFrame;
using control::PropExchange;
using control::Rect;

namespace {

// One logged message: the id, plus lParam so that a WM_SIZE's packed width and height can be
// checked.
struct Message {
  UINT message;
  LPARAM lParam;
};

// Two persisted properties and a log of the window's messages.
class TestControl : public ControlFrame {
 public:
  // Destroys the window while log and the other members that WindowProc writes still exist; the
  // either-order test expects a destroyed control to leave no window.
  ~TestControl() override { destroyControlWindow(); }

  std::string name;
  LONG count = 0;
  std::vector<Message> log;
  // When set, WindowProc answers WM_CREATE with -1, which refuses the window.
  bool refuseCreate = false;

  [[nodiscard]] CLSID GetClassID() const override { return GUID_NULL; }

 protected:
  // Call order fixes the stored layout: the four-byte version, then the base's fields (width,
  // height and stock mask at the offsets ExtentAndStockMaskAreChecked patches), then Name and
  // Count.
  void DoPropExchange(PropExchange& px) override {
    ExchangeVersion(px, control::makeExchangeVersion(1, 0));
    ControlFrame::DoPropExchange(px);
    control::PX_String(px, "Name", name);
    control::PX_Long(px, "Count", count);
  }
  // Values unlike the defaults, so tests can tell a reset control from an untouched or loaded one.
  void OnResetState() override {
    ControlFrame::OnResetState();
    name = "reset";
    count = 7;
  }
  // Logs before anything else, so even a refused WM_CREATE is recorded.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<ui::PostedRecord> record) override {
    log.push_back({message, lParam});
    if (message == WM_CREATE && refuseCreate) return -1;
    return ControlFrame::WindowProc(message, wParam, lParam, std::move(record));
  }
};

std::vector<std::uint8_t> saved(TestControl& c) {
  control::MemoryByteSink sink;
  EXPECT_EQ(c.save(sink, false), S_OK);
  return sink.bytes();
}

std::vector<UINT> messages(const TestControl& c) {
  std::vector<UINT> out;
  for (const Message& m : c.log) out.push_back(m.message);
  return out;
}

}  // namespace

TEST(ControlFrame, InitNewResetsAndClearsModified) {
  TestControl c;
  c.SetModifiedFlag();
  EXPECT_EQ(c.initNew(), S_OK);
  EXPECT_EQ(c.name, "reset");
  EXPECT_EQ(c.count, 7);
  EXPECT_FALSE(c.IsModified());
  EXPECT_EQ(c.extent(), control::kDefaultExtent);
}

// A load that fails at any point leaves every value, the extent included, as
// it was before the load; a good load replaces them and clears the flag.
TEST(ControlFrame, FailedLoadKeepsPreviousValues) {
  TestControl source;
  source.name = "stored";
  source.count = 3;
  // A non-default extent, so a cut load that had already applied it would be caught.
  ASSERT_EQ(source.setExtent({500, 600}), S_OK);
  const auto bytes = saved(source);
  ASSERT_EQ(source.saveSize(), bytes.size());

  // Every shorter prefix, so each field is cut at its start and inside it.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    TestControl c;
    (void)c.initNew();
    c.SetModifiedFlag();
    control::MemoryByteSource cut(bytes.data(), n);
    EXPECT_EQ(c.load(cut), control::kLoadEndOfData);
    EXPECT_EQ(c.name, "reset");
    EXPECT_EQ(c.count, 7);
    EXPECT_EQ(c.extent(), control::kDefaultExtent);
    EXPECT_TRUE(c.IsModified());
  }

  TestControl c;
  (void)c.initNew();
  c.SetModifiedFlag();
  control::MemoryByteSource whole(bytes);
  EXPECT_EQ(c.load(whole), S_OK);
  EXPECT_EQ(c.name, "stored");
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.extent(), (control::SIZEL{500, 600}));
  EXPECT_FALSE(c.IsModified());
}

TEST(ControlFrame, ExtentAndStockMaskAreChecked) {
  TestControl source;
  const auto good = saved(source);
  struct Row {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // Width and height are little-endian four-byte fields after the four-byte version, so bytes 7
  // and 11 hold their high bytes and these values set the sign bit; byte 12 is the stock mask,
  // where 1 is refused.
  const Row rows[] = {{"negative width", 7, 0x80}, {"negative height", 11, 0xFF}, {"stock mask", 12, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto bytes = good;
    bytes[row.at] = row.value;
    TestControl c;
    (void)c.initNew();
    control::MemoryByteSource in(bytes);
    EXPECT_EQ(c.load(in), control::kLoadBadContent);
    // Name is stored after the patched fields and still holds its reset value.
    EXPECT_EQ(c.name, "reset");
  }
}

TEST(ControlFrame, ActivationGivesAWindowThatGetsCreateAndSize) {
  QWidget parent;
  parent.resize(400, 300);
  TestControl c;
  (void)c.initNew();
  EXPECT_FALSE(c.hasWindow());

  // Left, top, right, bottom: 120 wide and 50 high, as the geometry check below expects.
  const Rect position{10, 20, 130, 70};
  ASSERT_EQ(c.activate(&parent, &position), S_OK);
  ASSERT_TRUE(c.hasWindow());
  ui::Window* window = c.controlWindow();
  EXPECT_EQ(window->parentWidget(), &parent);
  EXPECT_EQ(window->geometry(), QRect(10, 20, 120, 50));
  ASSERT_GE(c.log.size(), 2u);
  EXPECT_EQ(c.log[0].message, WM_CREATE);
  EXPECT_EQ(c.log[1].message, WM_SIZE);
  // At 96 dpi, 120 px becomes 120 × 2540 / 96 = 3175 and 50 px becomes 1322.9, rounded to 1323, in
  // hundredths of a millimetre.
  EXPECT_EQ(c.log[1].lParam, ui::makeLParam(120, 50));
  // The extent follows the window's size (96 dpi offscreen).
  EXPECT_EQ(c.extent(), (control::SIZEL{3175, 1323}));

  c.log.clear();
  const Rect moved{0, 0, 200, 100};
  EXPECT_EQ(c.setObjectRects(&moved, nullptr), S_OK);
  EXPECT_EQ(window->geometry(), QRect(0, 0, 200, 100));
  // Moving and resizing an active window sends only WM_SIZE, no second WM_CREATE.
  EXPECT_EQ(messages(c), std::vector<UINT>{WM_SIZE});

  // Messages posted to the window arrive while it exists, and not after.
  c.log.clear();
  const HWND hwnd = c.windowHandle();
  EXPECT_TRUE(ui::PostMessage(hwnd, WM_USER + 9));
  ui::Application::runFor(10ms);
  EXPECT_EQ(messages(c), std::vector<UINT>{WM_USER + 9});

  c.log.clear();
  // Posted just before deactivation; the destroyed window does not deliver it, so the log shows
  // only WM_DESTROY.
  EXPECT_TRUE(ui::PostMessage(hwnd, WM_USER + 9));
  EXPECT_EQ(c.deactivate(), S_OK);
  EXPECT_FALSE(c.hasWindow());
  EXPECT_EQ(c.windowHandle(), 0u);
  ui::Application::runFor(10ms);
  EXPECT_EQ(messages(c), std::vector<UINT>{WM_DESTROY});
  // Once deactivated, moving the window is refused, yet deactivating again succeeds.
  EXPECT_EQ(c.setObjectRects(&moved, nullptr), E_UNEXPECTED);
  EXPECT_EQ(c.deactivate(), S_OK);
}

TEST(ControlFrame, RefusedCreationLeavesNoWindow) {
  QWidget parent;
  TestControl c;
  c.refuseCreate = true;
  const Rect position{0, 0, 10, 10};
  // WindowProc's -1 for WM_CREATE becomes E_FAIL, and no ui::Window child stays behind.
  EXPECT_EQ(c.activate(&parent, &position), E_FAIL);
  EXPECT_FALSE(c.hasWindow());
  EXPECT_TRUE(parent.findChildren<ui::Window*>().isEmpty());
  EXPECT_EQ(c.activate(nullptr, &position), E_INVALIDARG);
  EXPECT_EQ(c.activate(&parent, nullptr), E_INVALIDARG);
}

TEST(ControlFrame, VerbsByNumberAndName) {
  struct Row {
    std::u16string_view name;
    LONG verb;
    HRESULT result;
    bool windowAfter;
  };
  // Names match regardless of case ("show"); only the activating verbs leave a window.
  const Row rows[] = {
      {u"InPlaceActivate", OLEIVERB_INPLACEACTIVATE, S_OK, true},
      {u"show", OLEIVERB_SHOW, S_OK, true},
      {u"Primary", OLEIVERB_PRIMARY, S_OK, true},
      {u"UIActivate", OLEIVERB_UIACTIVATE, S_OK, true},
      {u"Properties", OLEIVERB_PROPERTIES, E_NOTIMPL, false},
      {u"Open", OLEIVERB_OPEN, E_NOTIMPL, false},
      {u"DiscardUndoState", OLEIVERB_DISCARDUNDOSTATE, S_OK, false},
      {u"Hide", OLEIVERB_HIDE, S_OK, false},
  };
  QWidget parent;
  const Rect position{0, 0, 50, 40};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
    // Starts at a value no row expects, so a lookup that left verb unset would be caught.
    LONG verb = 99;
    ASSERT_TRUE(ControlFrame::verbOfName(row.name, verb));
    EXPECT_EQ(verb, row.verb);
    TestControl c;
    EXPECT_EQ(c.doVerb(verb, &parent, &position), row.result);
    EXPECT_EQ(c.hasWindow(), row.windowAfter);
  }
  LONG verb = 0;
  EXPECT_FALSE(ControlFrame::verbOfName(u"Edit", verb));
  TestControl c;
  // A positive number with no verb behind it is refused.
  EXPECT_EQ(c.doVerb(5, &parent, &position), OLEOBJ_E_INVALIDVERB);

  // Hide keeps the window; showing again needs no new parent.
  ASSERT_EQ(c.doVerb(OLEIVERB_SHOW, &parent, &position), S_OK);
  EXPECT_EQ(c.doVerb(OLEIVERB_HIDE, nullptr, nullptr), S_OK);
  EXPECT_TRUE(c.hasWindow());
  EXPECT_FALSE(c.controlWindow()->isVisible());
  EXPECT_EQ(c.doVerb(OLEIVERB_SHOW, nullptr, nullptr), S_OK);
  // isVisibleTo, because parent itself is never shown.
  EXPECT_TRUE(c.controlWindow()->isVisibleTo(&parent));
}

// A control that goes while active takes its window with it; a parent that
// goes first takes the window, and the control notices.
TEST(ControlFrame, WindowAndControlMayGoInEitherOrder) {
  const Rect position{0, 0, 10, 10};
  {
    QWidget parent;
    auto c = std::make_unique<TestControl>();
    ASSERT_EQ(c->activate(&parent, &position), S_OK);
    const HWND hwnd = c->windowHandle();
    // Destroying the active control destroys its window while the parent still lives.
    c.reset();
    EXPECT_FALSE(ui::IsWindow(hwnd));
  }
  TestControl c;
  {
    QWidget parent;
    ASSERT_EQ(c.activate(&parent, &position), S_OK);
  }
  // The parent took the window with it; deactivating afterwards still succeeds.
  EXPECT_FALSE(c.hasWindow());
  EXPECT_EQ(c.deactivate(), S_OK);
}
