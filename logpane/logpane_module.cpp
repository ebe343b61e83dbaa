// The Logpane library: its class factory and the four in-process server
// exports. DllRegisterServer registers LOGPANELib 1.0 first
// (SELFREG_E_TYPELIB when that fails, and the class is not registered), then
// the control (SELFREG_E_CLASS); DllUnregisterServer takes the same steps back.
#include "interfaces/logpane/logpane_type_library.h"
#include "logpane/logpane_factory.h"
#include "platform/com/server_exports.h"

namespace {

const CLogpaneCtrlFactory controlFactory;

void describeServer(com::ServerModule& module) {
  module.setTypeLibrary(logpane::logpaneTypeLibrary());
  module.addClass(controlFactory.registration(), &CLogpaneCtrlFactory::CreateObject);
}

}  // namespace

COM_INPROCESS_SERVER(describeServer)
