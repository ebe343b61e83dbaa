/*
 * Create runs in a fixed order: decode the record, create the object by ProgID, call InitNew when
 * the object offers IPersistStreamInit, apply the stored properties, then keep the stored size and
 * the in-place interface. Any failure returns null with the ProgID and a reason, and the
 * unique_ptr destroys the half-made host. Activate later sizes and activates the control in a
 * panel, and it filters that panel's resizes so the control's rectangles follow. Release undoes
 * the activation and drops both interface pointers.
 */
#include "testprogram/HostedControl.h"

#include <QEvent>
#include <QWidget>

#include "platform/com/error_info.h"
#include "platform/com/object_creation.h"
#include "platform/control/persist_stream.h"
#include "platform/ui/application.h"
#include "testprogram/ControlData.h"
#include "testprogram/HostCalls.h"

namespace timekeep_test {

namespace {

std::string takeReason(HRESULT hr) {
  com::ErrorInfo info;
  // An empty description in the error info falls back to the HRESULT's meaning.
  if (com::takeErrorInfo(info) && !info.description.empty()) return info.description;
  return com::describeHresult(hr);
}

}  // namespace

std::unique_ptr<HostedControl> HostedControl::Create(std::string_view progId, std::span<const std::uint8_t> record,
                                                     std::string& failure) {
  const std::string what = "cannot create the control " + std::string(progId) + ": ";
  std::string error;
  const std::optional<ControlData> data = DecodeControlData(record, error);
  // Decoding comes first, so a bad record fails before any object is created.
  if (!data) {
    failure = what + error;
    return nullptr;
  }
  std::unique_ptr<HostedControl> hosted(new HostedControl);
  com::clearErrorInfo();
  const HRESULT hr = com::createObject(progId, hosted->FDispatch);
  // A success code that yields no interface is reported as E_NOINTERFACE.
  if (FAILED(hr) || !hosted->FDispatch) {
    failure = what + takeReason(FAILED(hr) ? hr : E_NOINTERFACE);
    return nullptr;
  }
  // Objects without IPersistStreamInit skip InitNew and still get their stored properties.
  if (auto persist = hosted->FDispatch.query<IPersistStreamInit>()) {
    com::clearErrorInfo();
    const HRESULT init = persist->InitNew();
    if (FAILED(init)) {
      failure = what + takeReason(init);
      return nullptr;
    }
  }
  try {
    ApplyControlData(hosted->FDispatch.get(), *data);
  } catch (const HostCallError& stored) {
    failure = what + stored.what();
    return nullptr;
  }
  hosted->FWidth = data->width;
  hosted->FHeight = data->height;
  // FInPlace may be null here; Activate then refuses.
  hosted->FInPlace = hosted->FDispatch.query<IInPlaceControl>();
  return hosted;
}

HostedControl::~HostedControl() { Release(); }

bool HostedControl::Activate(QWidget* panel, std::string& failure) {
  if (!FInPlace || !panel) {
    failure = "the control cannot be shown in place";
    return false;
  }
  // A zero width or height leaves the control at its own extent.
  if (FWidth > 0 && FHeight > 0) {
    // The stored site size, in the control's HIMETRIC units.
    const double dpi = ui::Application::screenDpi();
    control::SIZEL extent{control::pixelsToHimetric(FWidth, dpi), control::pixelsToHimetric(FHeight, dpi)};
    (void)FInPlace->SetExtent(DVASPECT_CONTENT, &extent);
  }
  // Whatever the stored size, the control is placed at the panel's top-left and given the panel's
  // full size.
  const control::Rect position{0, 0, panel->width(), panel->height()};
  com::clearErrorInfo();
  const HRESULT hr = FInPlace->InPlaceActivate(panel, &position);
  if (FAILED(hr)) {
    failure = takeReason(hr);
    return false;
  }
  FActive = true;
  // FPanel is a QPointer, so a panel that has been destroyed reads as null, and FollowPanel and
  // Release then skip it.
  FPanel = panel;
  panel->installEventFilter(this);
  return true;
}

void HostedControl::FollowPanel() {
  if (!FActive || !FPanel || !FInPlace) return;
  const control::Rect position{0, 0, FPanel->width(), FPanel->height()};
  (void)FInPlace->SetObjectRects(&position, &position);
}

bool HostedControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPanel && event->type() == QEvent::Resize) FollowPanel();
  return QObject::eventFilter(watched, event);
}

// A second call finds FActive false and both pointers null, so it does no more than clear error
// info again.
void HostedControl::Release() {
  if (FPanel) FPanel->removeEventFilter(this);
  if (FActive && FInPlace) (void)FInPlace->InPlaceDeactivate();
  FActive = false;
  FInPlace.reset();
  FDispatch.reset();
  com::clearErrorInfo();
}

}  // namespace timekeep_test
