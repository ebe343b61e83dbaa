// The class factory of the Logpane library: the control's registration
// values (ProgID Logpane.LogpaneCtrl.1, user type name "Logpane Control",
// apartment threading, control, misc status 0x20191, LOGPANELib 1.0; not
// insertable) and the function that makes a new control for each request
// through DllGetClassObject.
#pragma once
#include "platform/com/registration.h"

class CLogpaneCtrlFactory {
 public:
  CLogpaneCtrlFactory();

  [[nodiscard]] const com::ClassRegistration& registration() const { return registration_; }
  // A new CLogpaneCtrl with the reset values, as interface `iid`.
  static HRESULT CreateObject(const IID& iid, void** object);

 private:
  com::ClassRegistration registration_;
};
