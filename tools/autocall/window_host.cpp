/*
 * Hosts a control that supports in-place activation in a top-level Qt window, so autocall can show
 * it, take pictures of it, resize it and run its verbs. activate creates the host window once, at
 * a size taken from the control's extent; shot and resize need that window, while verb works with
 * or without it. Every method refuses first when the object has no in-place interface. Failures
 * come back as Failure values, with the error info cleared before each control call so that a
 * stale message is not picked up.
 */
#include "tools/autocall/window_host.h"

#include <charconv>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/ui/application.h"
#include "tools/autocall/value_text.h"

namespace autocall {

Failure inPlaceNotAvailable() {
  return {E_NOINTERFACE, "in-place activation is not available for this object"};
}

// control_ stays null when the object does not offer IInPlaceControl, and every method checks that
// first.
WindowHost::WindowHost(IUnknown& object) : control_(com::queryInterface<IInPlaceControl>(&object)) {}

WindowHost::~WindowHost() { close(); }

std::optional<Failure> WindowHost::activate() {
  if (!control_) return inPlaceNotAvailable();
  // A second activate does nothing while the host window exists.
  if (host_) return std::nullopt;
  control::SIZEL extent;
  // When the extent cannot be read, a zero extent leads to the 100 by 50 pixel fallback below.
  if (FAILED(control_->GetExtent(DVASPECT_CONTENT, &extent))) extent = {};
  const double dpi = ui::Application::screenDpi();
  // The extent is in HIMETRIC units and is turned into pixels at the screen's DPI.
  LONG width = control::himetricToPixels(extent.cx, dpi);
  LONG height = control::himetricToPixels(extent.cy, dpi);
  if (width <= 0 || height <= 0) {
    width = 100;
    height = 50;
  }
  position_ = {0, 0, width, height};

  auto host = std::make_unique<QWidget>();
  host->setWindowTitle(QStringLiteral("autocall"));
  host->resize(static_cast<int>(width), static_cast<int>(height));
  com::clearErrorInfo();
  // host_ is set only after success, so a failed activation leaves no window and later shot and
  // size report that the object has no window.
  const HRESULT hr = control_->InPlaceActivate(host.get(), &position_);
  if (FAILED(hr)) {
    Failure failure = failureFromErrorInfo(hr);
    failure.description = "the object could not be activated in place: " + failure.description;
    return failure;
  }
  host->show();
  host_ = std::move(host);
  return std::nullopt;
}

QWidget* WindowHost::controlWindow() const {
  if (!host_) return nullptr;
  const auto children = host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // The control's window is taken to be the host's first direct child widget.
  return children.isEmpty() ? nullptr : children.first();
}

std::optional<Failure> WindowHost::shot(const std::string& file) {
  if (!control_) return inPlaceNotAvailable();
  if (!host_) return Failure{E_UNEXPECTED, "the object has no window: start autocall with --window"};
  QWidget* window = controlWindow();
  if (!window) return Failure{E_UNEXPECTED, "the control's window is gone"};
  if (file.empty()) return Failure{E_INVALIDARG, "shot needs a file name"};
  if (!window->grab().save(QString::fromStdString(file), "PNG"))
    return Failure{E_FAIL, "cannot write " + quoteText(file)};
  return std::nullopt;
}

std::optional<Failure> WindowHost::resize(long width, long height) {
  if (!control_) return inPlaceNotAvailable();
  if (!host_) return Failure{E_UNEXPECTED, "the object has no window: start autocall with --window"};
  // The range is checked before any change, so a rejected size leaves both the window and
  // position_ as they were.
  if (width <= 0 || height <= 0 || width > 10000 || height > 10000)
    return Failure{E_INVALIDARG, "size takes a width and a height from 1 to 10000 pixels"};
  position_ = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  host_->resize(static_cast<int>(width), static_cast<int>(height));
  com::clearErrorInfo();
  // The same rectangle is given as position and clip, since the control fills the host.
  const HRESULT hr = control_->SetObjectRects(&position_, &position_);
  if (FAILED(hr)) return failureFromErrorInfo(hr);
  return std::nullopt;
}

std::optional<Failure> WindowHost::verb(const Word& name) {
  if (!control_) return inPlaceNotAvailable();
  QWidget* parent = host_.get();
  // Without a host window, the verb gets no parent and no position.
  const control::Rect* position = host_ ? &position_ : nullptr;
  LONG number = 0;
  const char* begin = name.text.data();
  const char* end = begin + name.text.size();
  const auto [stop, ec] = std::from_chars(begin, end, number);
  // Only an unquoted word that parses whole as an integer is a verb number: -5 calls DoVerb(-5),
  // while "5" in quotes or 5x is looked up by name.
  const bool numbered = !name.quoted && !name.text.empty() && ec == std::errc() && stop == end;

  com::clearErrorInfo();
  HRESULT hr = S_OK;
  if (numbered) {
    hr = control_->DoVerb(number, parent, position);
  } else {
    const std::u16string wide = com::utf8ToUtf16(name.text);
    hr = control_->DoVerbByName(wide.c_str(), parent, position);
  }
  if (SUCCEEDED(hr)) return std::nullopt;
  if (hr == OLEOBJ_E_INVALIDVERB) {
    // The error info is cleared so that it cannot mix with this fixed message.
    com::clearErrorInfo();
    return Failure{hr, "the object has no verb " + name.written()};
  }
  Failure failure = failureFromErrorInfo(hr);
  // E_INVALIDARG with no host window gets a hint to start with --window.
  if (hr == E_INVALIDARG && !host_)
    failure.description += " (verbs that show the object need autocall --window)";
  return failure;
}

void WindowHost::close() {
  // The control is deactivated only if it was activated; resetting host_ makes a second close,
  // such as the one in the destructor, do nothing.
  if (control_ && host_) (void)control_->InPlaceDeactivate();
  host_.reset();
}

}  // namespace autocall
