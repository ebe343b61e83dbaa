// Test helpers: a window that logs the messages it handles and a record that
// counts its destructions.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui_test {

struct CountedRecord : ui::PostedRecord {
  CountedRecord(int* destroyed, std::string text) : destroyed(destroyed), text(std::move(text)) {}
  ~CountedRecord() override { ++*destroyed; }
  int* destroyed;
  std::string text;
};

struct OtherRecord : ui::PostedRecord {};

struct LoggedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::string record;  // the record's text, when it was a CountedRecord
};

// Logs every message into a log that may be shared by several windows; an
// optional hook runs after logging and gives the result. The handler takes
// the record only when keepRecord is set (to show that it is freed anyway).
class LoggingWindow : public ui::Window {
 public:
  using Hook = std::function<LRESULT(LoggingWindow& self, UINT message, WPARAM wParam,
                                     LPARAM lParam, std::unique_ptr<ui::PostedRecord>& record)>;

  explicit LoggingWindow(std::vector<LoggedMessage>* log, QWidget* parent = nullptr)
      : ui::Window(parent), log_(log) {}

  Hook hook;

 protected:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                        std::unique_ptr<ui::PostedRecord> record) override;

 private:
  std::vector<LoggedMessage>* log_;
};

// Messages of one kind from a log.
std::vector<LoggedMessage> only(const std::vector<LoggedMessage>& log, UINT message);

}  // namespace ui_test
