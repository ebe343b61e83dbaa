// For tests of the keyboard focus: walks a Tab cycle as a user does, with key
// presses on the focused widget.
#pragma once
#include <QApplication>
#include <QTest>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Names the focused control (`focused`), presses Tab, and so on for `stops`
// names; then the same back with Shift+Tab. Returns the forward names and the
// backward names read back to front: a cycle walked the same way both ways
// gives the same list twice.
inline std::pair<std::vector<std::string>, std::vector<std::string>> walkTabCycle(
    size_t stops, const std::function<std::string()>& focused) {
  std::vector<std::string> forward;
  std::vector<std::string> backward;
  for (size_t step = 0; step < stops; ++step) {
    forward.push_back(focused());
    if (step + 1 < stops) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  for (size_t step = 0; step < stops; ++step) {
    backward.insert(backward.begin(), focused());
    if (step + 1 < stops) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  }
  return {forward, backward};
}

}  // namespace testing_support
