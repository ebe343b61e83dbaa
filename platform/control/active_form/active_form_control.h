// ActiveFormControl: the COM side of an active form, on top of
// ActiveFormFrame:
//   the control's dual interface `Interface` (served by the dispatch table of
//                        Derived) with the standard form members of a form's
//                        interface implemented here: Visible, AutoScroll,
//                        AutoSize, AxBorderStyle, Caption, Color, Font (get,
//                        put, put by reference), KeyPreview, PixelsPerInch,
//                        PrintScale, Scaled, Active, DropTarget, HelpFile,
//                        DoubleBuffered, VisibleDockClientCount, Enabled,
//                        Cursor; each passes to the form's property;
//   IConnectionPointContainer with the events point (one sink at a time: a
//                        second gets CONNECT_E_ADVISELIMIT) and the
//                        property-change point (IPropertyNotifySink, told
//                        OnChanged after each standard property put);
//   IPersistStreamInit   the form stream; IInPlaceControl; IProvideClassInfo;
//                        ISupportErrorInfo (for `Interface`).
//
// Derived provides:
//   static const com::DispatchTable<Derived>& dispatchTable();  (calling
//       bindStandardMembers(table) for the members above)
//   static const com::TypeLibrary& typeLibrary();
//   static const CLSID& classId();     // a coclass of typeLibrary() whose
//                                      // default source is the event interface
//   static DWORD controlMiscStatus();  // without kActiveFormMiscStatus
//   void EventSinkChanged(IDispatch* sink);  // the wrapped sink, or null
// and ActiveFormFrame's overridables.
//
// Failures: every member runs guarded(): an exception ends it with
// E_UNEXPECTED, or a com::ComError's own negative code, and error information
// naming `Interface`, the ProgID as source and the exception's message; a
// text result is empty when a member fails. Single-threaded: UI thread only.
#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/com/connection_point.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/com/ole_font.h"
#include "platform/com/type_info.h"
#include "platform/control/active_form/active_form_frame.h"
#include "platform/control/active_form/event_sink.h"
#include "platform/control/active_form/property_notify.h"
#include "platform/control/control_frame.h"
#include "platform/control/in_place_control_impl.h"
#include "platform/control/persist_stream.h"

namespace control {

// DISPIDs of the standard form members (the same in every active form's
// interface).
namespace form_dispid {
inline constexpr DISPID Visible = 1;
inline constexpr DISPID AutoScroll = 2;
inline constexpr DISPID AutoSize = 3;
inline constexpr DISPID AxBorderStyle = 4;
inline constexpr DISPID KeyPreview = 5;
inline constexpr DISPID PixelsPerInch = 6;
inline constexpr DISPID PrintScale = 7;
inline constexpr DISPID Scaled = 8;
inline constexpr DISPID DropTarget = 10;
inline constexpr DISPID HelpFile = 11;
inline constexpr DISPID DoubleBuffered = 12;
inline constexpr DISPID Cursor = 14;
inline constexpr DISPID Color = -501;
inline constexpr DISPID Font = -512;
inline constexpr DISPID Enabled = -514;
inline constexpr DISPID Caption = -518;
}  // namespace form_dispid

namespace active_form_detail {
// The type of a put member's one parameter (the interface's enumerations).
template <class M>
struct SoleArgument;
template <class C, class A>
struct SoleArgument<HRESULT (C::*)(A)> {
  using type = A;
};
}  // namespace active_form_detail

template <class Derived, class Interface>
class ActiveFormControl
    : public com::ComObject<Derived, com::DispatchImpl<Derived, Interface>, IPersistStreamInit,
                            InPlaceControlImpl<Derived>, com::ConnectionPointContainerImpl,
                            com::ProvideClassInfoImpl<Derived>, ISupportErrorInfo>,
      public ActiveFormFrame {
  static_assert(std::is_base_of_v<IDispatch, Interface>, "an active form's interface is a dual interface");
  using BorderStyle = typename active_form_detail::SoleArgument<decltype(&Interface::put_AxBorderStyle)>::type;
  using PrintScaleType = typename active_form_detail::SoleArgument<decltype(&Interface::put_PrintScale)>::type;

 public:
  // "Library.CoClass", the class's ProgID and the source of its failures.
  [[nodiscard]] static std::string progId() {
    const com::TypeLibrary& library = Derived::typeLibrary();
    const com::CoClassDescription* coclass = library.findCoClass(Derived::classId());
    return library.name + "." + (coclass ? coclass->name : std::string());
  }
  [[nodiscard]] static const IID& eventInterfaceId() {
    const com::CoClassDescription* coclass = Derived::typeLibrary().findCoClass(Derived::classId());
    return coclass ? coclass->defaultSource : IID_NULL;
  }

  // Runs a member body with the failure rule above.
  template <class Body>
  HRESULT guarded(Body&& body) {
    return com::runGuarded(Interface::interfaceId(), progId(), std::forward<Body>(body));
  }

  // Called by ComObject::make after construction: the build.
  [[nodiscard]] HRESULT initialize() {
    return guarded([&] { return build(); });
  }

  // --- Standard form members.
  HRESULT get_Visible(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().visibleProperty(); }); }
  HRESULT put_Visible(VARIANT_BOOL Value) {
    return put(form_dispid::Visible, [&] { requireForm().setVisibleProperty(Value != 0); });
  }
  HRESULT get_AutoScroll(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().autoScroll(); }); }
  HRESULT put_AutoScroll(VARIANT_BOOL Value) {
    return put(form_dispid::AutoScroll, [&] { requireForm().setAutoScroll(Value != 0); });
  }
  HRESULT get_AutoSize(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().autoSize(); }); }
  HRESULT put_AutoSize(VARIANT_BOOL Value) {
    return put(form_dispid::AutoSize, [&] { requireForm().setAutoSize(Value != 0); });
  }
  HRESULT get_AxBorderStyle(BorderStyle* Value) {
    return get(Value, BorderStyle{}, [&] { return static_cast<BorderStyle>(requireForm().axBorderStyle()); });
  }
  HRESULT put_AxBorderStyle(BorderStyle Value) {
    return put(form_dispid::AxBorderStyle, [&] { requireForm().setAxBorderStyle(static_cast<LONG>(Value)); });
  }
  HRESULT get_Caption(BSTR* Value) { return getText(Value, [&] { return requireForm().caption(); }); }
  HRESULT put_Caption(BSTR Value) {
    return put(form_dispid::Caption, [&] { requireForm().setCaption(com::bstrToUtf8(Value)); });
  }
  HRESULT get_Color(OLE_COLOR* Value) {
    return get(Value, OLE_COLOR{}, [&] { return requireForm().color(); });
  }
  HRESULT put_Color(OLE_COLOR Value) {
    return put(form_dispid::Color, [&] { requireForm().setColor(Value); });
  }
  HRESULT get_Font(IFontDisp** Value) {
    if (!Value) return E_POINTER;
    *Value = nullptr;
    return guarded([&] {
      (void)requireForm();
      com::OleFont& font = formFont();
      font.AddRef();
      *Value = &font;
    });
  }
  HRESULT put_Font(IFontDisp* Value) {
    return put(form_dispid::Font, [&] { setFormFont(Value); });
  }
  HRESULT putref_Font(IFontDisp** Value) {
    if (!Value) return E_POINTER;
    return put(form_dispid::Font, [&] { setFormFont(*Value); });
  }
  HRESULT get_KeyPreview(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().keyPreview(); }); }
  HRESULT put_KeyPreview(VARIANT_BOOL Value) {
    return put(form_dispid::KeyPreview, [&] { requireForm().setKeyPreview(Value != 0); });
  }
  HRESULT get_PixelsPerInch(LONG* Value) {
    return get(Value, LONG{}, [&] { return requireForm().pixelsPerInch(); });
  }
  HRESULT put_PixelsPerInch(LONG Value) {
    return put(form_dispid::PixelsPerInch, [&] { requireForm().setPixelsPerInch(Value); });
  }
  HRESULT get_PrintScale(PrintScaleType* Value) {
    return get(Value, PrintScaleType{}, [&] { return static_cast<PrintScaleType>(requireForm().printScale()); });
  }
  HRESULT put_PrintScale(PrintScaleType Value) {
    return put(form_dispid::PrintScale, [&] { requireForm().setPrintScale(static_cast<LONG>(Value)); });
  }
  HRESULT get_Scaled(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().scaled(); }); }
  HRESULT put_Scaled(VARIANT_BOOL Value) {
    return put(form_dispid::Scaled, [&] { requireForm().setScaled(Value != 0); });
  }
  HRESULT get_Active(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().isActiveForm(); }); }
  HRESULT get_DropTarget(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().dropTarget(); }); }
  HRESULT put_DropTarget(VARIANT_BOOL Value) {
    return put(form_dispid::DropTarget, [&] { requireForm().setDropTarget(Value != 0); });
  }
  HRESULT get_HelpFile(BSTR* Value) { return getText(Value, [&] { return requireForm().helpFile(); }); }
  HRESULT put_HelpFile(BSTR Value) {
    return put(form_dispid::HelpFile, [&] { requireForm().setHelpFile(com::bstrToUtf8(Value)); });
  }
  HRESULT get_DoubleBuffered(VARIANT_BOOL* Value) {
    return getBool(Value, [&] { return requireForm().doubleBuffered(); });
  }
  HRESULT put_DoubleBuffered(VARIANT_BOOL Value) {
    return put(form_dispid::DoubleBuffered, [&] { requireForm().setDoubleBuffered(Value != 0); });
  }
  HRESULT get_VisibleDockClientCount(LONG* Value) {
    return get(Value, LONG{}, [&] { return requireForm().visibleDockClientCount(); });
  }
  HRESULT get_Enabled(VARIANT_BOOL* Value) { return getBool(Value, [&] { return requireForm().enabledProperty(); }); }
  HRESULT put_Enabled(VARIANT_BOOL Value) {
    return put(form_dispid::Enabled, [&] { requireForm().setEnabledProperty(Value != 0); });
  }
  HRESULT get_Cursor(SHORT* Value) {
    return get(Value, SHORT{}, [&] { return requireForm().cursorNumber(); });
  }
  HRESULT put_Cursor(SHORT Value) {
    return put(form_dispid::Cursor, [&] { requireForm().setCursorNumber(Value); });
  }

  // Late-bound forms of the Font members (IDispatch in place of IFontDisp).
  HRESULT dispGetFont(IDispatch** Value) {
    IFontDisp* font = nullptr;
    const HRESULT hr = get_Font(&font);
    if (Value) *Value = font;
    return hr;
  }
  HRESULT dispPutFont(IDispatch* Value) {
    return put(form_dispid::Font, [&] { setFormFont(Value); });
  }
  HRESULT dispPutRefFont(IDispatch* Value) { return dispPutFont(Value); }

  // Binds the standard form members in a dispatch table of Derived.
  static void bindStandardMembers(com::DispatchTable<Derived>& t) {
    using Self = ActiveFormControl;
    t.get("Visible", &Self::get_Visible)
        .put("Visible", &Self::put_Visible)
        .get("AutoScroll", &Self::get_AutoScroll)
        .put("AutoScroll", &Self::put_AutoScroll)
        .get("AutoSize", &Self::get_AutoSize)
        .put("AutoSize", &Self::put_AutoSize)
        .get("AxBorderStyle", &Self::get_AxBorderStyle)
        .put("AxBorderStyle", &Self::put_AxBorderStyle)
        .get("Caption", &Self::get_Caption)
        .put("Caption", &Self::put_Caption)
        .get("Color", &Self::get_Color)
        .put("Color", &Self::put_Color)
        .get("Font", &Self::dispGetFont)
        .put("Font", &Self::dispPutFont)
        .putRef("Font", &Self::dispPutRefFont)
        .get("KeyPreview", &Self::get_KeyPreview)
        .put("KeyPreview", &Self::put_KeyPreview)
        .get("PixelsPerInch", &Self::get_PixelsPerInch)
        .put("PixelsPerInch", &Self::put_PixelsPerInch)
        .get("PrintScale", &Self::get_PrintScale)
        .put("PrintScale", &Self::put_PrintScale)
        .get("Scaled", &Self::get_Scaled)
        .put("Scaled", &Self::put_Scaled)
        .get("Active", &Self::get_Active)
        .get("DropTarget", &Self::get_DropTarget)
        .put("DropTarget", &Self::put_DropTarget)
        .get("HelpFile", &Self::get_HelpFile)
        .put("HelpFile", &Self::put_HelpFile)
        .get("DoubleBuffered", &Self::get_DoubleBuffered)
        .put("DoubleBuffered", &Self::put_DoubleBuffered)
        .get("VisibleDockClientCount", &Self::get_VisibleDockClientCount)
        .get("Enabled", &Self::get_Enabled)
        .put("Enabled", &Self::put_Enabled)
        .get("Cursor", &Self::get_Cursor)
        .put("Cursor", &Self::put_Cursor);
    t.setErrorSource(progId());
  }

  // --- IPersistStreamInit.
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = Derived::classId();
    return S_OK;
  }
  HRESULT IsDirty() override { return isModified() ? S_OK : S_FALSE; }
  HRESULT Load(IStream* stream) override {
    if (!stream) return E_POINTER;
    StreamByteSource source(*stream);
    return guarded([&] { return load(source); });
  }
  HRESULT Save(IStream* stream, BOOL clearDirty) override {
    if (!stream) return E_POINTER;
    StreamByteSink sink(*stream);
    return guarded([&] { return save(sink, clearDirty != FALSE); });
  }
  HRESULT GetSizeMax(ULONGLONG* size) override {
    if (!size) return E_POINTER;
    *size = 0;
    return guarded([&] { *size = saveSize(); });
  }
  HRESULT InitNew() override { return initNew(); }

  // --- IInPlaceControl (the rest in InPlaceControlImpl).
  HRESULT DoVerb(LONG verb, QWidget* parent, const Rect* position) override {
    return guarded([&] { return doVerb(verb, parent, position); });
  }
  HRESULT GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = Derived::controlMiscStatus() | kActiveFormMiscStatus;
    return S_OK;
  }

  // --- ISupportErrorInfo.
  HRESULT InterfaceSupportsErrorInfo(const IID& iid) override {
    return iid == Interface::interfaceId() ? S_OK : S_FALSE;
  }

  // --- IConnectionPointContainer: the property-change point besides the events.
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override {
    if (!point) return E_POINTER;
    if (iid == IID_IPropertyNotifySink) {
      propertyPoint_.AddRef();
      *point = &propertyPoint_;
      return S_OK;
    }
    return com::ConnectionPointContainerImpl::FindConnectionPoint(iid, point);
  }

  [[nodiscard]] com::ConnectionPoint& eventPoint() const { return *events_; }

 protected:
  ActiveFormControl()
      : events_(&this->addConnectionPoint(Derived::typeLibrary(), eventInterfaceId(), 1)),
        propertyPoint_(static_cast<IConnectionPointContainer&>(*this)) {
    events_->setConnectionsChanged([this] { sinkChanged(); });
  }

  // The interface and source that failures name.
  [[nodiscard]] const IID& FailureInterface() const override { return Interface::interfaceId(); }
  [[nodiscard]] std::string FailureSource() const override { return progId(); }

  // The form, or an exception when it is gone.
  [[nodiscard]] ActiveForm& requireForm() const {
    ActiveForm* f = form();
    if (!f) throw std::logic_error("The form of this control is gone.");
    return *f;
  }

  // A property put: the body, then the modified flag and the property-change sinks.
  template <class Body>
  HRESULT put(DISPID id, Body&& body) {
    const HRESULT hr = guarded(std::forward<Body>(body));
    if (SUCCEEDED(hr)) {
      setModified();
      propertyPoint_.changed(id);
    }
    return hr;
  }

 private:
  template <class T, class Body>
  HRESULT get(T* out, T empty, Body&& body) {
    if (!out) return E_POINTER;
    *out = empty;
    return guarded([&] { *out = body(); });
  }
  template <class Body>
  HRESULT getBool(VARIANT_BOOL* out, Body&& body) {
    return get(out, VARIANT_BOOL{VARIANT_FALSE},
               [&] { return body() ? VARIANT_BOOL{VARIANT_TRUE} : VARIANT_BOOL{VARIANT_FALSE}; });
  }
  template <class Body>
  HRESULT getText(BSTR* out, Body&& body) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return guarded([&] { *out = com::bstrFromUtf8(body()); });
  }

  void sinkChanged() {
    const std::vector<com::ComPtr<IDispatch>> sinks = events_->sinks();
    if (sinks.empty()) {
      static_cast<Derived*>(this)->EventSinkChanged(nullptr);
      return;
    }
    com::ComPtr<EventSinkWrapper> wrapper = EventSinkWrapper::create(sinks.front(), eventInterfaceId());
    static_cast<Derived*>(this)->EventSinkChanged(wrapper.get());
  }

  com::ConnectionPoint* events_;
  PropertyNotifyPoint propertyPoint_;
};

}  // namespace control
