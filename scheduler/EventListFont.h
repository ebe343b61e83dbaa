// EventListFont: the font of the scheduler's event list and the OLE font
// object bound to it.
//
// Until a font is given the list shows its form's font and follows it; from
// the first set on it keeps a font of its own. The object handed out by
// object() reads the list's current font, and a change made through it
// changes the list's font. The binding ends with this object: a container
// that holds the font object longer changes nothing afterwards.
// Single-threaded: UI thread only.
#pragma once
#include <optional>

#include <QPointer>
#include <QWidget>

#include "platform/com/ole_font.h"
#include "platform/control/active_form/active_form.h"

class EventListFont {
 public:
  EventListFont() = default;
  ~EventListFont();
  EventListFont(const EventListFont&) = delete;
  EventListFont& operator=(const EventListFont&) = delete;

  // The list that shows the font and the form whose font it follows.
  void bind(QWidget& list, control::ActiveForm& form);

  // The list's font: its own once set, else the form's.
  [[nodiscard]] com::FontAttributes attributes() const;
  // Gives the list a font of its own. Throws control::InvalidPropertyValue
  // ("EventListFont") and changes nothing for a font that cannot be shown:
  // an empty name, a size not above 0 or above 4096 points, a weight
  // outside 0 to 1000.
  void set(const com::FontAttributes& attributes);
  // The bound font object, reading the list's current font.
  [[nodiscard]] com::OleFont& object();

 private:
  QPointer<QWidget> list_;
  QPointer<control::ActiveForm> form_;
  std::optional<com::FontAttributes> own_;
  com::ComPtr<com::OleFont> object_;
};
