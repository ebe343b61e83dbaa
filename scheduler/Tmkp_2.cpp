// The scheduler library Tmkp_2: its one class, Timekeep2X (an active form:
// apartment threading, toolbox bitmap 1, misc status 0x12000 with the
// frame's 0x20191 added, one verb "Properties"), and the four in-process
// server exports. DllRegisterServer registers the type library Timekeep2
// first (SELFREG_E_TYPELIB when that fails, and the class is not
// registered), then the class; DllUnregisterServer removes both. The
// library starts on the first call of an export: from then on its string
// table serves the run-time library's messages.
#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/server_exports.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"

namespace {

void startServer(com::ServerModule& module) {
  timekeep_resources::InstallRuntimeStrings();
  module.setTypeLibrary(timekeep2::timekeep2TypeLibrary());
  module.addClass(TTimekeep2X::registration(), &TTimekeep2X::CreateObject);
}

}  // namespace

COM_INPROCESS_SERVER(startServer)
