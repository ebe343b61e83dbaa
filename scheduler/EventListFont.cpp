/*
 * Keeps the event list's font, falling back to the form's until one is set, and shows it on the
 * bound list in pixels; object() hands out an OLE font kept in step both ways.
 */
#include "scheduler/EventListFont.h"

#include <algorithm>
#include <cmath>

#include <QFont>

#include "platform/ui/control.h"

// Unhooks the callback so a font object that outlives this one no longer calls set on it.
EventListFont::~EventListFont() {
  if (object_) object_->setChangeHandler({});
}

void EventListFont::bind(QWidget& list, control::ActiveForm& form) {
  list_ = &list;
  form_ = &form;
}

com::FontAttributes EventListFont::attributes() const {
  if (own_) return *own_;
  return form_ ? form_->fontAttributes() : com::FontAttributes{};
}

void EventListFont::set(const com::FontAttributes& value) {
  if (value.name.empty() || !std::isfinite(value.size) || value.size <= 0 || value.size > 4096 ||
      value.weight < 0 || value.weight > 1000)
    throw control::InvalidPropertyValue("EventListFont");
  own_ = value;
  if (object_) object_->setAttributes(value);
  if (!list_) return;
  QFont shown(ui::toQString(value.name));
  const double ppi = form_ && form_->pixelsPerInch() > 0 ? form_->pixelsPerInch() : 96;
  // Points become pixels: 8.25 points at 96 pixels per inch gives 8.25*96/72 = 11 pixels, never
  // below 1.
  shown.setPixelSize(std::max(1, static_cast<int>(std::lround(value.size * ppi / 72.0))));
  shown.setWeight(static_cast<QFont::Weight>(std::clamp<int>(value.weight, 1, 1000)));
  shown.setItalic(value.italic);
  shown.setUnderline(value.underline);
  shown.setStrikeOut(value.strikethrough);
  list_->setFont(shown);
}

com::OleFont& EventListFont::object() {
  if (!object_) {
    object_ = com::OleFont::create(attributes());
    object_->setChangeHandler([this](const com::FontAttributes& changed) {
      // The object checks its own limits, which are the list's.
      try {
        set(changed);
      } catch (const control::InvalidPropertyValue&) {
        // A refused font puts the object back to the list's current one.
        object_->setAttributes(attributes());
      }
    });
  } else {
    object_->setAttributes(attributes());
  }
  return *object_;
}
