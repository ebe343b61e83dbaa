// The class factories of the Keyhive library, one static object per class:
// each carries its class's registration values and the function that makes
// a new object for each request through DllGetClassObject.
//   CKeyhiveCtrlFactory      the control: ProgID KEYHIVE.KeyhiveCtrl.1,
//                            apartment threading, control, toolbox bitmap 1,
//                            misc status 0x20191, KEYHIVELib 1.0; not
//                            insertable, not single-instance.
//   CKeyhivePropPageFactory  the property page: its CLSID key with the user
//                            type name and InprocServer32 only.
#pragma once
#include "platform/com/registration.h"

class CKeyhiveCtrlFactory {
 public:
  CKeyhiveCtrlFactory();

  [[nodiscard]] const com::ClassRegistration& registration() const { return registration_; }
  // A new CKeyhiveCtrl with the reset values, as interface `iid`.
  static HRESULT CreateObject(const IID& iid, void** object);
  // Registers (TRUE) or unregisters (FALSE) the class; TRUE on success.
  [[nodiscard]] BOOL UpdateRegistry(BOOL bRegister) const;

 private:
  com::ClassRegistration registration_;
};

class CKeyhivePropPageFactory {
 public:
  CKeyhivePropPageFactory();

  [[nodiscard]] const com::ClassRegistration& registration() const { return registration_; }
  static HRESULT CreateObject(const IID& iid, void** object);
  [[nodiscard]] BOOL UpdateRegistry(BOOL bRegister) const;

 private:
  com::ClassRegistration registration_;
};
