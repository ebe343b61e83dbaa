/*
 * Implements the Logpane control on top of an EventLog (the rows) and an EventLogView (the list,
 * present only while the control has a window). Each property setter checks its value, stores it,
 * pushes it into the log or the view through an Apply helper and marks the control modified.
 * LogEvent stamps a row, appends it to log_ and mirrors the change in view_: first the rows the
 * log dropped, then the new last row. A load reads every field, checks them in CheckLoaded and
 * applies them only on success; window creation refills the view from log_.
 */
#include "logpane/logpane_ctrl.h"

#include <algorithm>

#include <QPainter>
#include <QRect>

#include "interfaces/logpane/logpane_guids.h"
#include "interfaces/logpane/logpane_type_library.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/ui/clock.h"
#include "platform/ui/window.h"

namespace {

constexpr DWORD kVersion = control::makeExchangeVersion(1, 0);
// Shared by invalid() and the dispatch table, so every failure a container sees names the same
// source.
constexpr const char* kErrorSource = "Logpane.LogpaneCtrl";

const char* const kDefaultTimeCaption = "Time";
const char* const kDefaultEventCaption = "Description";
const char* const kDefaultSenderCaption = "Event";
const char* const kDefaultFontName = "Tahoma";
constexpr LONG kDefaultFontSize = 8;

// A property's text ends at its first NUL: the stored form could not carry the rest.
std::string propertyText(BSTR value) {
  std::string t = com::bstrToUtf8(value);
  // Example: "At\0tail" (seven characters) gives find = 2 and the text "At"; with no NUL, find
  // returns npos and the min keeps the whole size.
  t.resize(std::min(t.size(), t.find('\0')));
  return t;
}

BSTR bstr(const std::string& value) { return com::bstrFromUtf8(value); }

// Refusing setters return this before writing any member, so a refused put changes nothing.
HRESULT invalid(const std::string& description) {
  return com::failWith(E_INVALIDARG, logpane::DIID__DLogpane, kErrorSource, description);
}

bool validFontSize(LONG size) {
  return size >= CLogpaneCtrl::kMinimumFontSize && size <= CLogpaneCtrl::kMaximumFontSize;
}

// An OLE_COLOR through the signed stream field.
bool exchangeColor(control::PropExchange& px, const char* name, OLE_COLOR& color) {
  // A system colour such as 0x80000005 travels as the negative LONG -2147483643 and the cast back
  // restores the same bits; on a failed exchange `color` is left as it was.
  LONG stored = static_cast<LONG>(color);
  if (!control::PX_Long(px, name, stored)) return false;
  color = static_cast<OLE_COLOR>(stored);
  return true;
}

}  // namespace

// Reset values from the start, before any InitNew or Load, so a new control already reports them.
CLogpaneCtrl::CLogpaneCtrl() : OleControl(logpane::DIID__DLogpaneEvents) { ResetProperties(); }

CLogpaneCtrl::~CLogpaneCtrl() { destroyControlWindow(); }

const com::TypeLibrary& CLogpaneCtrl::typeLibrary() { return logpane::logpaneTypeLibrary(); }

const CLSID& CLogpaneCtrl::classId() { return logpane::CLSID_Logpane; }

DWORD CLogpaneCtrl::GetMiscStatus() const {
  return OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
         OLEMISC_SETCLIENTSITEFIRST;
}

const com::DispatchTable<CLogpaneCtrl>& CLogpaneCtrl::dispatchTable() {
  using C = CLogpaneCtrl;
  // Built once, on the first call, and shared by every instance; each name takes its DISPID from
  // the type library.
  static const auto table = [] {
    auto t = com::DispatchTable<C>(logpane::logpaneTypeLibrary(), logpane::DIID__DLogpane);
    t.get("MaxNoOfEvents", &C::GetMaxNoOfEvents)
        .put("MaxNoOfEvents", &C::SetMaxNoOfEvents)
        .get("BackColor", &C::GetBackColor)
        .put("BackColor", &C::SetBackColor)
        .get("FontName", &C::GetFontName)
        .put("FontName", &C::SetFontName)
        .get("FontColor", &C::GetFontColor)
        .put("FontColor", &C::SetFontColor)
        .get("FontSize", &C::GetFontSize)
        .put("FontSize", &C::SetFontSize)
        .get("TimeCaption", &C::GetTimeCaption)
        .put("TimeCaption", &C::SetTimeCaption)
        .get("EventCaption", &C::GetEventCaption)
        .put("EventCaption", &C::SetEventCaption)
        .get("SenderCaption", &C::GetSenderCaption)
        .put("SenderCaption", &C::SetSenderCaption)
        .method("LogEvent", &C::LogEvent)
        .get("EventCount", &C::GetEventCount)
        .method("GetEvent", &C::GetEvent);
    t.setErrorSource(kErrorSource);
    return t;
  }();
  return table;
}

// --- Reset and persistence.

void CLogpaneCtrl::ResetProperties() {
  // Members only; OnResetState follows this with the Apply calls that bring the log and the view
  // up to date.
  m_timeCaption = kDefaultTimeCaption;
  m_eventCaption = kDefaultEventCaption;
  m_senderCaption = kDefaultSenderCaption;
  m_maxNoOfEvents = logpane::EventLog::kDefaultCapacity;
  m_backColor = control::systemColor(control::COLOR_WINDOW);
  m_fontName = kDefaultFontName;
  m_fontColor = control::systemColor(control::COLOR_WINDOWTEXT);
  m_fontSize = kDefaultFontSize;
}

void CLogpaneCtrl::OnResetState() {
  OleControl::OnResetState();
  ResetProperties();
  ApplyCapacity();
  ApplyCaptions();
  ApplyLook();
}

void CLogpaneCtrl::DoPropExchange(control::PropExchange& px) {
  ExchangeVersion(px, kVersion, true);
  OleControl::DoPropExchange(px);
  // This order is the stored layout; moving a field breaks data already saved.
  control::PX_String(px, "TimeCaption", m_timeCaption);
  control::PX_String(px, "EventCaption", m_eventCaption);
  control::PX_String(px, "SenderCaption", m_senderCaption);
  control::PX_Long(px, "MaxNoOfEvents", m_maxNoOfEvents);
  exchangeColor(px, "BackColor", m_backColor);
  control::PX_String(px, "FontName", m_fontName);
  exchangeColor(px, "FontColor", m_fontColor);
  control::PX_Long(px, "FontSize", m_fontSize);
  // Only a load has values to check and apply.
  if (!px.isLoading()) return;
  CheckLoaded(px);
  if (!px.ok()) return;  // the frame puts the previous values back
  // Reached only after every check passed, so the log and the view never see a rejected value.
  ApplyCapacity();
  ApplyCaptions();
  ApplyLook();
}

void CLogpaneCtrl::CheckLoaded(control::PropExchange& px) {
  // An earlier failure, such as data ending early, is kept; the checks stop at the first bad
  // field, so one reason is reported.
  if (!px.ok()) return;
  if (!logpane::EventLog::isValidCapacity(m_maxNoOfEvents))
    px.failBadContent("MaxNoOfEvents " + std::to_string(m_maxNoOfEvents) + " is out of range");
  else if (!control::isValidOleColor(m_backColor))
    px.failBadContent("BackColor is no colour");
  else if (!control::isValidOleColor(m_fontColor))
    px.failBadContent("FontColor is no colour");
  else if (m_fontName.empty())
    px.failBadContent("FontName is empty");
  else if (!validFontSize(m_fontSize))
    px.failBadContent("FontSize " + std::to_string(m_fontSize) + " is out of range");
}

// --- Properties.

LONG CLogpaneCtrl::GetMaxNoOfEvents() { return m_maxNoOfEvents; }
HRESULT CLogpaneCtrl::SetMaxNoOfEvents(LONG value) {
  if (!logpane::EventLog::isValidCapacity(value))
    return invalid("MaxNoOfEvents must be from 1 to " + std::to_string(logpane::EventLog::kMaximumCapacity) + ".");
  m_maxNoOfEvents = value;
  // Lowering the cap trims at once: with 3 rows kept, a cap of 1 drops 2 from the log and from the
  // list.
  ApplyCapacity();
  SetModifiedFlag();
  return S_OK;
}

OLE_COLOR CLogpaneCtrl::GetBackColor() { return m_backColor; }
HRESULT CLogpaneCtrl::SetBackColor(OLE_COLOR value) {
  if (!control::isValidOleColor(value)) return invalid("BackColor must be an RGB value or a system colour.");
  m_backColor = value;
  ApplyLook();
  SetModifiedFlag();
  return S_OK;
}

BSTR CLogpaneCtrl::GetFontName() { return bstr(m_fontName); }
HRESULT CLogpaneCtrl::SetFontName(BSTR value) {
  std::string name = propertyText(value);
  // The NUL cut comes first, so a name that starts with NUL ends up empty and is refused.
  if (name.empty()) return invalid("FontName must not be empty.");
  m_fontName = std::move(name);
  ApplyLook();
  SetModifiedFlag();
  return S_OK;
}

OLE_COLOR CLogpaneCtrl::GetFontColor() { return m_fontColor; }
HRESULT CLogpaneCtrl::SetFontColor(OLE_COLOR value) {
  if (!control::isValidOleColor(value)) return invalid("FontColor must be an RGB value or a system colour.");
  m_fontColor = value;
  ApplyLook();
  SetModifiedFlag();
  return S_OK;
}

LONG CLogpaneCtrl::GetFontSize() { return m_fontSize; }
HRESULT CLogpaneCtrl::SetFontSize(LONG value) {
  if (!validFontSize(value))
    return invalid("FontSize must be from " + std::to_string(kMinimumFontSize) + " to " +
                   std::to_string(kMaximumFontSize) + " points.");
  m_fontSize = value;
  ApplyLook();
  SetModifiedFlag();
  return S_OK;
}

BSTR CLogpaneCtrl::GetTimeCaption() { return bstr(m_timeCaption); }
void CLogpaneCtrl::SetTimeCaption(BSTR value) {
  // Any text is accepted, the empty one included, so caption puts cannot fail.
  m_timeCaption = propertyText(value);
  ApplyCaptions();
  SetModifiedFlag();
}

BSTR CLogpaneCtrl::GetEventCaption() { return bstr(m_eventCaption); }
void CLogpaneCtrl::SetEventCaption(BSTR value) {
  m_eventCaption = propertyText(value);
  ApplyCaptions();
  SetModifiedFlag();
}

BSTR CLogpaneCtrl::GetSenderCaption() { return bstr(m_senderCaption); }
void CLogpaneCtrl::SetSenderCaption(BSTR value) {
  m_senderCaption = propertyText(value);
  ApplyCaptions();
  SetModifiedFlag();
}

// --- Rows.

LONG CLogpaneCtrl::LogEvent(LONG kind, BSTR sender, BSTR text) {
  logpane::LogRow row{kind, com::bstrToUtf8(sender), com::bstrToUtf8(text), logpane::timeStamp(ui::localNow())};
  // append returns how many oldest rows it dropped to stay within the cap, and the view drops as
  // many before adding the new row; with cap 3 and 3 rows kept, the fourth call drops 1 from each.
  view_.dropOldest(log_.append(std::move(row)));
  view_.append(log_.rows().back());
  return static_cast<LONG>(log_.size());
}

LONG CLogpaneCtrl::GetEventCount() { return static_cast<LONG>(log_.size()); }

BOOL CLogpaneCtrl::GetEvent(LONG index, LONG* kind, BSTR* sender, BSTR* text, BSTR* time) {
  // A negative index is refused before the cast, which would turn -1 into a huge size_t; at()
  // gives null past the end.
  const logpane::LogRow* row = index < 0 ? nullptr : log_.at(static_cast<std::size_t>(index));
  if (!row) return FALSE;
  *kind = row->kind;
  // Each string the caller passed in is freed before it is replaced.
  SysFreeString(*sender);
  *sender = bstr(row->sender);
  SysFreeString(*text);
  *text = bstr(row->text);
  SysFreeString(*time);
  *time = bstr(row->time);
  return TRUE;
}

void CLogpaneCtrl::ApplyCapacity() { view_.dropOldest(log_.setCapacity(m_maxNoOfEvents)); }

// Column order is time, sender, text, so EventCaption heads the third column.
void CLogpaneCtrl::ApplyCaptions() { view_.setCaptions(m_timeCaption, m_senderCaption, m_eventCaption); }

void CLogpaneCtrl::ApplyLook() {
  // System colours resolve to a shade at this moment; an invalid value gives an invalid QColor.
  view_.setLook({control::toQColor(m_backColor), control::toQColor(m_fontColor), m_fontName,
                 static_cast<int>(m_fontSize)});
  if (ui::Window* window = controlWindow()) window->update();
}

// --- Window.

LRESULT CLogpaneCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam,
                                 std::unique_ptr<ui::PostedRecord> record) {
  switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_DESTROY: return OnDestroy();
    default: return OleControl::WindowProc(message, wParam, lParam, std::move(record));
  }
}

LRESULT CLogpaneCtrl::OnCreate() {
  // The base does its creation first; its -1, or no window, aborts creation.
  if (OleControl::WindowProc(WM_CREATE, 0, 0, nullptr) == -1) return -1;
  ui::Window* window = controlWindow();
  if (!window) return -1;
  view_.create(window);
  // Pushed again because the list is new; showAll then brings in the rows logged while there was
  // no window.
  ApplyCaptions();
  ApplyLook();
  view_.showAll(log_);
  return 0;
}

LRESULT CLogpaneCtrl::OnSize(WPARAM type, LPARAM size) {
  OleControl::WindowProc(WM_SIZE, type, size, nullptr);
  // Width is in the low word of `size`, height in the high word.
  view_.resize(static_cast<int>(ui::loWord(size)), static_cast<int>(ui::hiWord(size)));
  return 0;
}

LRESULT CLogpaneCtrl::OnDestroy() {
  // The list goes first, while its parent window still exists.
  view_.destroy();
  return OleControl::WindowProc(WM_DESTROY, 0, 0, nullptr);
}

void CLogpaneCtrl::OnDraw(QPainter& painter, const QRect& bounds) {
  const QColor back = control::toQColor(m_backColor);
  // An invalid colour paints nothing.
  if (back.isValid()) painter.fillRect(bounds, back);
}
