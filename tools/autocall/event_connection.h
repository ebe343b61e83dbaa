// The connection of autocall's event sink to an object: the object's default
// event interface comes from its coclass's type information (through
// IProvideClassInfo), the connection point from
// IConnectionPointContainer::FindConnectionPoint. An object without events
// is left unconnected without complaint.
#pragma once
#include <optional>

#include "platform/com/connection_point.h"
#include "platform/com/unknown.h"
#include "tools/autocall/failure.h"
#include "tools/autocall/output.h"

namespace autocall {

class EventConnection {
 public:
  EventConnection() = default;
  ~EventConnection() { disconnect(); }
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;

  // Connects a sink that prints to `output`; a failure when the object names
  // a default event interface but the connection cannot be made.
  [[nodiscard]] std::optional<Failure> connect(IUnknown& object, Output& output);
  // Unadvises the sink; does nothing when not connected.
  void disconnect();

  [[nodiscard]] bool connected() const { return cookie_ != 0; }

 private:
  com::ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

}  // namespace autocall
