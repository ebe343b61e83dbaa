/*
 * Fills the control's registration values once, at construction, and makes a new CLogpaneCtrl as
 * the requested interface for each object request.
 */
#include "logpane/logpane_factory.h"

#include "interfaces/logpane/logpane_guids.h"
#include "interfaces/logpane/logpane_type_library.h"
#include "logpane/logpane_ctrl.h"

CLogpaneCtrlFactory::CLogpaneCtrlFactory() {
  registration_.clsid = logpane::CLSID_Logpane;
  registration_.userTypeName = logpane::kUserTypeName;
  registration_.progId = logpane::kProgId;
  registration_.threadingModel = "Apartment";
  registration_.control = true;
  registration_.miscStatus = 0x20191;
  registration_.typeLibrary = &logpane::logpaneTypeLibrary();
}

HRESULT CLogpaneCtrlFactory::CreateObject(const IID& iid, void** object) {
  // Static and without factory state; each call makes its own control.
  return CLogpaneCtrl::createInstance(iid, object);
}
