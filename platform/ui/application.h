// The application object: the one QApplication of the process, made here or
// adopted when the program (a test main, a host) already made one. Qt's event
// loop is the message loop; this object runs it and can end it.
//
// Before it makes a QApplication it chooses the offscreen platform when there
// is no display (neither DISPLAY nor WAYLAND_DISPLAY, and QT_QPA_PLATFORM
// unset) and turns Qt's high-dpi scaling off unless asked for, so that pixel
// geometry applies as given (96 dpi on the offscreen screen).
// Single-threaded: create and use it on the UI thread.
#pragma once
#include <chrono>
#include <memory>

class QApplication;

namespace ui {

class Application {
 public:
  // Makes a QApplication with a program name of its own, or adopts the
  // existing one.
  Application();
  // The same with the program's arguments; argc and argv must outlive this object.
  Application(int& argc, char** argv);
  // Deletes the QApplication when this object made it.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The Application that was made while no other lived, until it goes;
  // null then. One made while another lives adopts the same QApplication.
  [[nodiscard]] static Application* current();

  [[nodiscard]] bool ownsQApplication() const { return owned_ != nullptr; }
  [[nodiscard]] QApplication* qApplication() const;

  // Runs the main loop until quit(); returns quit()'s code, or -1 when the
  // loop is already running.
  int exec();
  [[nodiscard]] bool isRunning() const { return running_; }
  // Ends the main loop and every nested loop inside it with code. Does
  // nothing while the main loop is not running.
  void quit(int code = 0);

  // Runs the event loop (nested, if inside another) for about the given time,
  // delivering posted messages and timer ticks. Does nothing without a
  // QApplication.
  static void runFor(std::chrono::milliseconds time);
  // Delivers the events already waiting, without waiting for more.
  static void processPending();

  // The primary screen's logical dots per inch (96 unless the platform says
  // otherwise); 96 without a QApplication.
  [[nodiscard]] static double screenDpi();

 private:
  void start(int& argc, char** argv);

  int defaultArgc_ = 1;
  char defaultName_[9] = "timekeep";
  char* defaultArgv_[2] = {defaultName_, nullptr};
  std::unique_ptr<QApplication> owned_;
  bool running_ = false;
};

}  // namespace ui
