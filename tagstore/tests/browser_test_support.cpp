/*
 * Helpers for tests that host the tag browser control. HostedControl creates the control, attaches
 * an automation wrapper and an event sink, and activates it in place inside a host widget. It then
 * reaches the browser's tree, list, buttons and labels by resource id, to read them or to click
 * them with real mouse and key events. OnNextModal installs a one-shot hook on the modal loop, so
 * a test can act inside a dialog whose DoModal blocks. The file helpers use binary mode so line
 * endings stay exactly as written.
 */
#include "tagstore/tests/browser_test_support.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/control/in_place_control.h"
#include "platform/ui/application.h"
#include "platform/ui/list_view.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "tagstore/browser_resources.h"

namespace browser_test {

namespace res = browser_resources;
using namespace std::chrono_literals;

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

HostedControl::HostedControl() : control_(CKeyhiveCtrl::create()), sink_(keyhive_test::EventSink::create()) {
  auto dispatch = com::queryInterface<IDispatch>(control_->identity());
  wrapper_.attach(dispatch.get());
  // A zero result from connect counts as failure to attach the event sink.
  EXPECT_NE(keyhive_test::connect(dispatch.get(), sink_.get()), 0u);
  host_.setWindowTitle("Keyhive host");
}

// Deactivates first, then runs events briefly so work queued by the deactivation runs before the
// members are destroyed.
HostedControl::~HostedControl() {
  deactivate();
  pump();
}

void HostedControl::activate(int width, int height) {
  // The host is 20 pixels larger each way than the control's rectangle.
  host_.resize(width + 20, height + 20);
  const control::Rect position{0, 0, width, height};
  ASSERT_EQ(com::queryInterface<IInPlaceControl>(control_->identity())->InPlaceActivate(&host_, &position), S_OK);
  host_.show();
  host_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  // Activation must have created the browser, because the item helpers below dereference browser()
  // without checking it.
  ASSERT_NE(browser(), nullptr);
}

void HostedControl::deactivate() {
  (void)com::queryInterface<IInPlaceControl>(control_->identity())->InPlaceDeactivate();
}

void HostedControl::setObjectRects(int width, int height) {
  const control::Rect position{0, 0, width, height};
  ASSERT_EQ(com::queryInterface<IInPlaceControl>(control_->identity())->SetObjectRects(&position, nullptr), S_OK);
}

void HostedControl::pump() { ui::Application::runFor(20ms); }

ui::TreeView& HostedControl::tree() { return *browser()->itemAs<ui::TreeView>(res::IDC_TREE); }
ui::ListView& HostedControl::list() { return *browser()->itemAs<ui::ListView>(res::IDC_LIST); }
ui::PushButton& HostedControl::button(int id) { return *browser()->itemAs<ui::PushButton>(id); }
ui::StaticText& HostedControl::label(int id) { return *browser()->itemAs<ui::StaticText>(id); }

std::vector<std::string> HostedControl::treeLines() {
  std::vector<std::string> lines;
  ui::TreeView& t = tree();
  const std::function<void(ui::TreeItemId, int)> walk = [&](ui::TreeItemId parent, int depth) {
    for (ui::TreeItemId item : t.children(parent)) {
      const ui::TreeView::Images images = t.itemImages(item);
      // Each line is indented two spaces per level and ends with the normal/selected image
      // indices; for example, a depth-1 item reads "  B 1/2".
      lines.push_back(std::string(2 * depth, ' ') + t.itemText(item) + " " + std::to_string(images.normal) + "/" +
                      std::to_string(images.selected));
      walk(item, depth + 1);
    }
  };
  walk(ui::TreeView::kRoot, 0);
  return lines;
}

ui::TreeItemId HostedControl::itemOf(const std::string& nodePath) {
  ui::TreeView& t = tree();
  const std::function<ui::TreeItemId(ui::TreeItemId, const std::string&)> find =
      [&](ui::TreeItemId parent, const std::string& prefix) -> ui::TreeItemId {
    for (ui::TreeItemId item : t.children(parent)) {
      const std::string path = prefix.empty() ? t.itemText(item) : prefix + "." + t.itemText(item);
      if (path == nodePath) return item;
      // Descends only into an item whose path plus a dot begins nodePath, so A.B enters A but not
      // AB. The walk returns 0 when nothing matches.
      if (nodePath.compare(0, path.size() + 1, path + ".") == 0)
        if (ui::TreeItemId below = find(item, path)) return below;
    }
    return 0;
  };
  return find(ui::TreeView::kRoot, "");
}

std::vector<std::string> HostedControl::rows() {
  std::vector<std::string> out;
  ui::ListView& l = list();
  for (int row = 0; row < l.rowCount(); ++row)
    out.push_back(l.columnCount() >= 2 ? l.itemText(row, 0) + "=" + l.itemText(row, 1) : l.itemText(row, 0));
  return out;
}

std::string HostedControl::buttonStates() {
  std::string states;
  for (int id : {res::IDC_ADDNODE, res::IDC_DELETENODE, res::IDC_ADDTAG, res::IDC_DELETETAG}) {
    ui::PushButton& b = button(id);
    // Visibility is judged relative to the browser, so the result does not depend on whether the
    // host window is shown.
    states += !b.isVisibleTo(browser()) ? '.' : b.isEnabled() ? '+' : '-';
  }
  return states;
}

void HostedControl::clickItem(const std::string& nodePath) {
  ui::TreeView& t = tree();
  const ui::TreeItemId item = itemOf(nodePath);
  ASSERT_NE(item, 0u) << nodePath;
  // Collapsed ancestors are expanded first, so the item has an on-screen rectangle to click.
  for (ui::TreeItemId up = t.parentItem(item); up != 0; up = t.parentItem(up)) t.expand(up);
  QTest::mouseClick(t.treeWidget()->viewport(), Qt::LeftButton, {}, t.itemRect(item).center());
}

void HostedControl::clickRow(int row) {
  ui::ListView& l = list();
  ASSERT_LT(row, l.rowCount());
  QTest::mouseClick(l.treeWidget()->viewport(), Qt::LeftButton, {}, l.rowRect(row).center());
}

void HostedControl::doubleClickRow(int row) {
  ui::ListView& l = list();
  ASSERT_LT(row, l.rowCount());
  QWindow* window = l.window()->windowHandle();
  QWidget* viewport = l.treeWidget()->viewport();
  // The row centre is mapped through global coordinates into the top-level window, because the
  // double click is sent to the QWindow rather than to the viewport.
  const QPoint at = window->mapFromGlobal(viewport->mapToGlobal(l.rowRect(row).center()));
  QTest::mouseDClick(window, Qt::LeftButton, {}, at);
}

void HostedControl::treeKey(Qt::Key key) { QTest::keyClick(tree().treeWidget(), key); }

void HostedControl::clickButton(int id) { QTest::mouseClick(button(id).button(), Qt::LeftButton); }

OnNextModal::OnNextModal(std::function<void(QWidget* window)> action) {
  // The hook clears itself before running action, so a dialog opened inside action does not fire
  // it again. ran_ is captured by copy and written through, so ran() on the object sees the flag.
  ui::ModalLoop::setEnteredCallback([ran = ran_, action](ui::ModalLoop& loop) {
    ui::ModalLoop::setEnteredCallback(nullptr);
    *ran = true;
    action(loop.window());
  });
}

// Clears the hook in case no dialog opened, so it cannot fire in a later test.
OnNextModal::~OnNextModal() { ui::ModalLoop::setEnteredCallback(nullptr); }

}  // namespace browser_test
