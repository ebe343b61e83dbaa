#include "tagstore/keyhive_prop_page.h"

#include "interfaces/keyhive/keyhive_guids.h"

HRESULT CKeyhivePropPage::GetClassID(CLSID* clsid) const {
  if (!clsid) return E_POINTER;
  *clsid = keyhive::CLSID_KeyhivePropPage;
  return S_OK;
}
