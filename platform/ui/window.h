// The window class of the UI layer: a Qt widget with a window handle and one
// message handler, through which every sent, posted and timer message passes.
//
// A window registers its handle when constructed and unregisters it when
// destroyed; from then on its handle names nothing, its timers stop and the
// messages still posted to it are dropped (their records freed, not delivered).
// Single-threaded: use on the UI thread only.
#pragma once
#include <memory>

#include <QWidget>

#include "platform/ui/message_vocabulary.h"

namespace ui {

namespace detail {
struct MessageDelivery;
}

class Window : public QWidget {
 public:
  explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // This window's handle; 0 once destroyWindow() ran.
  [[nodiscard]] HWND hwnd() const { return hwnd_; }

  // The live window a handle names, or null.
  [[nodiscard]] static Window* fromHandle(HWND hwnd);

  // Completes creation by sending WM_CREATE to the handler. False when the
  // handler refuses with -1; the caller then deletes the window. Later calls
  // do nothing and return true.
  [[nodiscard]] bool finishCreate();

  // Sends WM_DESTROY to this window and then to its child windows, takes
  // their handles out of the table at once and deletes the widget later,
  // from the loop (so it is safe inside the window's own handler). Deleting a
  // Window directly also unregisters it, but sends no WM_DESTROY.
  void destroyWindow();

 protected:
  // The message handler. The record, when the message carries one, belongs to
  // the handler (see recordAs). The base handles nothing and returns 0.
  virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                std::unique_ptr<PostedRecord> record);

  // Delivers WM_SIZE (SIZE_RESTORED, width and height) on every Qt resize
  // event; Qt sends those to a hidden widget when it is shown.
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend struct detail::MessageDelivery;
  void unregister();

  HWND hwnd_ = 0;
  bool created_ = false;
  bool destroying_ = false;
};

// Moves a top-level window so that its frame is centred on over's window (on
// the primary screen's free area without over), then as little as needed to
// lie wholly inside the free area of its screen (keepOnScreen); the frame's
// size is the window's own until it is shown.
void centreOn(QWidget& window, const QWidget* over);

// Moves a top-level window as little as needed for its frame to lie wholly
// inside the free area (without panels and docks) of the screen that holds
// its top left corner (else its centre, else the primary screen); a frame
// larger than that area goes to the area's top left.
void keepOnScreen(QWidget& window);

// The window that a modal dialog or box without an owner of its own goes
// over: the active window; without one (no window manager activates
// windows), the application's one visible top-level window when it has just
// one; else none.
[[nodiscard]] QWidget* defaultOwner();

}  // namespace ui
