/*
 * Implements the behaviour all controls share: persistence, the extent, verbs and the control's
 * own window. load, save and saveSize all run the one DoPropExchange routine, with a PropExchange
 * in loading or saving mode. load first saves the current values into memory, so a failed load can
 * load them back. The window is a ControlWindow held through a QPointer: activate creates or
 * reuses it, OnSetObjectRects places it and feeds its pixel size back into the extent, and
 * destroyControlWindow or the destructor tears it down. Window messages and the properties verb
 * run between holdSelf and releaseSelf.
 */
#include "platform/control/control_frame.h"

#include <array>
#include <utility>

#include <QRect>
#include <QWidget>

#include "platform/com/error_info.h"
#include "platform/control/control_window.h"
#include "platform/control/in_place_control.h"
#include "platform/control/property_frame.h"
#include "platform/text/ascii.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace control {
namespace {

// Delivers a resize that Qt keeps for later as WM_SIZE now.
void sendPendingSize(ControlWindow& window) {
  // Does nothing when Qt holds no resize or the window has no handle yet.
  if (!window.testAttribute(Qt::WA_PendingResizeEvent) || window.hwnd() == 0) return;
  // Clearing the flag stops Qt from delivering the same resize again when the window is shown.
  window.setAttribute(Qt::WA_PendingResizeEvent, false);
  ui::SendMessage(window.hwnd(), WM_SIZE, SIZE_RESTORED,
                  ui::makeLParam(static_cast<unsigned>(window.width()), static_cast<unsigned>(window.height())));
}

struct VerbName {
  std::u16string_view name;
  LONG verb;
};

// Verb names that verbOfName matches without regard to ASCII case.
constexpr std::array<VerbName, 8> kVerbNames{{
    {u"Primary", OLEIVERB_PRIMARY},
    {u"Show", OLEIVERB_SHOW},
    {u"Open", OLEIVERB_OPEN},
    {u"Hide", OLEIVERB_HIDE},
    {u"UIActivate", OLEIVERB_UIACTIVATE},
    {u"InPlaceActivate", OLEIVERB_INPLACEACTIVATE},
    {u"DiscardUndoState", OLEIVERB_DISCARDUNDOSTATE},
    {u"Properties", OLEIVERB_PROPERTIES},
}};

// Moves and sizes the window. It hears WM_SIZE at once, also while it or its
// parent is hidden (Qt would wait until it is shown).
void placeWindow(ControlWindow& window, const Rect& position) {
  window.setGeometry(position.left, position.top, position.width(), position.height());
  sendPendingSize(window);
}

HRESULT loadFailure(const PropExchange& px) {
  return com::failWith(px.failureCode(), IID_NULL, "Control", "The stored properties cannot be loaded: " +
                                                               px.failureDetail() + ".");
}

}  // namespace

ControlFrame::~ControlFrame() {
  // The window is detached before it is destroyed, so its teardown calls nothing in a frame that
  // is going away. A derived control that needs WM_DESTROY calls destroyControlWindow in its own
  // destructor.
  if (window_) {
    window_->detach();
    window_->destroyWindow();
  }
}

// window_ is a QPointer, so it is null once the widget has been deleted, and the handle is 0 after
// destroyWindow.
bool ControlFrame::hasWindow() const { return window_ && window_->hwnd() != 0; }

HWND ControlFrame::windowHandle() const { return window_ ? window_->hwnd() : 0; }

ui::Window* ControlFrame::controlWindow() const { return hasWindow() ? window_.data() : nullptr; }

HRESULT ControlFrame::initNew() {
  OnResetState();
  modified_ = false;
  return S_OK;
}

HRESULT ControlFrame::load(PropertyByteSource& source) {
  // The values before the load, to put back when it fails half-way.
  MemoryByteSink previous;
  {
    // When the current values cannot be saved, the load fails before the source is read.
    PropExchange snapshot = PropExchange::saving(previous);
    DoPropExchange(snapshot);
    if (!snapshot.ok()) return com::failWith(E_UNEXPECTED, IID_NULL, "Control", "The current properties cannot be kept.");
  }
  PropExchange px = PropExchange::loading(source);
  DoPropExchange(px);
  if (!px.ok()) {
    // Loading the snapshot puts back any values the failed exchange had already changed. The
    // modified flag stays as it was.
    MemoryByteSource back(previous.bytes());
    PropExchange restore = PropExchange::loading(back);
    DoPropExchange(restore);
    return loadFailure(px);
  }
  modified_ = false;
  return S_OK;
}

HRESULT ControlFrame::save(PropertyByteSink& sink, bool clearDirty) {
  PropExchange px = PropExchange::saving(sink);
  DoPropExchange(px);
  if (!px.ok())
    return com::failWith(px.failureCode(), IID_NULL, "Control", "The properties cannot be saved: " + px.failureDetail() + ".");
  if (clearDirty) modified_ = false;
  return S_OK;
}

// Runs a full save into memory and returns the number of bytes written.
ULONG ControlFrame::saveSize() {
  MemoryByteSink sink;
  PropExchange px = PropExchange::saving(sink);
  DoPropExchange(px);
  return static_cast<ULONG>(sink.bytes().size());
}

void ControlFrame::DoPropExchange(PropExchange& px) {
  LONG cx = extent_.cx;
  LONG cy = extent_.cy;
  // The order of width, height, then mask is the stored layout, and a derived DoPropExchange
  // follows it. An exchange failure stays recorded in px.
  if (!px.exchangeLong(cx) || !px.exchangeLong(cy)) return;
  DWORD stockMask = 0;
  if (!px.exchangeULong(stockMask)) return;
  if (px.isLoading()) {
    // Both checks come before the assignment, so refused data leaves the extent unchanged. When
    // saving, the mask is always 0.
    if (cx < 0 || cy < 0) {
      px.failBadContent("the stored extent is negative");
      return;
    }
    if (stockMask != 0) {
      px.failBadContent("the stored data holds stock properties this control does not have");
      return;
    }
    extent_ = SIZEL{cx, cy};
  }
}

void ControlFrame::OnResetState() { extent_ = kDefaultExtent; }

bool ControlFrame::ExchangeVersion(PropExchange& px, DWORD version, bool convert) {
  return px.exchangeVersion(version, convert);
}

LRESULT ControlFrame::WindowProc(UINT, WPARAM, LPARAM, std::unique_ptr<ui::PostedRecord>) { return 0; }

void ControlFrame::OnDraw(QPainter&, const QRect&) {}

// clip is not used. After the move, the extent is updated from the new pixel size.
void ControlFrame::OnSetObjectRects(const Rect& position, const Rect*) {
  if (!hasWindow()) return;
  placeWindow(*window_, position);
  noteWindowSize(position.width(), position.height());
}

HRESULT ControlFrame::OnProperties(QWidget* parent) {
  const std::vector<CLSID> pages = GetPropPageIDs();
  IUnknown* object = propertyObject();
  // E_NOTIMPL also when there is no COM object to edit.
  if (pages.empty() || !object) return E_NOTIMPL;
  if (!parent && hasWindow()) parent = window_.data();
  holdSelf();  // the frame's pages may drop every other reference
  const HRESULT hr = showPropertyFrame(parent, GetUserTypeName(), {object}, pages);
  releaseSelf();
  return hr;
}

LRESULT ControlFrame::windowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                    std::unique_ptr<ui::PostedRecord> record) {
  holdSelf();
  const LRESULT result = WindowProc(message, wParam, lParam, std::move(record));
  releaseSelf();
  return result;
}

void ControlFrame::noteWindowSize(LONG width, LONG height) {
  // The extent follows the window, unless it already stands for this size.
  const double dpi = ui::Application::screenDpi();
  // At 96 dpi the default 2646 HIMETRIC maps to 100 pixels. A 100-pixel window therefore leaves
  // 2646 as it is, and only a different width such as 101 rewrites the extent, so rounding does
  // not drift the stored value.
  if (himetricToPixels(extent_.cx, dpi) != width) extent_.cx = pixelsToHimetric(width, dpi);
  if (himetricToPixels(extent_.cy, dpi) != height) extent_.cy = pixelsToHimetric(height, dpi);
}

HRESULT ControlFrame::activate(QWidget* parent, const Rect* position) {
  if (!parent || !position) return E_INVALIDARG;
  // An empty rectangle with zero width and height is accepted.
  if (position->width() < 0 || position->height() < 0) return E_INVALIDARG;
  if (hasWindow()) {
    if (window_->parentWidget() != parent) window_->setParent(parent);
    OnSetObjectRects(*position, nullptr);
    window_->show();
    return S_OK;
  }
  if (window_) window_->detach();  // a destroyed window still waiting for deletion
  auto* window = new ControlWindow(*this, parent);
  window->setGeometry(position->left, position->top, position->width(), position->height());
  window_ = window;
  // On failure the window is detached and deleted, and window_ goes null with it.
  if (!window->finishCreate()) {
    window->detach();
    delete window;
    return com::failWith(E_FAIL, IID_NULL, "Control", "The control's window could not be created.");
  }
  if (!hasWindow()) return E_FAIL;  // the creation handler destroyed it
  noteWindowSize(position->width(), position->height());
  // The geometry was set before the handle existed, so the resize Qt holds goes out now. Its
  // handler may destroy the window, which the next check catches.
  sendPendingSize(*window);
  if (!hasWindow()) return E_FAIL;
  window->show();
  return S_OK;
}

HRESULT ControlFrame::setObjectRects(const Rect* position, const Rect* clip) {
  if (!position) return E_INVALIDARG;
  if (position->width() < 0 || position->height() < 0) return E_INVALIDARG;
  if (!hasWindow()) return E_UNEXPECTED;
  OnSetObjectRects(*position, clip);
  return S_OK;
}

HRESULT ControlFrame::deactivate() {
  destroyControlWindow();
  return S_OK;
}

void ControlFrame::destroyControlWindow() {
  if (!window_) return;
  // The local pointer keeps this window even if WM_DESTROY handling replaces or clears window_,
  // and it goes null if the widget was deleted.
  QPointer<ControlWindow> window = window_;
  window_->destroyWindow();  // WM_DESTROY reaches WindowProc while still attached
  if (window) window->detach();
  window_.clear();
}

HRESULT ControlFrame::doVerb(LONG verb, QWidget* parent, const Rect* position) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      // With a window, a missing parent means the current parent and a missing position means the
      // current geometry. Without a window, a missing argument ends in E_INVALIDARG from activate.
      if (!parent && !position && hasWindow()) {
        window_->show();
        return S_OK;
      }
      if (hasWindow()) {
        if (!parent) parent = window_->parentWidget();
        if (!position) {
          const QRect now = window_->geometry();
          // Rect takes right and bottom: a 100 by 50 window at (10, 20) becomes {10, 20, 110, 70}.
          const Rect current{now.left(), now.top(), now.left() + now.width(), now.top() + now.height()};
          return activate(parent, &current);
        }
      }
      return activate(parent, position);
    case OLEIVERB_HIDE:
      if (hasWindow()) window_->hide();
      return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;
    case OLEIVERB_PROPERTIES:
      return OnProperties(parent);
    case OLEIVERB_OPEN:
      // A control is edited in place only, never in a window of its own.
      return E_NOTIMPL;
    default:
      return OLEOBJ_E_INVALIDVERB;
  }
}

// "show" and "SHOW" both give OLEIVERB_SHOW; verb is left untouched for an unknown name.
bool ControlFrame::verbOfName(std::u16string_view name, LONG& verb) {
  for (const VerbName& v : kVerbNames) {
    if (platform::text::equalsIgnoreAsciiCase(v.name, name)) {
      verb = v.verb;
      return true;
    }
  }
  return false;
}

// Changes only the stored extent: the window is not resized and the modified flag is not set.
HRESULT ControlFrame::setExtent(const SIZEL& size) {
  if (size.cx < 0 || size.cy < 0) return E_INVALIDARG;
  extent_ = size;
  return S_OK;
}

}  // namespace control
