// ActiveFormFrame: what every active form control shares apart from its COM
// interfaces (active_form_control.h puts those on top): a form that is
// itself the control, built from a form resource and parked in a hidden
// window until a container activates it in place; its standard properties;
// the OLE font bound to the form's font; persistence in the form stream;
// in-place activation.
//
// Building (build(), from the object's initialize):
//   1. the parking window and the form, with the derived control's named
//      handlers (BindHandlers) and the resource's components;
//   2. CreateComponents: the derived control's non-visual components;
//   3. the resource's notification bindings, then the form's Create
//      notification (raised before the derived control binds anything of
//      its own to it);
//   4. Loaded, then Initialize.
// Destruction: a derived destructor calls destroyForm() first, which raises
// the form's Destroy notification while the derived members still live and
// then deletes the form with its components.
//
// Stored properties (the form stream, form_stream.h): class name and object
// name of the form, then Caption, Color, Font.Charset, Font.Height,
// Font.Name, Font.Style, Visible, AutoScroll, AutoSize, AxBorderStyle,
// KeyPreview, PrintScale, Scaled, DropTarget, HelpFile, DoubleBuffered,
// Enabled, Cursor, then the derived control's own (WriteOwnProperties), then
// PixelsPerInch and TextHeight. Loading reads and checks the whole object
// first (names compared without regard to ASCII case; a stream of another
// class, an unknown property, a value of the wrong kind or out of range is
// refused with kLoadBadContent, one that ends early with kLoadEndOfData,
// the reason in the error information) and changes nothing when it fails;
// then it assigns the values in stream order and runs Loaded.
// Single-threaded: UI thread only.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>

#include "platform/com/ole_font.h"
#include "platform/control/active_form/active_form.h"
#include "platform/control/active_form/form_stream.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/control/geometry.h"
#include "platform/control/prop_exchange.h"
#include "platform/ui/form.h"
#include "platform/ui/window.h"

namespace control {

// The flags every active form adds to its control's own misc status:
// recompose on resize, can't link inside, inside out, activate when
// visible, set client site first.
inline constexpr DWORD kActiveFormMiscStatus = 0x20191;

// The form resource of an active form.
struct ActiveFormResource {
  ui::FormDescription form;  // pixels, named components, handlers by name
  std::string className;     // the form class, as the form stream names it
  // The form's own notifications bound by handler name.
  std::vector<std::pair<FormNotification, std::string>> notifications;
  OLE_COLOR color = systemColor(COLOR_BTNFACE);
  com::FontAttributes font;      // the form font
  LONG pixelsPerInch = 96;
  LONG textHeight = 13;
  bool visible = true;
};

class ActiveFormFrame {
 public:
  ActiveFormFrame() = default;
  virtual ~ActiveFormFrame();
  ActiveFormFrame(const ActiveFormFrame&) = delete;
  ActiveFormFrame& operator=(const ActiveFormFrame&) = delete;

  // The form; null before build() and after destroyForm().
  [[nodiscard]] ActiveForm* form() const { return form_; }
  [[nodiscard]] bool isModified() const { return modified_; }
  void setModified(bool modified = true) { modified_ = modified; }

  // The OLE font bound to the form's font (created on first use).
  [[nodiscard]] com::OleFont& formFont();
  // Copies a font object's attributes into the form's font; throws a
  // com::ComError with the font's failure when they cannot be read.
  void setFormFont(IDispatch* font);

  // --- Persistence.
  [[nodiscard]] HRESULT initNew();
  [[nodiscard]] HRESULT load(PropertyByteSource& source);
  [[nodiscard]] HRESULT save(PropertyByteSink& sink, bool clearDirty);
  [[nodiscard]] ULONG saveSize();
  // The stored properties as the form stream holds them.
  [[nodiscard]] FormObject storedProperties();

  // --- In-place activation (see in_place_control.h for the contract).
  [[nodiscard]] HRESULT activate(QWidget* parent, const Rect* position);
  [[nodiscard]] HRESULT setObjectRects(const Rect* position, const Rect* clip);
  [[nodiscard]] HRESULT deactivate();
  [[nodiscard]] HRESULT doVerb(LONG verb, QWidget* parent, const Rect* position);
  [[nodiscard]] SIZEL extent() const;
  [[nodiscard]] HRESULT setExtent(const SIZEL& size);
  [[nodiscard]] HWND windowHandle() const;

 protected:
  // The steps of creation, in order (see above).
  [[nodiscard]] HRESULT build();
  // Raises Destroy and deletes the form; later calls do nothing.
  void destroyForm();

  // --- Overridables.
  [[nodiscard]] virtual ActiveFormResource FormResource() const = 0;
  // Registers the handlers that the resource names (ActiveForm::bindHandler).
  virtual void BindHandlers(ActiveForm& form) { (void)form; }
  // Makes the components that the form description does not hold.
  virtual void CreateComponents() {}
  // The stored properties have been read (and at the end of the build).
  virtual void Loaded() {}
  // The control's own set-up, once, after the build.
  virtual void Initialize() {}
  // The control's own stored properties, written after the standard ones.
  virtual void WriteOwnProperties(std::vector<FormProperty>& properties) { (void)properties; }
  // Whether a stored property is the control's own and its value fits
  // (reason in `error` otherwise); ApplyOwnProperty then assigns it.
  [[nodiscard]] virtual bool AcceptsOwnProperty(const FormProperty& property, std::string& error) const;
  virtual void ApplyOwnProperty(const FormProperty& property) { (void)property; }
  // The properties verb; the base shows nothing.
  [[nodiscard]] virtual HRESULT ShowPropertyPages(QWidget* parent);
  // The interface whose failures the frame reports, and the source named.
  [[nodiscard]] virtual const IID& FailureInterface() const = 0;
  [[nodiscard]] virtual std::string FailureSource() const = 0;

 private:
  void fontChanged(const com::FontAttributes& attributes);
  // Checks a stored standard property; false (reason in `error`) when it
  // is not one of the form's, or its value does not fit.
  [[nodiscard]] bool checkStandard(const FormProperty& property, bool& standard, std::string& error) const;
  void applyStandard(const FormProperty& property);

  std::unique_ptr<ui::Window> parking_;
  QPointer<ActiveForm> form_;
  com::ComPtr<com::OleFont> font_;
  std::string className_;
  bool inPlace_ = false;
  bool modified_ = false;
  bool destroyed_ = false;
};

}  // namespace control
