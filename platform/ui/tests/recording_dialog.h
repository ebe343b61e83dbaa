// Test helper: a dialog that records every command and notification it
// receives, in order, with the fields the tests look at.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace ui_test {

struct Received {
  UINT message;  // WM_COMMAND or WM_NOTIFY
  int id;
  UINT code;
  // TVN_SELCHANGED: action, old and new item; LVN_ITEMCHANGED: row, old and
  // new state; NM_CLICK and friends of a list: row.
  UINT action = 0;
  unsigned oldValue = 0;
  unsigned newValue = 0;
  int row = -1;
};

class RecordingDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  std::vector<Received> received;
  // Runs after each notification is recorded.
  std::function<void(const Received&)> after;

  // Only the codes given, in order.
  [[nodiscard]] std::vector<UINT> codes() const;

 protected:
  bool onCommand(int id, UINT code, HWND control) override;
  LRESULT onNotify(const ui::NotifyHeader& header) override;
};

}  // namespace ui_test
