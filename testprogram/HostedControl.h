// A control hosted by a TimekeepTest form: made through the object model by
// ProgID, initialised as new, given its stored control data, and (when the
// form shows it) activated in place in a panel that it fills and follows as
// the panel is resized. It lives until the hosting form goes: the destructor
// deactivates it and drops the host's references, so the control is
// destroyed then (while the application still runs).
// Single-threaded: UI thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>

#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/control/in_place_control.h"

class QWidget;

namespace timekeep_test {

class HostedControl final : public QObject {
 public:
  // Creates the control and applies the record; null with the reason in
  // `failure` (not registered, no dispatch interface, a record that does not
  // decode, a stored value the control refuses).
  [[nodiscard]] static std::unique_ptr<HostedControl> Create(std::string_view progId,
                                                             std::span<const std::uint8_t> record,
                                                             std::string& failure);
  ~HostedControl() override;
  HostedControl(const HostedControl&) = delete;
  HostedControl& operator=(const HostedControl&) = delete;

  // Activates the control in `panel`, filling it; false with the reason.
  [[nodiscard]] bool Activate(QWidget* panel, std::string& failure);
  // Deactivates the control (its window goes) and releases it; idempotent.
  void Release();

  [[nodiscard]] IDispatch* Dispatch() const { return FDispatch.get(); }
  [[nodiscard]] IUnknown* Unknown() const { return FDispatch.get(); }
  [[nodiscard]] bool Active() const { return FActive; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HostedControl() = default;
  void FollowPanel();

  com::ComPtr<IDispatch> FDispatch;
  com::ComPtr<IInPlaceControl> FInPlace;
  QPointer<QWidget> FPanel;
  bool FActive = false;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace timekeep_test
