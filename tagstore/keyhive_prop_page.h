// CKeyhivePropPage: the Keyhive control's property page class, so far only
// the object its class factory makes (IUnknown and its class identifier);
// the page's dialog and exchange come with the property frame.
#pragma once
#include "platform/com/object.h"

class CKeyhivePropPage final : public com::ComObject<CKeyhivePropPage, IUnknown> {
 public:
  CKeyhivePropPage() = default;

  [[nodiscard]] HRESULT GetClassID(CLSID* clsid) const;
};
