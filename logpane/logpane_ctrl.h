// CLogpaneCtrl: the Logpane event-log control. A container sets its captions
// and look and calls LogEvent(kind, sender, text), which appends one row
// stamped with the platform clock's time of day (HH:MM:SS.mmm) and keeps at
// most MaxNoOfEvents rows, dropping the oldest. Activated in place, the
// control shows the rows in a report list (EventLogView): column "time"
// headed by TimeCaption, "sender" by SenderCaption and "text" by
// EventCaption. Without a window the rows are kept all the same.
//
// Properties (persisted through the property exchange, in this order):
//   TimeCaption "Time", EventCaption "Description", SenderCaption "Event",
//   MaxNoOfEvents 1000 (1 to 100000; lowering it drops the oldest rows),
//   BackColor the window colour, FontName "Tahoma", FontColor the window-text
//   colour, FontSize 8 (points, 1 to 200).
// A put outside those limits (an invalid OLE_COLOR, an empty font name) fails
// with E_INVALIDARG and error information, and changes nothing. Captions and
// the font name end at their first NUL, as their stored form requires.
// Stored data outside the limits does not load (bad content).
//
// Test aids, not for production containers: EventCount (read only) and
// GetEvent(index, out kind, out sender, out text, out time), which read the
// rows back, 0 the oldest.
//
// The control raises no events. Single-threaded: UI thread only.
#pragma once
#include <string>

#include "logpane/event_log.h"
#include "logpane/event_log_view.h"
#include "platform/com/dispatch_table.h"
#include "platform/control/ole_control.h"

class CLogpaneCtrl final : public control::OleControl<CLogpaneCtrl> {
 public:
  static constexpr LONG kMinimumFontSize = 1;
  static constexpr LONG kMaximumFontSize = 200;

  CLogpaneCtrl();
  ~CLogpaneCtrl() override;

  static const com::DispatchTable<CLogpaneCtrl>& dispatchTable();
  static const com::TypeLibrary& typeLibrary();
  static const CLSID& classId();
  [[nodiscard]] DWORD GetMiscStatus() const override;

  // Properties.
  LONG GetMaxNoOfEvents();
  HRESULT SetMaxNoOfEvents(LONG value);
  OLE_COLOR GetBackColor();
  HRESULT SetBackColor(OLE_COLOR value);
  BSTR GetFontName();
  HRESULT SetFontName(BSTR value);
  OLE_COLOR GetFontColor();
  HRESULT SetFontColor(OLE_COLOR value);
  LONG GetFontSize();
  HRESULT SetFontSize(LONG value);
  BSTR GetTimeCaption();
  void SetTimeCaption(BSTR value);
  BSTR GetEventCaption();
  void SetEventCaption(BSTR value);
  BSTR GetSenderCaption();
  void SetSenderCaption(BSTR value);

  // Appends one row; returns the number of rows kept.
  LONG LogEvent(LONG kind, BSTR sender, BSTR text);

  // Test aids.
  LONG GetEventCount();
  BOOL GetEvent(LONG index, LONG* kind, BSTR* sender, BSTR* text, BSTR* time);

  [[nodiscard]] const logpane::EventLog& log() const { return log_; }

 protected:
  void DoPropExchange(control::PropExchange& px) override;
  void OnResetState() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<ui::PostedRecord> record) override;
  void OnDraw(QPainter& painter, const QRect& bounds) override;

 private:
  void ResetProperties();
  // Checks the loaded values; a value outside its limits fails the load.
  void CheckLoaded(control::PropExchange& px);
  // Brings the log and the view up to the current properties.
  void ApplyCapacity();
  void ApplyCaptions();
  void ApplyLook();

  LRESULT OnCreate();
  LRESULT OnSize(WPARAM type, LPARAM size);
  LRESULT OnDestroy();

  std::string m_timeCaption;
  std::string m_eventCaption;
  std::string m_senderCaption;
  LONG m_maxNoOfEvents = logpane::EventLog::kDefaultCapacity;
  OLE_COLOR m_backColor = 0;
  std::string m_fontName;
  OLE_COLOR m_fontColor = 0;
  LONG m_fontSize = 8;

  logpane::EventLog log_;
  logpane::EventLogView view_;
};
