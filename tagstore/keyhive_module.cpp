// The Keyhive library: its static objects, built in this order when it loads
// (and destroyed in reverse order), and the four in-process server exports.
// DllRegisterServer registers KEYHIVELib 1.0 first (SELFREG_E_TYPELIB when
// that fails, and no class is registered), then the control and the
// property page (SELFREG_E_CLASS); DllUnregisterServer takes the same steps
// back. Entries written before a failure stay.
#include "interfaces/keyhive/keyhive_type_library.h"
#include "platform/com/server_exports.h"
#include "tagstore/keyhive_app.h"
#include "tagstore/keyhive_factories.h"

CKeyhiveApp theApp;

namespace {

const CKeyhiveCtrlFactory controlFactory;
const CKeyhivePropPageFactory propPageFactory;

void describeServer(com::ServerModule& module) {
  (void)theApp.InitInstance();
  module.setTypeLibrary(keyhive::keyhiveTypeLibrary());
  module.addClass(controlFactory.registration(), &CKeyhiveCtrlFactory::CreateObject);
  module.addClass(propPageFactory.registration(), &CKeyhivePropPageFactory::CreateObject);
}

}  // namespace

COM_INPROCESS_SERVER(describeServer)
