// The eight properties of TTimekeep2X: the interface members, the accessors
// of the published properties and the scheduler's stored properties in the
// form stream.
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/com/error_info.h"
#include "platform/com/type_library.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/ui/list_view.h"
#include "scheduler/FormNames.h"
#include "scheduler/TimekeepImpl.h"

using namespace timekeep2;

namespace {

// The stored properties and the kind of value each holds.
struct StoredProperty {
  // The spelling used in the stream and in ApplyOwnProperty's dispatch; findStored matches a
  // stream name against it with com::sameName.
  const char* name;
  // AcceptsOwnProperty refuses a value of any other kind.
  control::FormValue::Kind kind;
};
// Holds one entry for each name WriteOwnProperties may write and ApplyOwnProperty dispatches on.
// EventListColor is the only Integer entry, so the colour test in AcceptsOwnProperty reaches it
// alone.
constexpr StoredProperty kStored[] = {
    {"IniFile", control::FormValue::Kind::Text},         {"Root", control::FormValue::Kind::Text},
    {"Commands", control::FormValue::Kind::Text},        {"VisibleButtons", control::FormValue::Kind::Boolean},
    {"EventListColor", control::FormValue::Kind::Integer}, {"CloseButton", control::FormValue::Kind::Boolean},
};

// Returns the first matching entry, or nullptr when none matches.
const StoredProperty* findStored(const std::string& name) {
  for (const StoredProperty& p : kStored)
    if (com::sameName(p.name, name)) return &p;
  return nullptr;
}

}  // namespace

// --- Accessors.

std::string TTimekeep2X::GetIniFile() { return KHVAccess::IniFile(Keyhive); }

// Stores the name first, so that the reload below reads the new file. An empty name disables Add
// and its menu item. A non-empty one enables them and moves focus to Add only while the buttons
// are visible. The reload runs even when the name is unchanged.
void TTimekeep2X::SetIniFile(const std::string& Value) {
  KHVAccess::SetIniFile(Keyhive, Value);
  control::ActiveForm& form = requireForm();
  ui::Control& add = SideButton(form_names::kAdd);
  add.setEnabled(!Value.empty());
  if (!Value.empty() && GetVisibleButtons()) form.setActiveControl(&add);
  form.setMenuItemEnabled(form_names::kMenuAdd, !Value.empty());
  RefreshEvents(ReloadMode::Init, {});
  ApplyWidthRule(GetVisibleButtons());
  // Setting the visibility to its own value re-runs the width rule, the arrangement and the column
  // fit after the reload.
  SetVisibleButtons(GetVisibleButtons());
}

std::string TTimekeep2X::GetRoot() { return KHVAccess::Root(Keyhive); }

void TTimekeep2X::SetRoot(const std::string& Value) {
  // An unchanged root returns here, so assigning the same root reloads nothing.
  if (GetRoot() == Value) return;
  KHVAccess::SetRoot(Keyhive, Value);
  RefreshEvents(ReloadMode::Init, {});
}

bool TTimekeep2X::GetVisibleButtons() const { return !SideButton(form_names::kAdd).isHidden(); }

void TTimekeep2X::SetVisibleButtons(bool Value) {
  // Close is not one of them.
  for (const form_names::SideButton& place : form_names::kSideButtons)
    if (place.listButton) SideButton(place.name).setVisible(Value);
  // After the buttons are shown or hidden, the width rule, the arrangement that keeps the Close
  // button's state and the column fit run in that order.
  ApplyWidthRule(Value);
  ArrangeButtons(GetCloseButton());
  FitColumns();
}

void TTimekeep2X::SetEventListColor(OLE_COLOR Value) {
  // An invalid colour throws before the palette or FEventListColor changes. A valid one goes into
  // the Base role of the list widget's palette, and FEventListColor keeps it for
  // WriteOwnProperties.
  if (!control::isValidOleColor(Value)) throw control::InvalidPropertyValue("EventListColor");
  QWidget* view = EventsList().widget();
  QPalette shades = view->palette();
  shades.setColor(QPalette::Base, control::toQColor(Value));
  view->setPalette(shades);
  FEventListColor = Value;
}

com::OleFont& TTimekeep2X::GetEventListFont() {
  // The font object is bound to the list and the form on every read, before it is returned.
  FEventListFont.bind(EventsList(), requireForm());
  return FEventListFont.object();
}

void TTimekeep2X::SetEventListFont(IDispatch* Value) {
  // A null font throws E_POINTER. When its attributes cannot be read, it throws with the error
  // info's description if there is one. In both cases the list font stays as it was.
  if (!Value) throw com::ComError(E_POINTER, "No font object was given.");
  com::FontAttributes attributes;
  const HRESULT hr = com::readFontAttributes(Value, attributes);
  if (FAILED(hr)) {
    com::ErrorInfo info;
    const bool described = com::takeErrorInfo(info);
    throw com::ComError(hr, described ? info.description : "The font object could not be read.");
  }
  FEventListFont.bind(EventsList(), requireForm());
  FEventListFont.set(attributes);
}

bool TTimekeep2X::GetCloseButton() const { return !SideButton(form_names::kClose).isHidden(); }

void TTimekeep2X::SetCloseButton(bool Value) {
  SideButton(form_names::kClose).setVisible(Value);
  ArrangeButtons(Value);
}

// --- Interface members.

HRESULT TTimekeep2X::get_IniFile(BSTR* Value) {
  // Each getter passes Answer its out-pointer and a reset value, and writes the result only inside
  // the lambda.
  return Answer(Value, nullptr, [&] { *Value = com::bstrFromUtf8(GetIniFile()); });
}

HRESULT TTimekeep2X::put_IniFile(BSTR Value) {
  // Each setter runs inside put with its property's DISPID.
  return put(DISPID_IniFile, [&] { SetIniFile(com::bstrToUtf8(Value)); });
}

HRESULT TTimekeep2X::get_Root(BSTR* Value) {
  return Answer(Value, nullptr, [&] { *Value = com::bstrFromUtf8(GetRoot()); });
}

HRESULT TTimekeep2X::put_Root(BSTR Value) {
  return put(DISPID_Root, [&] { SetRoot(com::bstrToUtf8(Value)); });
}

HRESULT TTimekeep2X::get_Commands(BSTR* Value) {
  return Answer(Value, nullptr, [&] { *Value = com::bstrFromUtf8(GetCommands()); });
}

HRESULT TTimekeep2X::put_Commands(BSTR Value) {
  return put(DISPID_Commands, [&] { SetCommands(com::bstrToUtf8(Value)); });
}

HRESULT TTimekeep2X::get_VisibleButtons(VARIANT_BOOL* Value) {
  return Answer(Value, VARIANT_FALSE, [&] { *Value = automationBool(GetVisibleButtons()); });
}

HRESULT TTimekeep2X::put_VisibleButtons(VARIANT_BOOL Value) {
  // Any non-zero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
  return put(DISPID_VisibleButtons, [&] { SetVisibleButtons(Value != 0); });
}

HRESULT TTimekeep2X::get_EventListColor(OLE_COLOR* Value) {
  return Answer(Value, 0, [&] { *Value = GetEventListColor(); });
}

HRESULT TTimekeep2X::put_EventListColor(OLE_COLOR Value) {
  return put(DISPID_EventListColor, [&] { SetEventListColor(Value); });
}

HRESULT TTimekeep2X::get_EventListFont(IFontDisp** Value) {
  return Answer(Value, nullptr, [&] {
    com::OleFont& font = GetEventListFont();
    // The added reference belongs to the caller, as COM out-parameters require.
    font.AddRef();
    *Value = &font;
  });
}

HRESULT TTimekeep2X::put_EventListFont(IFontDisp* Value) {
  return put(DISPID_EventListFont, [&] { SetEventListFont(Value); });
}

// Returns the getter's HRESULT unchanged and hands the IFontDisp pointer on as the IDispatch
// result.
HRESULT TTimekeep2X::dispGetEventListFont(IDispatch** Value) {
  IFontDisp* font = nullptr;
  const HRESULT hr = get_EventListFont(&font);
  if (Value) *Value = font;
  return hr;
}

HRESULT TTimekeep2X::dispPutEventListFont(IDispatch* Value) {
  // Uses the same DISPID and setter as put_EventListFont.
  return put(DISPID_EventListFont, [&] { SetEventListFont(Value); });
}

HRESULT TTimekeep2X::get_NoOfEvents(LONG* Value) {
  return Answer(Value, 0, [&] { *Value = GetNoOfEvents(); });
}

HRESULT TTimekeep2X::get_CloseButton(VARIANT_BOOL* Value) {
  return Answer(Value, VARIANT_FALSE, [&] { *Value = automationBool(GetCloseButton()); });
}

HRESULT TTimekeep2X::put_CloseButton(VARIANT_BOOL Value) {
  return put(DISPID_CloseButton, [&] { SetCloseButton(Value != 0); });
}

// --- Stored properties: after the form's own, in this order; the texts
// only when not empty. EventListFont and NoOfEvents are never stored.

void TTimekeep2X::WriteOwnProperties(std::vector<control::FormProperty>& properties) {
  using control::FormValue;
  // IniFile and Root come from Keyhive and Commands from FCommands. The three texts are written
  // only when not empty; the booleans and the colour always are.
  const std::string iniFile = GetIniFile();
  const std::string root = GetRoot();
  if (!iniFile.empty()) properties.push_back({"IniFile", FormValue::ofText(iniFile)});
  if (!root.empty()) properties.push_back({"Root", FormValue::ofText(root)});
  if (!FCommands.empty()) properties.push_back({"Commands", FormValue::ofText(FCommands)});
  properties.push_back({"VisibleButtons", FormValue::ofBoolean(GetVisibleButtons())});
  // The colour is stored as an integer, and AcceptsOwnProperty casts it back to OLE_COLOR to test
  // it.
  properties.push_back({"EventListColor", FormValue::ofInteger(static_cast<LONG>(FEventListColor))});
  properties.push_back({"CloseButton", FormValue::ofBoolean(GetCloseButton())});
}

// Three tests run in order, and the first failure sets error and returns false: a known name, the
// expected kind, and for an integer a valid OLE colour. For example, Root holding a boolean gives
// "property Root holds " followed by the kind's name.
bool TTimekeep2X::AcceptsOwnProperty(const control::FormProperty& property, std::string& error) const {
  const StoredProperty* stored = findStored(property.name);
  if (!stored) {
    error = "property " + property.name + " does not exist";
    return false;
  }
  if (property.value.kind != stored->kind) {
    error = "property " + property.name + " holds " + property.value.kindName();
    return false;
  }
  if (stored->kind == control::FormValue::Kind::Integer &&
      !control::isValidOleColor(static_cast<OLE_COLOR>(property.value.integer))) {
    error = "property " + property.name + " has an invalid value";
    return false;
  }
  return true;
}

// Each stored value goes through its setter, with the setter's effects.
void TTimekeep2X::ApplyOwnProperty(const control::FormProperty& property) {
  // Takes the table's spelling, so that the exact comparisons below match any spelling sameName
  // accepted. findStored must find the name, because its result is dereferenced without a test.
  const std::string name = findStored(property.name)->name;
  const control::FormValue& v = property.value;
  if (name == "IniFile") {
    SetIniFile(v.text);
  } else if (name == "Root") {
    SetRoot(v.text);
  } else if (name == "Commands") {
    SetCommands(v.text);
  } else if (name == "VisibleButtons") {
    SetVisibleButtons(v.boolean);
  } else if (name == "EventListColor") {
    // SetEventListColor tests the colour again and throws on an invalid one.
    SetEventListColor(static_cast<OLE_COLOR>(v.integer));
  } else if (name == "CloseButton") {
    SetCloseButton(v.boolean);
  }
}
