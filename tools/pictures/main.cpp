// timekeep-pictures FOLDER
// Writes PNG pictures of the two controls into FOLDER (made when missing):
// event-list.png, the scheduler's event list holding events of every
// frequency, dialog-N-NAME.png, its Add dialog in the layout of each
// frequency N from 0 to 7, about-timekeep.png, its About box, and of a
// Keyhive control keyhive-properties.png, its property frame with the
// General page, and about-keyhive.png, its About box. It registers the
// Keyhive and Tmkp_2 libraries of its own build tree (../lib beside its
// folder) with the registry in force ($TIMEKEEP_REGISTRY or the user's),
// creates the controls through the object model by their ProgIDs,
// activates them in a window (offscreen without a display) and fills a
// temporary INI file. Prints the path of each picture written, one a line.
// Exits 0 when all twelve pictures were written, 1 on a failure (said on
// standard error), 2 on a usage error.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "interfaces/timekeep2/itimekeep2x.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/hresult.h"
#include "platform/com/object_creation.h"
#include "platform/com/server_module.h"
#include "platform/control/in_place_control.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/modal_loop.h"

namespace {

constexpr const char* kDialogNames[] = {"once",  "hundred-milliseconds", "seconds", "minutes",
                                        "hours", "daily",                "weekly",  "monthly"};

// Events of every frequency, in the list's order.
constexpr const char* kEvents =
    "[Events]\n"
    "[Events.Launch]\nCaption=Product launch\nCommand=announce.sh\nFrequency=0\n"
    "Year=2030\nMonth=6\nDay=1\nTime=09:00:00\nEnabled=TRUE\nOrder=0\n"
    "[Events.Heartbeat]\nCaption=Heartbeat\nCommand=ping\nFrequency=1\nPeriod=5\nEnabled=TRUE\nOrder=1\n"
    "[Events.Poll]\nCaption=Poll the mailbox\nCommand=fetchmail\nFrequency=2\nPeriod=30\nEnabled=TRUE\nOrder=2\n"
    "[Events.Sync]\nCaption=Clock sync\nCommand=ntpdate\nFrequency=3\nPeriod=1\nTime=15\nEnabled=FALSE\nOrder=3\n"
    "[Events.Report]\nCaption=Status report\nCommand=report.sh\nFrequency=4\nPeriod=2\nTime=45\nEnabled=TRUE\n"
    "Order=4\nReadOnly=TRUE\n"
    "[Events.Backup]\nCaption=Nightly backup\nCommand=backup.sh\nFrequency=5\nTime=02:30:00\nEnabled=TRUE\nOrder=5\n"
    "[Events.Review]\nCaption=Weekly review\nCommand=review.sh\nFrequency=6\nDayOfWeek=1\nTime=08:30:00\n"
    "Enabled=TRUE\nOrder=6\n"
    "[Events.Invoice]\nCaption=Invoices\nCommand=invoice.sh\nFrequency=7\nDayOfMonth=21\nTime=23:59:00\n"
    "Enabled=FALSE\nOrder=7\n";

int fail(const std::string& what) {
  std::fprintf(stderr, "timekeep-pictures: %s\n", what.c_str());
  return 1;
}

std::string describe(HRESULT hr) {
  com::ErrorInfo info;
  std::string text = com::formatHresult(hr);
  if (com::takeErrorInfo(info) && !info.description.empty()) text += " " + info.description;
  return text;
}

// Loads a library of the build tree and calls its DllRegisterServer.
bool registerLibrary(const std::string& path, std::string& error) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    const char* reason = dlerror();
    error = "cannot load " + path + (reason ? std::string(": ") + reason : std::string());
    return false;
  }
  auto entry = reinterpret_cast<com::DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  if (!entry) {
    error = path + " does not export DllRegisterServer";
    return false;
  }
  com::clearErrorInfo();
  const HRESULT hr = entry();
  if (FAILED(hr)) {
    error = "registering " + path + " failed: " + describe(hr);
    return false;
  }
  return true;
}

bool save(QWidget* window, const std::string& file) {
  return window && window->grab().save(QString::fromStdString(file), "PNG");
}

void pressKey(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

// Inside the Add dialog's modal loop: one picture per frequency, chosen in
// the frequency list as a user does, then the dialog is closed by its
// title bar.
void pictureEachFrequency(QWidget* window, const std::string& folder, std::vector<std::string>& written) {
  auto* dialog = dynamic_cast<ui::Form*>(window);
  ui::Control* frequencies = dialog ? dialog->component("FrequencyComboBox") : nullptr;
  auto* box = frequencies ? qobject_cast<QComboBox*>(frequencies->widget()) : nullptr;
  if (box) {
    pressKey(box, Qt::Key_Home);
    for (int index = 0; index < 8; ++index) {
      if (index > 0) pressKey(box, Qt::Key_Down);
      ui::Application::processPending();
      if (box->currentIndex() != index) break;
      const std::string file = folder + "/dialog-" + std::to_string(index) + "-" + kDialogNames[index] + ".png";
      if (save(window, file)) written.push_back(file);
    }
  }
  if (window) window->close();
}

// Runs open, which shows a modal window, and saves that window as file;
// the window is closed by its title bar.
bool pictureModal(const std::function<void()>& open, const std::string& file, std::vector<std::string>& written) {
  bool saved = false;
  ui::ModalLoop::setEnteredCallback([&](ui::ModalLoop& loop) {
    ui::ModalLoop::setEnteredCallback(nullptr);
    ui::Application::processPending();
    saved = save(loop.window(), file);
    if (loop.window()) loop.window()->close();
    if (!loop.hasEnded()) loop.end(IDCANCEL);
  });
  open();
  ui::ModalLoop::setEnteredCallback(nullptr);
  if (saved) written.push_back(file);
  return saved;
}

// Activates the control in place in host, a window of its own of the given
// size, and shows it; the failure's text when it cannot.
std::string activateInHost(IInPlaceControl& inPlace, QWidget& host, const char* title, int width, int height) {
  host.setWindowTitle(QString::fromUtf8(title));
  host.resize(width, height);
  const control::Rect position{0, 0, width, height};
  if (const HRESULT hr = inPlace.InPlaceActivate(&host, &position); FAILED(hr))
    return std::string("cannot activate ") + title + ": " + describe(hr);
  host.show();
  return {};
}

// The Keyhive control's property frame and About box, the control active in
// a window of its own on the same INI file.
int pictureKeyhive(const std::string& folder, const std::string& iniFile, std::vector<std::string>& written) {
  com::ComPtr<IDispatch> control;
  if (const HRESULT hr = com::createObject(keyhive::kProgId, control); FAILED(hr))
    return fail(std::string("cannot create ") + keyhive::kProgId + ": " + describe(hr));
  auto inPlace = com::queryInterface<IInPlaceControl>(control.get());
  if (!inPlace) return fail("the Keyhive control offers no in-place activation");
  QWidget host;
  if (const std::string error = activateInHost(*inPlace, host, "Keyhive", 420, 260); !error.empty()) return fail(error);
  keyhive::KeyhiveWrapper keyhive;
  keyhive.attach(control.get());
  keyhive.SetIniFile(iniFile);
  keyhive.SetRoot("Events");
  int code = 0;
  const std::string properties = folder + "/keyhive-properties.png";
  if (!pictureModal([&] { (void)inPlace->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr); }, properties, written))
    code = fail("cannot write " + properties);
  const std::string about = folder + "/about-keyhive.png";
  if (code == 0 && !pictureModal([&] { keyhive.AboutBox(); }, about, written)) code = fail("cannot write " + about);
  (void)inPlace->InPlaceDeactivate();
  return code;
}

int run(const std::string& folder) {
  const std::string libraries = QCoreApplication::applicationDirPath().toStdString() + "/../lib/";
  std::string error;
  for (const char* name : {"libKeyhive.so", "libTmkp_2.so"})
    if (!registerLibrary(libraries + name, error)) return fail(error);

  QTemporaryDir scratch;
  if (!scratch.isValid()) return fail("cannot make a temporary folder");
  const std::string iniFile = scratch.filePath(QStringLiteral("Timekeep.ini")).toStdString();
  {
    std::ofstream ini(iniFile, std::ios::binary);
    ini << kEvents;
    if (!ini) return fail("cannot write " + iniFile);
  }

  com::ComPtr<ITimekeep2X> scheduler;
  if (const HRESULT hr = com::createObject("Timekeep2.Timekeep2X", scheduler); FAILED(hr))
    return fail("cannot create Timekeep2.Timekeep2X: " + describe(hr));
  auto inPlace = com::queryInterface<IInPlaceControl>(scheduler.get());
  if (!inPlace) return fail("the scheduler offers no in-place activation");

  QWidget host;
  if (const std::string error = activateInHost(*inPlace, host, "Timekeep2X", 644, 220); !error.empty())
    return fail(error);

  int code = 0;
  std::vector<std::string> written;
  {
    com::Bstr path(iniFile);
    if (const HRESULT hr = scheduler->put_IniFile(path.get()); FAILED(hr)) {
      code = fail("cannot load the events: " + describe(hr));
    }
  }
  HWND hwnd = 0;
  ui::Form* form = nullptr;
  if (code == 0 && SUCCEEDED(inPlace->GetWindow(&hwnd))) form = dynamic_cast<ui::Form*>(ui::Window::fromHandle(hwnd));
  if (code == 0 && !form) code = fail("the scheduler has no window");

  if (code == 0) {
    ui::Application::processPending();
    const std::string list = folder + "/event-list.png";
    if (save(form, list))
      written.push_back(list);
    else
      code = fail("cannot write " + list);

    ui::ModalLoop::setEnteredCallback([&](ui::ModalLoop& loop) {
      ui::ModalLoop::setEnteredCallback(nullptr);
      pictureEachFrequency(loop.window(), folder, written);
    });
    ui::Control* add = form->component("btnAdd");
    auto* button = add ? qobject_cast<QAbstractButton*>(add->widget()) : nullptr;
    if (button && button->isEnabled()) button->click();
    ui::ModalLoop::setEnteredCallback(nullptr);
    if (code == 0 && written.size() != 1 + 8) code = fail("the Add dialog's pictures were not all written");
  }
  if (code == 0) {
    const std::string about = folder + "/about-timekeep.png";
    if (!pictureModal([&] { (void)scheduler->AboutBox(); }, about, written)) code = fail("cannot write " + about);
  }
  if (code == 0) code = pictureKeyhive(folder, iniFile, written);

  (void)inPlace->InPlaceDeactivate();
  for (const std::string& file : written) std::printf("%s\n", file.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !*argv[1] || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: timekeep-pictures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  // The application object falls back to the offscreen platform without a
  // display. Qt does not see our arguments.
  ui::Application application;
  QCoreApplication::setApplicationName(QStringLiteral("timekeep-pictures"));
  if (!QDir().mkpath(QString::fromStdString(folder))) return fail("cannot make " + folder);
  return run(QDir(QString::fromStdString(folder)).absolutePath().toStdString());
}
