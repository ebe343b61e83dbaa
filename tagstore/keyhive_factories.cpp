/*
 * Supplies the class factories for the control and its property page. Each factory fills its
 * ClassRegistration in its constructor, including the user type name, which is looked up in the
 * string resources at that point. UpdateRegistry hands that record to a shared helper that either
 * registers it with the module's library path or removes it by CLSID and ProgID. CreateObject
 * forwards each request to the class's own createInstance.
 */
#include "tagstore/keyhive_factories.h"

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_type_library.h"
#include "platform/com/server_module.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/keyhive_prop_page.h"
#include "tagstore/keyhive_resources.h"

namespace {

// The string with `id`, or the class identifier's text when there is none.
std::string userTypeName(UINT id, const CLSID& clsid) {
  // A null result from LoadString means the string is missing, so the formatted CLSID is used as
  // the name instead.
  const char* text = keyhive_resources::LoadString(id);
  return text ? std::string(text) : com::formatGuid(clsid);
}

// Registering needs the library path to write into the class's entries, while unregistering needs
// only the CLSID and ProgID. Any failing HRESULT becomes FALSE.
BOOL update(const com::ClassRegistration& entry, BOOL bRegister) {
  const HRESULT hr = bRegister ? com::registerClass(entry, com::ServerModule::libraryPath())
                               : com::unregisterClass(entry.clsid, entry.progId);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

}  // namespace

CKeyhiveCtrlFactory::CKeyhiveCtrlFactory() {
  registration_.clsid = keyhive::CLSID_Keyhive;
  registration_.userTypeName = userTypeName(CKeyhiveCtrl::kUserTypeNameId, keyhive::CLSID_Keyhive);
  registration_.progId = keyhive::kProgId;
  registration_.threadingModel = "Apartment";
  registration_.control = true;
  registration_.toolboxBitmap = static_cast<int>(keyhive_resources::IDB_KEYHIVE);
  registration_.miscStatus = 0x20191;
  registration_.typeLibrary = &keyhive::keyhiveTypeLibrary();
}

HRESULT CKeyhiveCtrlFactory::CreateObject(const IID& iid, void** object) {
  return CKeyhiveCtrl::createInstance(iid, object);
}

BOOL CKeyhiveCtrlFactory::UpdateRegistry(BOOL bRegister) const { return update(registration_, bRegister); }

// Only the CLSID and the name are set; every other field keeps its default value.
CKeyhivePropPageFactory::CKeyhivePropPageFactory() {
  registration_.clsid = keyhive::CLSID_KeyhivePropPage;
  registration_.userTypeName = userTypeName(keyhive_resources::IDS_KEYHIVE_PPG, keyhive::CLSID_KeyhivePropPage);
}

HRESULT CKeyhivePropPageFactory::CreateObject(const IID& iid, void** object) {
  return CKeyhivePropPage::createInstance(iid, object);
}

BOOL CKeyhivePropPageFactory::UpdateRegistry(BOOL bRegister) const { return update(registration_, bRegister); }
