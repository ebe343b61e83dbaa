// ActiveForm: the form of an active form control. A ui::Form (pixels, named
// components, handlers bound by name) that also keeps the standard
// properties of a form and raises the form's own notifications.
//
// Notifications (each runs the handler bound to it, if any):
//   Create      once, at the end of the build (the frame raises it)
//   Destroy     once, before the form and its components go (the frame)
//   Activate    the keyboard focus enters the form or one of its controls
//   Deactivate  the focus leaves them
//   Click       a left button press and release on the form's own surface
//   DblClick    a left double click there
//   Paint       after the form's surface was painted
//   key press   a character typed while the form itself has the focus, or,
//               with KeyPreview, into any of its controls first. The handler
//               gets the character as an 8-bit code (1 to 255) and may change
//               it (the control then gets the new one) or set it to 0 (the
//               key is swallowed). Characters above 255 pass unreported.
//
// Properties that Qt shows are applied to the widget (Visible, Enabled,
// Caption as the window title, Color, Font, Cursor, DropTarget as accepting
// drops); the others are kept as plain values for containers and the form
// stream. Setters refuse values outside their range by throwing
// InvalidPropertyValue, and change nothing then. UI thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/com/ole_font.h"
#include "platform/com/types.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/ui/form.h"

class QKeyEvent;

namespace control {

enum class FormNotification { Activate, Click, Create, DblClick, Deactivate, Destroy, Paint };

// The class library's form border styles and print scales (the numbers of
// the interfaces' enumerations).
inline constexpr LONG afbNone = 0;
inline constexpr LONG afbSingle = 1;
inline constexpr LONG afbSunken = 2;
inline constexpr LONG afbRaised = 3;
inline constexpr LONG poNone = 0;
inline constexpr LONG poProportional = 1;
inline constexpr LONG poPrintToFit = 2;

// Cursor numbers of the class library (crDefault 0 and the negative
// standard cursors).
inline constexpr SHORT crDefault = 0;
inline constexpr SHORT crNone = -1;
inline constexpr SHORT crArrow = -2;
inline constexpr SHORT crCross = -3;
inline constexpr SHORT crIBeam = -4;
inline constexpr SHORT crHourGlass = -11;
inline constexpr SHORT crHandPoint = -21;

class InvalidPropertyValue : public std::runtime_error {
 public:
  explicit InvalidPropertyValue(const std::string& property)
      : std::runtime_error("Invalid property value"), property_(property) {}
  [[nodiscard]] const std::string& property() const { return property_; }

 private:
  std::string property_;
};

class ActiveForm : public ui::Form {
 public:
  using Notification = std::function<void()>;
  using KeyPressNotification = std::function<void(BYTE& key)>;

  explicit ActiveForm(QWidget* parent = nullptr);
  ~ActiveForm() override;

  // A named handler for the components (ui::Form::setHandler) that the
  // form's notifications can be bound to by name as well.
  void bindHandler(const std::string& name, Handler handler);
  // Binds a notification to a named handler; an unknown name binds nothing.
  void bindNotification(FormNotification which, const std::string& handlerName);
  // Binds (or, with an empty function, unbinds) a notification.
  void setNotification(FormNotification which, Notification handler);
  void setKeyPressNotification(KeyPressNotification handler) { keyPress_ = std::move(handler); }
  // Runs a notification's handler, if bound.
  void notify(FormNotification which);
  // Unbinds every notification.
  void clearNotifications();

  // --- Standard properties.
  [[nodiscard]] bool visibleProperty() const { return !isHidden(); }
  void setVisibleProperty(bool value) { setVisible(value); }
  [[nodiscard]] bool autoScroll() const { return autoScroll_; }
  void setAutoScroll(bool value) { autoScroll_ = value; }
  [[nodiscard]] bool autoSize() const { return autoSize_; }
  void setAutoSize(bool value) { autoSize_ = value; }
  [[nodiscard]] LONG axBorderStyle() const { return axBorderStyle_; }
  void setAxBorderStyle(LONG value);
  [[nodiscard]] std::string caption() const;
  void setCaption(const std::string& value);
  [[nodiscard]] OLE_COLOR color() const { return color_; }
  void setColor(OLE_COLOR value);
  [[nodiscard]] const com::FontAttributes& fontAttributes() const { return font_; }
  void setFontAttributes(const com::FontAttributes& value);
  [[nodiscard]] bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool value);
  // 0, or 36 and more.
  [[nodiscard]] LONG pixelsPerInch() const { return pixelsPerInch_; }
  void setPixelsPerInch(LONG value);
  [[nodiscard]] LONG printScale() const { return printScale_; }
  void setPrintScale(LONG value);
  [[nodiscard]] bool scaled() const { return scaled_; }
  void setScaled(bool value) { scaled_ = value; }
  // True while the focus is inside the form.
  [[nodiscard]] bool isActiveForm() const { return active_; }
  [[nodiscard]] bool dropTarget() const { return acceptDrops(); }
  void setDropTarget(bool value) { setAcceptDrops(value); }
  [[nodiscard]] const std::string& helpFile() const { return helpFile_; }
  void setHelpFile(const std::string& value) { helpFile_ = value; }
  [[nodiscard]] bool doubleBuffered() const { return doubleBuffered_; }
  void setDoubleBuffered(bool value) { doubleBuffered_ = value; }
  // Nothing docks on these forms.
  [[nodiscard]] LONG visibleDockClientCount() const { return 0; }
  [[nodiscard]] bool enabledProperty() const { return !testAttribute(Qt::WA_Disabled); }
  void setEnabledProperty(bool value) { setEnabled(value); }
  [[nodiscard]] SHORT cursorNumber() const { return cursor_; }
  void setCursorNumber(SHORT value);
  // The design-time height of the form font's text, kept for the stream.
  [[nodiscard]] LONG textHeight() const { return textHeight_; }
  void setTextHeight(LONG value) { textHeight_ = value; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reports a typed character; false when the key is to be swallowed, and
  // `replacement` set when the handler changed it.
  bool reportKey(const QKeyEvent& event, std::unique_ptr<QKeyEvent>& replacement);
  void focusMoved(QWidget* from, QWidget* to);

  std::map<std::string, Handler> named_;
  std::map<FormNotification, Notification> notifications_;
  KeyPressNotification keyPress_;

  bool autoScroll_ = false;
  bool autoSize_ = false;
  LONG axBorderStyle_ = afbSingle;
  OLE_COLOR color_ = systemColor(COLOR_BTNFACE);
  com::FontAttributes font_;
  bool keyPreview_ = false;
  LONG pixelsPerInch_ = 96;
  LONG printScale_ = poProportional;
  bool scaled_ = true;
  bool active_ = false;
  std::string helpFile_;
  bool doubleBuffered_ = false;
  SHORT cursor_ = crDefault;
  LONG textHeight_ = 13;

  QMetaObject::Connection focusWatch_;
  bool leftPressed_ = false;
  bool redelivering_ = false;
};

}  // namespace control
