/*
 * Builds the registry entry for an active form coclass from its type library: the ProgID joins the
 * library and coclass names, the user type name is the coclass's help string, and the control's
 * misc status gets kActiveFormMiscStatus ORed in. A CLSID the library lacks still yields an entry,
 * with empty names.
 */
#include "platform/control/active_form/active_form_factory.h"

#include "platform/control/active_form/active_form_frame.h"

namespace control {

std::string activeFormProgId(const com::TypeLibrary& library, const CLSID& clsid) {
  const com::CoClassDescription* coclass = library.findCoClass(clsid);
  return coclass ? library.name + "." + coclass->name : std::string();
}

com::ClassRegistration activeFormRegistration(const com::TypeLibrary& library, const CLSID& clsid,
                                              int toolboxBitmap, DWORD controlMiscStatus,
                                              std::string threadingModel) {
  const com::CoClassDescription* coclass = library.findCoClass(clsid);
  com::ClassRegistration entry;
  entry.clsid = clsid;
  entry.userTypeName = coclass ? coclass->helpString : std::string();
  entry.progId = activeFormProgId(library, clsid);
  entry.threadingModel = std::move(threadingModel);
  entry.control = true;
  entry.toolboxBitmap = toolboxBitmap;
  // Bitwise OR, so the control's own flags survive next to the shared ones.
  entry.miscStatus = controlMiscStatus | kActiveFormMiscStatus;
  entry.typeLibrary = &library;
  entry.verbs = {"Properties,0,2"};
  return entry;
}

}  // namespace control
