// Sending and posting window messages.
//
// SendMessage calls the window's handler at once and returns its result.
// PostMessage queues the message and returns; the loop (the main one or any
// nested one) delivers posted messages later, in posting order. A message may
// carry a record it owns: the handler receives it, and a message that cannot
// be delivered (no such window, or the window went before delivery) frees
// its record without calling any handler. Single-threaded: UI thread only.
#pragma once
#include <memory>

#include "platform/ui/message_vocabulary.h"

namespace ui {

// True while the handle names a live window.
[[nodiscard]] bool IsWindow(HWND hwnd);

// Calls the handler of hwnd now and returns its result; 0 (and the record
// freed) when hwnd names no window. Handlers may send again, also to the
// same window, and may destroy the window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                    std::unique_ptr<PostedRecord> record = nullptr);

// Queues the message for hwnd and returns true; false, with the record freed
// at once, when hwnd names no window or there is no application object.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                 std::unique_ptr<PostedRecord> record = nullptr);

}  // namespace ui
