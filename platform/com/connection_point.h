// Connection points: how an object's events reach the sinks of its containers.
// IConnectionPointContainer and IConnectionPoint keep the slot order callers
// compiled against these interfaces expect.
//
// ConnectionPoint (one per event interface of an object):
//  - Advise asks the sink for the event interface, or failing that IDispatch
//    (CONNECT_E_CANNOTCONNECT when it has neither) and gives a cookie that is
//    unique for the point's life; a point with a connection limit refuses one
//    more with CONNECT_E_ADVISELIMIT. Unadvise of an unknown cookie gives
//    CONNECT_E_NOCONNECTION.
//  - fire() raises an event synchronously: each connected sink's
//    IDispatch::Invoke with DISPATCH_METHOD, in the order of connection.
//    It walks a snapshot taken when the event starts, holding a reference to
//    each sink, so a sink may unadvise itself or others, or call back into the
//    object, during its event; a sink unadvised meanwhile is not called, and
//    one advised meanwhile first hears the next event. Sinks' results are
//    ignored.
//  - The point is part of its object: its AddRef and Release are the object's.
// ConnectionPointContainerImpl: the container half, listed among an object's
// interfaces; the object adds its points in its constructor.
// EnumConnectionPoints and EnumConnections are not provided (E_NOTIMPL).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/type_library.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

inline constexpr IID IID_IConnectionPointContainer{
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint{
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class IConnectionPointContainer;
class IEnumConnections;
class IEnumConnectionPoints;

class IConnectionPoint : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IConnectionPoint; }

  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  using BaseInterface = IUnknown;
  static const IID& interfaceId() { return IID_IConnectionPointContainer; }

  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

namespace com {

namespace event_detail {
// The VARIANT an event argument becomes before it is coerced to the declared
// type: numbers, bool, text (UTF-8 or BSTR), interfaces, VARIANTs, and
// pointers for by-reference parameters.
inline Variant argument(bool v) { return Variant::fromBool(v); }
inline Variant argument(SHORT v) { return Variant::fromShort(v); }
inline Variant argument(LONG v) { return Variant::fromLong(v); }
inline Variant argument(BYTE v) { return Variant::fromByte(v); }
inline Variant argument(ULONG v) { return Variant::fromUnsigned(v); }
inline Variant argument(float v) { return Variant::fromFloat(v); }
inline Variant argument(double v) { return Variant::fromDouble(v); }
inline Variant argument(std::string_view v) { return Variant::fromString(v); }
inline Variant argument(const std::string& v) { return Variant::fromString(v); }
inline Variant argument(const char* v) { return Variant::fromString(v ? v : ""); }
inline Variant argument(const Bstr& v) { return Variant::fromBstr(v); }
inline Variant argument(IDispatch* v) { return Variant::fromDispatch(v); }
inline Variant argument(IUnknown* v) { return Variant::fromUnknown(v); }
inline Variant argument(const Variant& v) { return v; }
inline Variant argument(SHORT* v) { return Variant::reference(VT_I2, v); }
inline Variant argument(LONG* v) { return Variant::reference(VT_I4, v); }
inline Variant argument(BYTE* v) { return Variant::reference(VT_UI1, v); }
inline Variant argument(ULONG* v) { return Variant::reference(VT_UI4, v); }
inline Variant argument(float* v) { return Variant::reference(VT_R4, v); }
inline Variant argument(double* v) { return Variant::reference(VT_R8, v); }
inline Variant argument(BSTR* v) { return Variant::reference(VT_BSTR, v); }
inline Variant argument(VARIANT* v) { return Variant::reference(VT_VARIANT, v); }
template <class E>
  requires std::is_enum_v<E>
Variant argument(E v) {
  return Variant::fromLong(static_cast<LONG>(v));
}
// A BSTR argument is copied (it stays with the caller).
inline Variant bstrArgument(BSTR v) { return Variant::fromBstr(Bstr::copyOf(v)); }
}  // namespace event_detail

// What every connection point shares: it is part of its object (its AddRef
// and Release are the object's) and answers IConnectionPoint; it keeps its
// sinks in connection order under cookies that are never 0 and never given
// twice while connected, and calls them from a snapshot. A derived point
// decides in Advise which sink interface a connection takes.
template <class Sink>
class ConnectionPointBase : public IConnectionPoint {
 public:
  ConnectionPointBase(const ConnectionPointBase&) = delete;
  ConnectionPointBase& operator=(const ConnectionPointBase&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (!container) return E_POINTER;
    *container = &owner_;
    owner_.AddRef();
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (it->cookie == cookie) {
        // Release the sink only after it has left the list: releasing may
        // call back into this point.
        ComPtr<Sink> leaving = std::move(it->sink);
        connections_.erase(it);
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

  [[nodiscard]] std::size_t connectionCount() const { return connections_.size(); }
  [[nodiscard]] bool isConnected(DWORD cookie) const {
    for (const Connection& c : connections_)
      if (c.cookie == cookie) return true;
    return false;
  }
  // The connected sinks, each with a reference of its own.
  [[nodiscard]] std::vector<ComPtr<Sink>> sinks() const {
    std::vector<ComPtr<Sink>> result;
    for (const Connection& c : connections_) result.push_back(c.sink);
    return result;
  }

 protected:
  explicit ConnectionPointBase(IConnectionPointContainer& owner) : owner_(owner) {}
  ~ConnectionPointBase() = default;

  // Connects `sink` (not null) and gives its cookie.
  DWORD connect(ComPtr<Sink> sink) {
    DWORD given = nextCookie_;
    while (given == 0 || isConnected(given)) ++given;
    nextCookie_ = given + 1;
    connections_.push_back({given, std::move(sink)});
    return given;
  }
  // Calls `call(Sink&)` for each sink connected when it starts and still
  // connected at its turn (a sink may unadvise itself or others meanwhile),
  // keeping the object alive throughout; stops at the first call that gives
  // false, and gives false then. Without sinks no reference is taken: an
  // object may raise from its constructor, before anyone holds it.
  template <class Call>
  bool callEach(Call&& call) {
    if (connections_.empty()) return true;
    ComPtr<IConnectionPointContainer> keepAlive(&owner_);
    const std::vector<Connection> snapshot = connections_;
    for (const Connection& c : snapshot)
      if (isConnected(c.cookie) && !call(*c.sink)) return false;
    return true;
  }

 private:
  struct Connection {
    DWORD cookie;
    ComPtr<Sink> sink;
  };

  IConnectionPointContainer& owner_;
  DWORD nextCookie_ = 1;
  std::vector<Connection> connections_;
};

class ConnectionPoint final : public ConnectionPointBase<IDispatch> {
 public:
  // `owner` is the object (for reference counting and the container),
  // `events` the event interface of `library`; `limit` 0 means no limit.
  ConnectionPoint(IConnectionPointContainer& owner, const TypeLibrary& library,
                  const IID& events, unsigned limit = 0);
  ~ConnectionPoint() = default;

  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

  [[nodiscard]] const IID& eventInterface() const { return events_; }
  // Called after every successful Advise and Unadvise.
  void setConnectionsChanged(std::function<void()> handler) { changed_ = std::move(handler); }

  // Raises event `id` with typed arguments in the event's parameter order;
  // each is converted to the declared type (a pointer for a by-reference
  // parameter: SHORT* for an in-out VT_I2 or VT_BOOL, BSTR* for VT_BSTR, ...).
  // DISP_E_MEMBERNOTFOUND for an event the interface lacks,
  // DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH for arguments that do not fit;
  // S_OK otherwise, whatever the sinks answer.
  template <class... A>
  HRESULT fire(DISPID id, A&&... args) {
    std::vector<Variant> values;
    values.reserve(sizeof...(A));
    (values.push_back(toArgument(std::forward<A>(args))), ...);
    return fireWith(id, values);
  }
  // The same with arguments already VARIANTs, in parameter order.
  HRESULT fireWith(DISPID id, std::vector<Variant>& arguments);
  // Raw form: the arguments are already reversed in `params`.
  HRESULT raise(DISPID id, DISPPARAMS& params);

 private:
  template <class A>
  static Variant toArgument(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, BSTR>) {
      return event_detail::bstrArgument(a);
    } else {
      return event_detail::argument(std::forward<A>(a));
    }
  }

  const TypeLibrary& library_;
  IID events_;
  unsigned limit_;
  std::function<void()> changed_;
};

class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;

  // The point for an event interface, or null.
  [[nodiscard]] ConnectionPoint* connectionPoint(const IID& events) const;

 protected:
  ConnectionPointContainerImpl() = default;
  ~ConnectionPointContainerImpl();
  // Adds a point for `events` of `library`; it lives as long as the object.
  ConnectionPoint& addConnectionPoint(const TypeLibrary& library, const IID& events,
                                      unsigned limit = 0);

 private:
  std::vector<std::unique_ptr<ConnectionPoint>> points_;
};

}  // namespace com
