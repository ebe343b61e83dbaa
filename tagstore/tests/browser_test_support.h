// Shared by the browser tests: a Keyhive control made in this process,
// hosted in a shown top-level window as a container hosts it, with an event
// sink; views of its browser's tree, list and buttons as plain text; and a
// way to act inside the next modal dialog.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/unknown.h"
#include "platform/ui/tree_view.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/tag_browser_dlg.h"
#include "tagstore/tests/keyhive_test_support.h"

namespace ui {
class ListView;
class PushButton;
class StaticText;
}  // namespace ui

namespace browser_test {

void writeFile(const std::string& path, const std::string& text);
[[nodiscard]] std::string readFile(const std::string& path);

class HostedControl {
 public:
  HostedControl();
  ~HostedControl();
  HostedControl(const HostedControl&) = delete;
  HostedControl& operator=(const HostedControl&) = delete;

  [[nodiscard]] CKeyhiveCtrl& control() { return *control_; }
  [[nodiscard]] keyhive::KeyhiveWrapper& wrapper() { return wrapper_; }
  [[nodiscard]] std::vector<std::string>& events() { return sink_->log; }
  [[nodiscard]] QWidget& host() { return host_; }

  // Activates the control in the host at (0, 0) with that size, shows the
  // host and waits until it is active.
  void activate(int width = 413, int height = 317);
  void deactivate();
  // Moves and sizes the active control as a container does.
  void setObjectRects(int width, int height);

  // Runs the loop until the posted change messages are handled.
  static void pump();

  [[nodiscard]] CTagBrowserDlg* browser() { return control_->browser(); }
  [[nodiscard]] ui::TreeView& tree();
  [[nodiscard]] ui::ListView& list();
  [[nodiscard]] ui::PushButton& button(int id);
  [[nodiscard]] ui::StaticText& label(int id);

  // The tree, one line per item in display order: two blanks per level, the
  // text, and the normal and selected picture ("  B 16/17").
  [[nodiscard]] std::vector<std::string> treeLines();
  // The item with this node path ("A.B"), 0 when none.
  [[nodiscard]] ui::TreeItemId itemOf(const std::string& nodePath);
  // The rows: "name" in the one-column form, "name=value" with two columns.
  [[nodiscard]] std::vector<std::string> rows();
  // The four buttons in template order (Add node, Delete node, Add tag,
  // Delete tag): "+" enabled, "-" disabled, "." hidden.
  [[nodiscard]] std::string buttonStates();

  // Real input: a left click on a tree item or a list row, a double click on
  // a row (through the window, so Qt makes it from two clicks), a key in the
  // tree, and a click on a button.
  void clickItem(const std::string& nodePath);
  void clickRow(int row);
  void doubleClickRow(int row);
  void treeKey(Qt::Key key);
  void clickButton(int id);

 private:
  com::ComPtr<CKeyhiveCtrl> control_;
  com::ComPtr<keyhive_test::EventSink> sink_;
  keyhive::KeyhiveWrapper wrapper_;
  QWidget host_;
};

// Runs action once, inside the next modal loop that starts (a dialog or a
// message box of our own), with that loop's window; the action ends the loop.
class OnNextModal {
 public:
  explicit OnNextModal(std::function<void(QWidget* window)> action);
  ~OnNextModal();
  OnNextModal(const OnNextModal&) = delete;
  OnNextModal& operator=(const OnNextModal&) = delete;

  [[nodiscard]] bool ran() const { return *ran_; }

 private:
  std::shared_ptr<bool> ran_ = std::make_shared<bool>(false);
};

}  // namespace browser_test
