#include "platform/ui/application.h"

#include "platform/rtl/clock.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/clock.h"
#include "platform/ui/font_substitution.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

namespace ui {
namespace {

Application* g_current = nullptr;

bool hasValue(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt aborts without a display unless told to draw offscreen.
void prepareEnvironment() {
  if (!hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY") && !hasValue("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("QT_ENABLE_HIGHDPI_SCALING")) setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  // Without a session's runtime folder (root, CI) Qt warns and guesses one:
  // give it a private folder of this user's instead.
  if (!hasValue("XDG_RUNTIME_DIR")) {
    const std::string folder = "/tmp/timekeep-runtime-" + std::to_string(getuid());
    struct stat st {};
    if ((mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && lstat(folder.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0)
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
}

// The run-time library's "now", read from the platform clock.
rtl::DateTime platformNow() {
  const LocalDateTime t = localNow();
  return rtl::combineDateAndTime(rtl::encodeDate(t.year, t.month, t.day),
                                 rtl::encodeTime(t.hour, t.minute, t.second, t.millisecond));
}

}  // namespace

Application::Application() { start(defaultArgc_, defaultArgv_); }

Application::Application(int& argc, char** argv) { start(argc, argv); }

void Application::start(int& argc, char** argv) {
  if (!QApplication::instance()) {
    prepareEnvironment();
    owned_ = std::make_unique<QApplication>(argc, argv);
  }
  installFontSubstitutions();
  // From here on the run-time library reads the platform clock, so a test
  // clock governs its dates as well.
  rtl::installClock(&platformNow);
  if (!g_current) g_current = this;
}

Application::~Application() {
  if (g_current == this) g_current = nullptr;
  owned_.reset();
}

Application* Application::current() { return g_current; }

QApplication* Application::qApplication() const {
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

int Application::exec() {
  if (running_ || !QCoreApplication::instance()) return -1;
  running_ = true;
  const int code = QApplication::exec();
  running_ = false;
  return code;
}

void Application::quit(int code) {
  // exit() rather than quit(): quit() first asks every window to close and
  // gives up when one refuses.
  if (running_) QCoreApplication::exit(code);
}

void Application::runFor(std::chrono::milliseconds time) {
  if (!QCoreApplication::instance()) return;
  QEventLoop loop;
  QTimer::singleShot(time, Qt::PreciseTimer, &loop, [&loop] { loop.quit(); });
  loop.exec();
}

void Application::processPending() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

double Application::screenDpi() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96.0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace ui
