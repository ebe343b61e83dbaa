/*
 * Implements the part every active form control shares: a form built from a resource inside a
 * hidden parking window, an OLE font kept in step with the form's font, the standard properties
 * written to and read from the form stream, and moves between the parking window and a container's
 * widget for in-place activation. One table, kStandard, names each standard property and its value
 * kind; checkStandard validates against it and applyStandard assigns, and load runs every check
 * before any assignment. Derived controls plug in through the virtual hooks. The form is held
 * through a QPointer, so code that calls out to handlers re-checks it afterward. modified_ is set
 * by font and extent changes and cleared by initNew, load and a save with clearDirty.
 */
#include "platform/control/active_form/active_form_frame.h"

#include <cmath>
#include <cstdlib>

#include "platform/com/error_info.h"
#include "platform/com/type_library.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/control/in_place_control.h"

namespace control {
namespace {

// Index order matters: the form's axBorderStyle() and printScale() values index these arrays on
// save, and identifierIndex maps a stored name back to the same index on load, e.g. "afbSunken"
// and 2.
const char* const kBorderStyles[] = {"afbNone", "afbSingle", "afbSunken", "afbRaised"};
const char* const kPrintScales[] = {"poNone", "poProportional", "poPrintToFit"};

// Linear search through com::sameName; on a hit writes the position to index and returns true, on
// a miss leaves index untouched.
template <std::size_t N>
bool identifierIndex(const char* const (&names)[N], const std::string& name, LONG& index) {
  for (std::size_t i = 0; i < N; ++i)
    if (com::sameName(names[i], name)) {
      index = static_cast<LONG>(i);
      return true;
    }
  return false;
}

// The standard stored properties and the kind of value each takes.
enum class Standard {
  Caption, Color, FontCharset, FontHeight, FontName, FontStyle, Visible, AutoScroll, AutoSize,
  AxBorderStyle, KeyPreview, PrintScale, Scaled, DropTarget, HelpFile, DoubleBuffered, Enabled,
  Cursor, PixelsPerInch, TextHeight,
};

struct StandardEntry {
  const char* name;
  Standard which;
  FormValue::Kind kind;
};

// The name each stored standard property must carry and the exact value kind it must hold; names
// absent here go to AcceptsOwnProperty.
const StandardEntry kStandard[] = {
    {"Caption", Standard::Caption, FormValue::Kind::Text},
    {"Color", Standard::Color, FormValue::Kind::Integer},
    {"Font.Charset", Standard::FontCharset, FormValue::Kind::Integer},
    {"Font.Height", Standard::FontHeight, FormValue::Kind::Integer},
    {"Font.Name", Standard::FontName, FormValue::Kind::Text},
    {"Font.Style", Standard::FontStyle, FormValue::Kind::Set},
    {"Visible", Standard::Visible, FormValue::Kind::Boolean},
    {"AutoScroll", Standard::AutoScroll, FormValue::Kind::Boolean},
    {"AutoSize", Standard::AutoSize, FormValue::Kind::Boolean},
    {"AxBorderStyle", Standard::AxBorderStyle, FormValue::Kind::Identifier},
    {"KeyPreview", Standard::KeyPreview, FormValue::Kind::Boolean},
    {"PrintScale", Standard::PrintScale, FormValue::Kind::Identifier},
    {"Scaled", Standard::Scaled, FormValue::Kind::Boolean},
    {"DropTarget", Standard::DropTarget, FormValue::Kind::Boolean},
    {"HelpFile", Standard::HelpFile, FormValue::Kind::Text},
    {"DoubleBuffered", Standard::DoubleBuffered, FormValue::Kind::Boolean},
    {"Enabled", Standard::Enabled, FormValue::Kind::Boolean},
    {"Cursor", Standard::Cursor, FormValue::Kind::Integer},
    {"PixelsPerInch", Standard::PixelsPerInch, FormValue::Kind::Integer},
    {"TextHeight", Standard::TextHeight, FormValue::Kind::Integer},
};

const StandardEntry* findStandard(const std::string& name) {
  for (const StandardEntry& e : kStandard)
    if (com::sameName(e.name, name)) return &e;
  return nullptr;
}

// Order matches applyStandard's index tests: 0 bold, 1 italic, 2 underline, 3 strike-out.
const char* const kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Font heights in the stream are pixels at the form's pixels per inch.
LONG fontHeightOf(const com::FontAttributes& font, LONG ppi) {
  // A non-positive ppi falls back to 96. Points to pixels, negated: 9 pt at 96 ppi gives lround(9
  // * 96 / 72) = 12, stored as -12.
  const double dpi = ppi > 0 ? ppi : 96;
  return -static_cast<LONG>(std::lround(font.size * dpi / 72.0));
}
double fontSizeOf(LONG height, LONG ppi) {
  // Inverse of fontHeightOf on the magnitude, so either sign works: -12 at 96 ppi gives 12 * 72 /
  // 96 = 9 pt.
  const double dpi = ppi > 0 ? ppi : 96;
  return std::abs(static_cast<double>(height)) * 72.0 / dpi;
}

// Discards the bytes and only totals their size, so saveSize can measure the stream by writing it.
class CountingSink : public PropertyByteSink {
 public:
  [[nodiscard]] bool write(const void*, std::size_t size) override {
    count += size;
    return true;
  }
  std::size_t count = 0;
};

}  // namespace

// Detaches the OLE font's callback first, since it captures this. After destroyForm the QPointer
// is null and nothing more happens; otherwise the form is deleted without raising Destroy.
ActiveFormFrame::~ActiveFormFrame() {
  if (font_) font_->setChangeHandler({});
  if (form_) {
    // The derived members are gone: no notification may reach them now.
    form_->clearNotifications();
    delete form_.data();
  }
}

HRESULT ActiveFormFrame::build() {
  // Building twice, or after destroyForm, is refused.
  if (form_ || destroyed_) return E_UNEXPECTED;
  const ActiveFormResource resource = FormResource();
  className_ = resource.className;
  // The form lives under this hidden window until activate reparents it into a container.
  parking_ = std::make_unique<ui::Window>();
  parking_->setWindowTitle(QStringLiteral("parking window"));
  form_ = new ActiveForm(parking_.get());
  form_->setObjectName(ui::toQString(resource.form.name));
  BindHandlers(*form_);
  ui::FormDescription description = resource.form;
  description.onCreate.clear();  // the frame raises Create itself, below
  if (!form_->create(description, parking_.get())) return E_FAIL;
  form_->setPixelsPerInch(resource.pixelsPerInch);
  form_->setTextHeight(resource.textHeight);
  form_->setColor(resource.color);
  form_->setFontAttributes(resource.font);
  form_->setVisibleProperty(resource.visible);
  CreateComponents();
  for (const auto& [which, handler] : resource.notifications) form_->bindNotification(which, handler);
  // The description's onCreate, removed before create, is bound again here with the other resource
  // bindings so the Create raised next reaches it.
  if (!resource.form.onCreate.empty()) form_->bindNotification(FormNotification::Create, resource.form.onCreate);
  form_->notify(FormNotification::Create);
  // Loaded runs at the end of every build and again after each successful load.
  Loaded();
  Initialize();
  return S_OK;
}

void ActiveFormFrame::destroyForm() {
  if (destroyed_) return;
  // Set first so a re-entrant call from a Destroy handler returns at once, and so formFont no
  // longer attaches its callback.
  destroyed_ = true;
  if (font_) font_->setChangeHandler({});
  if (!form_) return;
  form_->notify(FormNotification::Destroy);
  // A Destroy handler may have deleted the form, leaving the QPointer null.
  if (!form_) return;
  form_->clearNotifications();
  delete form_.data();
  // The form is already deleted and so no longer a child of the parking window, which is released
  // last.
  parking_.reset();
}

com::OleFont& ActiveFormFrame::formFont() {
  // Created lazily from the form's font (default attributes with no form); later calls refresh it
  // from the form, picking up changes made directly on the form.
  if (!font_) {
    font_ = com::OleFont::create(form_ ? form_->fontAttributes() : com::FontAttributes{});
    // The callback captures this, which is why the destructor and destroyForm clear it.
    if (!destroyed_) font_->setChangeHandler([this](const com::FontAttributes& a) { fontChanged(a); });
  } else if (form_) {
    font_->setAttributes(form_->fontAttributes());
  }
  return *font_;
}

// Runs when the OLE font changes: copies the attributes into the form and marks the control
// modified; ignored once the form is gone.
void ActiveFormFrame::fontChanged(const com::FontAttributes& attributes) {
  if (!form_) return;
  form_->setFontAttributes(attributes);
  modified_ = true;
}

void ActiveFormFrame::setFormFont(IDispatch* font) {
  if (!font) throw com::ComError(E_POINTER, "No font object was given.");
  com::FontAttributes attributes;
  // When reading fails, the COM error information the font left, if any, supplies the message.
  const HRESULT hr = com::readFontAttributes(font, attributes);
  if (FAILED(hr)) {
    com::ErrorInfo info;
    const bool described = com::takeErrorInfo(info);
    throw com::ComError(hr, described ? info.description : "The font object could not be read.");
  }
  // The font is read even with no form, so an unreadable font object still throws.
  if (!form_) return;
  form_->setFontAttributes(attributes);
  // Refreshed from the form rather than from attributes, so the OLE font shows what the form kept.
  if (font_) font_->setAttributes(form_->fontAttributes());
  modified_ = true;
}

// --- Persistence.

HRESULT ActiveFormFrame::initNew() {
  modified_ = false;
  return S_OK;
}

// The order here is the stream order; WriteOwnProperties inserts the derived control's entries
// between Cursor and PixelsPerInch. With no form only the class name is filled.
FormObject ActiveFormFrame::storedProperties() {
  FormObject object;
  object.className = className_;
  if (!form_) return object;
  ActiveForm& f = *form_;
  object.objectName = ui::fromQString(f.objectName());
  auto add = [&](const char* name, FormValue value) { object.properties.push_back({name, std::move(value)}); };
  const com::FontAttributes& font = f.fontAttributes();
  std::vector<std::string> style;
  // One name per flag that is on; bold italic gives {fsBold, fsItalic}.
  if (font.bold()) style.push_back("fsBold");
  if (font.italic) style.push_back("fsItalic");
  if (font.underline) style.push_back("fsUnderline");
  if (font.strikethrough) style.push_back("fsStrikeOut");
  add("Caption", FormValue::ofText(f.caption()));
  add("Color", FormValue::ofInteger(static_cast<LONG>(f.color())));
  add("Font.Charset", FormValue::ofInteger(font.charset));
  add("Font.Height", FormValue::ofInteger(fontHeightOf(font, f.pixelsPerInch())));
  add("Font.Name", FormValue::ofText(font.name));
  add("Font.Style", FormValue::ofSet(std::move(style)));
  add("Visible", FormValue::ofBoolean(f.visibleProperty()));
  add("AutoScroll", FormValue::ofBoolean(f.autoScroll()));
  add("AutoSize", FormValue::ofBoolean(f.autoSize()));
  add("AxBorderStyle", FormValue::ofIdentifier(kBorderStyles[f.axBorderStyle()]));
  add("KeyPreview", FormValue::ofBoolean(f.keyPreview()));
  add("PrintScale", FormValue::ofIdentifier(kPrintScales[f.printScale()]));
  add("Scaled", FormValue::ofBoolean(f.scaled()));
  add("DropTarget", FormValue::ofBoolean(f.dropTarget()));
  add("HelpFile", FormValue::ofText(f.helpFile()));
  add("DoubleBuffered", FormValue::ofBoolean(f.doubleBuffered()));
  add("Enabled", FormValue::ofBoolean(f.enabledProperty()));
  add("Cursor", FormValue::ofInteger(f.cursorNumber()));
  WriteOwnProperties(object.properties);
  // Written after Font.Height, but load applies it first so the stored height converts at this
  // value.
  add("PixelsPerInch", FormValue::ofInteger(f.pixelsPerInch()));
  add("TextHeight", FormValue::ofInteger(f.textHeight()));
  return object;
}

HRESULT ActiveFormFrame::save(PropertyByteSink& sink, bool clearDirty) {
  const FormStreamResult written = writeFormStream(storedProperties(), sink);
  // Reported through the derived control's failure interface and source with the stream's reason;
  // modified_ stays as it was.
  if (!written.ok()) return com::failWith(written.code(), FailureInterface(), FailureSource(), written.reason);
  if (clearDirty) modified_ = false;
  return S_OK;
}

ULONG ActiveFormFrame::saveSize() {
  CountingSink counter;
  (void)writeFormStream(storedProperties(), counter);
  return static_cast<ULONG>(counter.count);
}

bool ActiveFormFrame::AcceptsOwnProperty(const FormProperty& property, std::string& error) const {
  // The base refuses every non-standard property, naming it in error.
  error = "property " + property.name + " does not exist";
  return false;
}

bool ActiveFormFrame::checkStandard(const FormProperty& property, bool& standard, std::string& error) const {
  const StandardEntry* entry = findStandard(property.name);
  // Tells the caller which check applies even when this one fails.
  standard = entry != nullptr;
  if (!entry) return false;
  const FormValue& v = property.value;
  // The kind must match the table exactly; Visible given as an Integer is refused.
  if (v.kind != entry->kind) {
    error = "property " + property.name + " holds " + v.kindName();
    return false;
  }
  LONG index = 0;
  bool fits = true;
  // Properties not listed below take any value of the right kind. Font heights must be non-zero
  // within ±5000; PixelsPerInch is 0 (read as 96 for font sizes) or 36 to 10000.
  switch (entry->which) {
    case Standard::Color: fits = isValidOleColor(static_cast<OLE_COLOR>(v.integer)); break;
    case Standard::FontCharset:
    case Standard::Cursor: fits = v.integer >= -32768 && v.integer <= 32767; break;
    case Standard::FontHeight: fits = v.integer != 0 && v.integer >= -5000 && v.integer <= 5000; break;
    case Standard::FontName: fits = !v.text.empty(); break;
    case Standard::FontStyle:
      // Every member must be a known style name; an empty set fits.
      for (const std::string& member : v.members) fits = fits && identifierIndex(kFontStyles, member, index);
      break;
    case Standard::AxBorderStyle: fits = identifierIndex(kBorderStyles, v.text, index); break;
    case Standard::PrintScale: fits = identifierIndex(kPrintScales, v.text, index); break;
    case Standard::PixelsPerInch: fits = v.integer == 0 || (v.integer >= 36 && v.integer <= 10000); break;
    default: break;
  }
  if (!fits) error = "property " + property.name + " has an invalid value";
  return fits;
}

void ActiveFormFrame::applyStandard(const FormProperty& property) {
  // Works on a copy of the font so several font fields meet in one comparison at the end. load
  // calls this only after checkStandard accepted the property, so findStandard is non-null and
  // every identifier lookup hits.
  ActiveForm& f = *form_;
  const FormValue& v = property.value;
  com::FontAttributes font = f.fontAttributes();
  LONG index = 0;
  switch (findStandard(property.name)->which) {
    case Standard::Caption: f.setCaption(v.text); break;
    case Standard::Color: f.setColor(static_cast<OLE_COLOR>(v.integer)); break;
    case Standard::FontCharset: font.charset = static_cast<SHORT>(v.integer); break;
    // Converted at the form's current ppi, which load has already set from the stream.
    case Standard::FontHeight: font.size = fontSizeOf(v.integer, f.pixelsPerInch()); break;
    case Standard::FontName: font.name = v.text; break;
    case Standard::FontStyle: {
      bool bold = false;
      // A style set replaces all four flags; bold is expressed through the weight.
      font.italic = font.underline = font.strikethrough = false;
      for (const std::string& member : v.members) {
        (void)identifierIndex(kFontStyles, member, index);
        // {"fsUnderline"} gives index 2, so only underline is set and the weight becomes normal.
        bold = bold || index == 0;
        font.italic = font.italic || index == 1;
        font.underline = font.underline || index == 2;
        font.strikethrough = font.strikethrough || index == 3;
      }
      font.weight = bold ? com::kFontWeightBold : com::kFontWeightNormal;
      break;
    }
    case Standard::Visible: f.setVisibleProperty(v.boolean); break;
    case Standard::AutoScroll: f.setAutoScroll(v.boolean); break;
    case Standard::AutoSize: f.setAutoSize(v.boolean); break;
    case Standard::AxBorderStyle:
      (void)identifierIndex(kBorderStyles, v.text, index);
      f.setAxBorderStyle(index);
      break;
    case Standard::KeyPreview: f.setKeyPreview(v.boolean); break;
    case Standard::PrintScale:
      (void)identifierIndex(kPrintScales, v.text, index);
      f.setPrintScale(index);
      break;
    case Standard::Scaled: f.setScaled(v.boolean); break;
    case Standard::DropTarget: f.setDropTarget(v.boolean); break;
    case Standard::HelpFile: f.setHelpFile(v.text); break;
    case Standard::DoubleBuffered: f.setDoubleBuffered(v.boolean); break;
    case Standard::Enabled: f.setEnabledProperty(v.boolean); break;
    case Standard::Cursor: f.setCursorNumber(static_cast<SHORT>(v.integer)); break;
    case Standard::PixelsPerInch: f.setPixelsPerInch(v.integer); break;
    case Standard::TextHeight: f.setTextHeight(v.integer); break;
  }
  // Pushes the font only when it changed, then resynchronizes the OLE font from what the form
  // kept.
  if (!(font == f.fontAttributes())) {
    f.setFontAttributes(font);
    if (font_) font_->setAttributes(f.fontAttributes());
  }
}

HRESULT ActiveFormFrame::load(PropertyByteSource& source) {
  if (!form_) return E_UNEXPECTED;
  FormObject object;
  const FormStreamResult read = readFormStream(source, object);
  if (!read.ok()) return com::failWith(read.code(), FailureInterface(), FailureSource(), read.reason);
  auto refuse = [&](const std::string& reason) {
    return com::failWith(kLoadBadContent, FailureInterface(), FailureSource(), reason);
  };
  // Class names compare like property names, through com::sameName.
  if (!com::sameName(object.className, className_))
    return refuse("the form stream holds a " + object.className + ", not a " + className_);
  // Every value is checked before any is assigned.
  std::vector<bool> standard(object.properties.size());
  for (std::size_t i = 0; i < object.properties.size(); ++i) {
    std::string error;
    bool isStandard = false;
    const bool fits = checkStandard(object.properties[i], isStandard, error);
    standard[i] = isStandard;
    // One failing property aborts before any assignment, leaving the form untouched.
    if (isStandard ? !fits : !AcceptsOwnProperty(object.properties[i], error)) return refuse(error);
  }
  // Font heights are pixels at the stored pixels per inch, which comes last.
  for (const FormProperty& p : object.properties)
    if (findStandard(p.name) && findStandard(p.name)->which == Standard::PixelsPerInch)
      form_->setPixelsPerInch(p.value.integer);
  // After each step the form is re-checked, since an applied value can reach code that deletes it;
  // Loaded is then skipped.
  for (std::size_t i = 0; i < object.properties.size(); ++i) {
    if (standard[i])
      applyStandard(object.properties[i]);
    else
      ApplyOwnProperty(object.properties[i]);
    if (!form_) return E_UNEXPECTED;
  }
  modified_ = false;
  Loaded();
  return S_OK;
}

// --- In-place activation.

HRESULT ActiveFormFrame::activate(QWidget* parent, const Rect* position) {
  // Reparents into the container's widget and reapplies the Visible property, because Qt hides a
  // widget when its parent changes.
  if (!parent || !position) return E_INVALIDARG;
  if (!form_) return E_UNEXPECTED;
  const bool visible = form_->visibleProperty();
  if (form_->parentWidget() != parent) form_->setParent(parent);
  form_->setGeometry(position->left, position->top, position->width(), position->height());
  form_->setVisible(visible);
  inPlace_ = true;
  return S_OK;
}

// The clip rectangle is ignored; valid only while in place.
HRESULT ActiveFormFrame::setObjectRects(const Rect* position, const Rect*) {
  if (!position) return E_INVALIDARG;
  if (!inPlace_ || !form_) return E_UNEXPECTED;
  form_->setGeometry(position->left, position->top, position->width(), position->height());
  return S_OK;
}

HRESULT ActiveFormFrame::deactivate() {
  // Not in place or no form: just clears the flag and succeeds.
  if (!inPlace_ || !form_) {
    inPlace_ = false;
    return S_OK;
  }
  const bool visible = form_->visibleProperty();
  // Returns the form to the parking window at the origin, keeping its Visible property.
  form_->setParent(parking_.get());
  form_->move(0, 0);
  form_->setVisible(visible);
  inPlace_ = false;
  return S_OK;
}

// Show-type verbs activate in place when given a parent and position; without them they work only
// when already in place, turning Visible on. Hide clears Visible in place or not.
HRESULT ActiveFormFrame::doVerb(LONG verb, QWidget* parent, const Rect* position) {
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE: {
      if (parent && position) return activate(parent, position);
      if (!inPlace_ || !form_) return E_INVALIDARG;
      form_->setVisibleProperty(true);
      return S_OK;
    }
    case OLEIVERB_HIDE:
      if (form_) form_->setVisibleProperty(false);
      return S_OK;
    case OLEIVERB_PROPERTIES: return ShowPropertyPages(parent);
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    case OLEIVERB_OPEN: return E_NOTIMPL;
    default: return OLEOBJ_E_INVALIDVERB;
  }
}

// The base accepts the verb and shows nothing.
HRESULT ActiveFormFrame::ShowPropertyPages(QWidget*) { return S_OK; }

SIZEL ActiveFormFrame::extent() const {
  if (!form_) return {};
  // Converted at a fixed 96 pixels per inch, not the form's PixelsPerInch.
  return {pixelsToHimetric(form_->width(), 96), pixelsToHimetric(form_->height(), 96)};
}

HRESULT ActiveFormFrame::setExtent(const SIZEL& size) {
  // Negative sizes are refused; zero is allowed.
  if (size.cx < 0 || size.cy < 0) return E_INVALIDARG;
  if (!form_) return E_UNEXPECTED;
  form_->resize(himetricToPixels(size.cx, 96), himetricToPixels(size.cy, 96));
  modified_ = true;
  return S_OK;
}

// 0 with no form.
HWND ActiveFormFrame::windowHandle() const { return form_ ? form_->hwnd() : 0; }

}  // namespace control
