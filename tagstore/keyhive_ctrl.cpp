/*
 * Implements the Keyhive control. Automation calls arrive through the dispatch table as BSTRs, are
 * converted to UTF-8 and forwarded to m_store. The store reports its changes back through
 * postTagEvent, and WindowProc's handlers turn each posted record into an event and then refresh
 * the browser. The browser lives only between the control window's WM_CREATE and WM_DESTROY, so
 * every use goes through browser(), which returns null outside that span. Each property setter
 * stores the value, then runs a change handler that touches the browser only while a window
 * exists.
 */
#include "tagstore/keyhive_ctrl.h"

#include <algorithm>

#include <QColor>
#include <QPainter>
#include <QRect>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_type_library.h"
#include "platform/com/bstr.h"
#include "platform/profile/profile.h"
#include "platform/ui/messages.h"
#include "tagstore/keyhive_about_dlg.h"
#include "tagstore/keyhive_resources.h"
#include "tagstore/tag_browser_dlg.h"
#include "tagstore/tag_event_record.h"

namespace {

// Version 1.0, the first thing DoPropExchange writes or checks.
constexpr DWORD kVersion = control::makeExchangeVersion(1, 0);

// The light-grey stock brush.
const QColor kLightGrey(192, 192, 192);

// Unlike propertyText, this keeps text after an embedded NUL, so method arguments reach the store
// whole.
std::string text(BSTR value) { return com::bstrToUtf8(value); }

// A property's text ends at its first NUL, as a C string would: the stored
// form could not carry the rest.
std::string propertyText(BSTR value) {
  std::string t = text(value);
  // find gives npos when there is no NUL, and min then keeps the whole size. For "a\0b" the size
  // is 3 and find gives 1, so only "a" is kept.
  t.resize(std::min(t.size(), t.find('\0')));
  return t;
}
BSTR bstr(const std::string& value) { return com::bstrFromUtf8(value); }
// Normalises any non-zero value to TRUE, so 5 becomes TRUE and the getters return only TRUE or
// FALSE.
BOOL result(bool value) { return value ? TRUE : FALSE; }

}  // namespace

// Gives the base class the events interface, so FireEvent calls go to _DKeyhiveEvents sinks.
CKeyhiveCtrl::CKeyhiveCtrl() : OleControl(keyhive::DIID__DKeyhiveEvents) {}

// Runs while every member is still alive, since members are destroyed only after this body.
CKeyhiveCtrl::~CKeyhiveCtrl() { destroyControlWindow(); }

const com::TypeLibrary& CKeyhiveCtrl::typeLibrary() { return keyhive::keyhiveTypeLibrary(); }

const CLSID& CKeyhiveCtrl::classId() { return keyhive::CLSID_Keyhive; }

std::vector<CLSID> CKeyhiveCtrl::GetPropPageIDs() const { return {keyhive::CLSID_KeyhivePropPage}; }

std::string CKeyhiveCtrl::GetUserTypeName() const {
  const char* name = keyhive_resources::LoadString(kUserTypeNameId);
  // A missing string gives an empty name instead of a null.
  return name ? name : "";
}

DWORD CKeyhiveCtrl::GetMiscStatus() const {
  return OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
         OLEMISC_SETCLIENTSITEFIRST;
}

const com::DispatchTable<CKeyhiveCtrl>& CKeyhiveCtrl::dispatchTable() {
  using C = CKeyhiveCtrl;
  // Built once on the first call. Each automation name is bound to its getter, setter or method.
  static const auto table = com::DispatchTable<C>(keyhive::keyhiveTypeLibrary(), keyhive::DIID__DKeyhive)
                                .get("IniFile", &C::GetIniFile)
                                .put("IniFile", &C::SetIniFile)
                                .get("Root", &C::GetRoot)
                                .put("Root", &C::SetRoot)
                                .get("EnableAddNode", &C::GetEnableAddNode)
                                .put("EnableAddNode", &C::SetEnableAddNode)
                                .get("EnableDeleteNode", &C::GetEnableDeleteNode)
                                .put("EnableDeleteNode", &C::SetEnableDeleteNode)
                                .get("EnableAddTag", &C::GetEnableAddTag)
                                .put("EnableAddTag", &C::SetEnableAddTag)
                                .get("EnableDeleteTag", &C::GetEnableDeleteTag)
                                .put("EnableDeleteTag", &C::SetEnableDeleteTag)
                                .get("AllowEditTag", &C::GetAllowEditTag)
                                .put("AllowEditTag", &C::SetAllowEditTag)
                                .get("RootImage", &C::GetRootImage)
                                .put("RootImage", &C::SetRootImage)
                                .get("ShowMode", &C::GetShowMode)
                                .put("ShowMode", &C::SetShowMode)
                                .method("Browse", &C::Browse)
                                .method("DeleteTag", &C::DeleteTag)
                                .method("GetString", &C::GetString)
                                .method("SetString", &C::SetString)
                                .method("GetBool", &C::GetBool)
                                .method("SetBool", &C::SetBool)
                                .method("GetInt", &C::GetInt)
                                .method("GetFloat", &C::GetFloat)
                                .method("SetFloat", &C::SetFloat)
                                .method("SetInt", &C::SetInt)
                                .method("Exists", &C::Exists)
                                .method("IsBool", &C::IsBool)
                                .method("IsFloat", &C::IsFloat)
                                .method("IsInt", &C::IsInt)
                                .method("IsString", &C::IsString)
                                .method("DeleteNode", &C::DeleteNode)
                                .method("AddNode", &C::AddNode)
                                .method("AboutBox", &C::AboutBox);
  return table;
}

// --- Reset and persistence.

void CKeyhiveCtrl::ResetProperties() {
  m_iniFile.clear();
  m_root.clear();
  m_rootImage = 0;
  m_enableAddNode = TRUE;
  m_enableDeleteNode = TRUE;
  m_enableAddTag = TRUE;
  m_enableDeleteTag = TRUE;
  m_allowEditTag = TRUE;
  m_showMode = 0;
}

// The base class state is reset first, then the nine properties.
void CKeyhiveCtrl::OnResetState() {
  OleControl::OnResetState();
  ResetProperties();
}

void CKeyhiveCtrl::DoPropExchange(control::PropExchange& px) {
  // The version goes first, then the base class's stock data, then the nine properties in this
  // order. Loads and saves both walk this same sequence.
  ExchangeVersion(px, kVersion, true);
  OleControl::DoPropExchange(px);
  control::PX_String(px, "IniFile", m_iniFile);
  control::PX_String(px, "Root", m_root);
  control::PX_Long(px, "RootImage", m_rootImage);
  control::PX_Bool(px, "EnableAddNode", m_enableAddNode);
  control::PX_Bool(px, "EnableDeleteNode", m_enableDeleteNode);
  control::PX_Bool(px, "EnableAddTag", m_enableAddTag);
  control::PX_Bool(px, "EnableDeleteTag", m_enableDeleteTag);
  control::PX_Bool(px, "AllowEditTag", m_allowEditTag);
  control::PX_Long(px, "ShowMode", m_showMode);
}

// --- Properties.

BSTR CKeyhiveCtrl::GetIniFile() { return bstr(m_iniFile); }
void CKeyhiveCtrl::SetIniFile(BSTR value) {
  // Text after an embedded NUL is dropped here.
  m_iniFile = propertyText(value);
  OnIniFileChanged();
}
BSTR CKeyhiveCtrl::GetRoot() { return bstr(m_root); }
void CKeyhiveCtrl::SetRoot(BSTR value) {
  m_root = propertyText(value);
  OnRootChanged();
}
BOOL CKeyhiveCtrl::GetEnableAddNode() { return m_enableAddNode; }
void CKeyhiveCtrl::SetEnableAddNode(BOOL value) {
  // Stored normalised, so GetEnableAddNode never returns a value other than TRUE or FALSE.
  m_enableAddNode = result(value);
  OnEnableChanged();
}
BOOL CKeyhiveCtrl::GetEnableDeleteNode() { return m_enableDeleteNode; }
void CKeyhiveCtrl::SetEnableDeleteNode(BOOL value) {
  m_enableDeleteNode = result(value);
  OnEnableChanged();
}
BOOL CKeyhiveCtrl::GetEnableAddTag() { return m_enableAddTag; }
void CKeyhiveCtrl::SetEnableAddTag(BOOL value) {
  m_enableAddTag = result(value);
  OnEnableChanged();
}
BOOL CKeyhiveCtrl::GetEnableDeleteTag() { return m_enableDeleteTag; }
void CKeyhiveCtrl::SetEnableDeleteTag(BOOL value) {
  m_enableDeleteTag = result(value);
  OnEnableChanged();
}
BOOL CKeyhiveCtrl::GetAllowEditTag() { return m_allowEditTag; }
void CKeyhiveCtrl::SetAllowEditTag(BOOL value) {
  m_allowEditTag = result(value);
  OnAllowEditTagChanged();
}
LONG CKeyhiveCtrl::GetRootImage() { return m_rootImage; }
void CKeyhiveCtrl::SetRootImage(LONG value) {
  // A change of RootImage reloads the tree, just as a change of Root does.
  m_rootImage = value;
  OnRootChanged();
}
LONG CKeyhiveCtrl::GetShowMode() { return m_showMode; }
void CKeyhiveCtrl::SetShowMode(LONG value) {
  m_showMode = value;
  OnShowModeChanged();
}

void CKeyhiveCtrl::FlushIniFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_iniFile.c_str()); }

void CKeyhiveCtrl::OnIniFileChanged() {
  // Recomputed even without a window, so iniFileOk is current when the browser later loads the
  // tree.
  m_bIniFileOk = TestIniFile(m_iniFile);
  if (hasWindow()) {
    // The flush comes before LoadTree, so the reload reads the file and not a cached copy.
    FlushIniFile();
    if (CTagBrowserDlg* b = browser()) b->LoadTree(m_root);
  }
  SetModifiedFlag();
}

void CKeyhiveCtrl::OnRootChanged() {
  if (hasWindow()) {
    FlushIniFile();
    if (CTagBrowserDlg* b = browser()) b->LoadTree(m_root);
  }
  SetModifiedFlag();
}

void CKeyhiveCtrl::OnEnableChanged() {
  RelayoutBrowser();
  SetModifiedFlag();
}

void CKeyhiveCtrl::RelayoutBrowser() {
  // The buttons by the Enable* flags and the columns by ShowMode.
  ui::Window* window = controlWindow();
  CTagBrowserDlg* b = browser();
  // Needs both the window and the browser; before WM_CREATE this does nothing.
  if (window && b) b->LayoutControls(window->width(), window->height());
}

void CKeyhiveCtrl::OnAllowEditTagChanged() { SetModifiedFlag(); }

void CKeyhiveCtrl::OnShowModeChanged() {
  // ShowMode 0 turns all five flags on and 1 turns them all off. Any other value, such as 2, keeps
  // them as they are and only lays the browser out again. The flags are assigned directly, so
  // OnEnableChanged does not run and the layout happens once.
  if (m_showMode == 0 || m_showMode == 1) {
    const BOOL editor = m_showMode == 0 ? TRUE : FALSE;
    m_enableAddNode = editor;
    m_enableDeleteNode = editor;
    m_enableAddTag = editor;
    m_enableDeleteTag = editor;
    m_allowEditTag = editor;
  }
  RelayoutBrowser();
  SetModifiedFlag();
}

// Converts the store's bool result to TRUE or FALSE.
BOOL CKeyhiveCtrl::TestIniFile(const std::string& path) { return result(CTagStore::TestIniFile(path)); }

// --- Tag store methods.

BSTR CKeyhiveCtrl::Browse(BSTR pRoot) { return bstr(m_store.Browse(text(pRoot))); }
BOOL CKeyhiveCtrl::DeleteTag(BSTR pTagPath) { return result(m_store.DeleteTag(text(pTagPath))); }
// Each store method converts its BSTR path and texts to UTF-8, calls m_store, and converts any
// text result back to a BSTR.
BSTR CKeyhiveCtrl::GetString(BSTR pTagPath, BSTR pDefault) {
  return bstr(m_store.GetString(text(pTagPath), text(pDefault)));
}
BOOL CKeyhiveCtrl::SetString(BSTR pTagPath, BSTR pValue) {
  return result(m_store.SetString(text(pTagPath), text(pValue)));
}
BOOL CKeyhiveCtrl::GetBool(BSTR pTagPath, BOOL bDefault) {
  // Any non-zero default counts as true.
  return result(m_store.GetBool(text(pTagPath), bDefault != FALSE));
}
BOOL CKeyhiveCtrl::SetBool(BSTR pTagPath, BOOL bValue) {
  return result(m_store.SetBool(text(pTagPath), bValue != FALSE));
}
// Numbers pass through unconverted.
LONG CKeyhiveCtrl::GetInt(BSTR pTagPath, LONG iDefault) { return m_store.GetInt(text(pTagPath), iDefault); }
float CKeyhiveCtrl::GetFloat(BSTR pTagPath, float fDefault) { return m_store.GetFloat(text(pTagPath), fDefault); }
BOOL CKeyhiveCtrl::SetFloat(BSTR pTagPath, float fValue) { return result(m_store.SetFloat(text(pTagPath), fValue)); }
BOOL CKeyhiveCtrl::SetInt(BSTR pTagPath, LONG iValue) { return result(m_store.SetInt(text(pTagPath), iValue)); }
BOOL CKeyhiveCtrl::Exists(BSTR pTagPath) { return result(m_store.Exists(text(pTagPath))); }
BOOL CKeyhiveCtrl::IsBool(BSTR pTagPath) { return result(m_store.IsBool(text(pTagPath))); }
BOOL CKeyhiveCtrl::IsFloat(BSTR pTagPath) { return result(m_store.IsFloat(text(pTagPath))); }
BOOL CKeyhiveCtrl::IsInt(BSTR pTagPath) { return result(m_store.IsInt(text(pTagPath))); }
BOOL CKeyhiveCtrl::IsString(BSTR pTagPath) { return result(m_store.IsString(text(pTagPath))); }
BOOL CKeyhiveCtrl::DeleteNode(BSTR pNodePath) { return result(m_store.DeleteNode(text(pNodePath))); }
BOOL CKeyhiveCtrl::AddNode(BSTR pNodePath) { return result(m_store.AddNode(text(pNodePath))); }

void CKeyhiveCtrl::AboutBox() {
  // Returns only when the box closes; its result is ignored.
  CAboutDlg dlgAbout;
  (void)dlgAbout.DoModal();
}

// --- Posted events.

void CKeyhiveCtrl::postTagEvent(unsigned message, std::unique_ptr<TagEventData> record, long lParam) {
  // Without a window the record goes here, and no event follows.
  if (!record || !hasWindow()) return;
  // A post that fails frees the record itself.
  (void)ui::PostMessage(windowHandle(), message, 0, static_cast<LPARAM>(lParam),
                        std::make_unique<TagEventRecord>(std::move(*record)));
}

void CKeyhiveCtrl::refreshBrowserList() {
  // Does nothing while there is no browser.
  if (CTagBrowserDlg* b = browser()) b->RefreshList();
}

CTagBrowserDlg* CKeyhiveCtrl::browser() const {
  // The QPointer goes null once Qt deletes the browser. The hwnd check excludes a browser whose
  // window does not exist.
  return hasWindow() && m_pBrowser && m_pBrowser->hwnd() != 0 ? m_pBrowser.data() : nullptr;
}

// --- Events the browser raises. The control stays alive while a sink runs,
// even when the container lets it go meanwhile.

void CKeyhiveCtrl::FireNodeSelected(const std::string& nodePath) {
  // AddRef and Release are paired around the call, so the last reference can drop only after
  // FireEvent returns.
  AddRef();
  (void)FireEvent(keyhive::DISPID_NodeSelected, nodePath);
  Release();
}

void CKeyhiveCtrl::FireTagSelected(const std::string& tagPath) {
  AddRef();
  (void)FireEvent(keyhive::DISPID_TagSelected, tagPath);
  Release();
}

void CKeyhiveCtrl::FireClick() {
  AddRef();
  (void)FireEvent(keyhive::DISPID_Click);
  Release();
}

void CKeyhiveCtrl::FireRClick(LONG hwnd, LONG xpos, LONG ypos) {
  AddRef();
  (void)FireEvent(keyhive::DISPID_RClick, hwnd, xpos, ypos);
  Release();
}

LRESULT CKeyhiveCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam,
                                 std::unique_ptr<ui::PostedRecord> record) {
  switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_SIZE: return OnSize(wParam, lParam);
    // The browser is torn down before the base class handles WM_DESTROY, so its window goes before
    // the control's.
    case WM_DESTROY:
      OnDestroy();
      return OleControl::WindowProc(message, wParam, lParam, std::move(record));
    // The private tag messages take ownership of the posted record. WM_TAGADDED also passes
    // lParam, which tells whether a node was made.
    case WM_TAGADDED: return OnTagAdded(std::move(record), lParam);
    case WM_TAGCHANGED: return OnTagChanged(std::move(record));
    case WM_TAGDELETED: return OnTagDeleted(std::move(record));
    case WM_NODEADDED: return OnNodeAdded(std::move(record));
    case WM_NODEDELETED: return OnNodeDeleted(std::move(record));
    default: return OleControl::WindowProc(message, wParam, lParam, std::move(record));
  }
}

LRESULT CKeyhiveCtrl::OnCreate() {
  // The base class runs first. If it returns -1, window creation is aborted before any browser
  // exists.
  if (OleControl::WindowProc(WM_CREATE, 0, 0, nullptr) == -1) return -1;
  // The browser fills the control's window; Enter and Escape are off in it.
  m_pBrowser = new CTagBrowserDlg(*this, controlWindow());
  if (!m_pBrowser->Create()) return -1;
  m_pBrowser->show();
  // Now that the browser's window exists, browser() returns it.
  if (CTagBrowserDlg* b = browser()) b->ClearSelection();
  return 0;
}

void CKeyhiveCtrl::OnDestroy() {
  // The browser's window goes first; the object goes with the control's window.
  if (m_pBrowser) m_pBrowser->destroyWindow();
  // Only the pointer is cleared here; Qt deletes the object with its parent.
  m_pBrowser.clear();
}

LRESULT CKeyhiveCtrl::OnSize(WPARAM type, LPARAM size) {
  OleControl::WindowProc(WM_SIZE, type, size, nullptr);
  if (CTagBrowserDlg* b = browser())
    b->MoveWindow(0, 0, static_cast<int>(ui::loWord(size)), static_cast<int>(ui::hiWord(size)));
  return 0;
}

// After each change event the browser shows the file as it is now: the tree
// for node changes (and a tag that made its node), else the tag list.

LRESULT CKeyhiveCtrl::OnTagAdded(std::unique_ptr<ui::PostedRecord> record, LPARAM nodeWasNew) {
  // When the record is not a TagEventRecord, no event is raised, but the browser is still
  // refreshed below.
  if (auto r = ui::recordAs<TagEventRecord>(std::move(record)))
    (void)FireEvent(keyhive::DISPID_TagAdded, r->data().path, r->data().newValue);
  if (CTagBrowserDlg* b = browser()) {
    // A tag that made its node changes the tree, so the whole tree reloads. Otherwise only the
    // list refreshes.
    if (nodeWasNew != 0)
      b->ReloadTree();
    else
      b->RefreshList();
  }
  return 0;
}

LRESULT CKeyhiveCtrl::OnTagChanged(std::unique_ptr<ui::PostedRecord> record) {
  if (auto r = ui::recordAs<TagEventRecord>(std::move(record)))
    (void)FireEvent(keyhive::DISPID_TagChanged, r->data().path, r->data().oldValue, r->data().newValue);
  if (CTagBrowserDlg* b = browser()) b->RefreshList();
  return 0;
}

LRESULT CKeyhiveCtrl::OnTagDeleted(std::unique_ptr<ui::PostedRecord> record) {
  if (auto r = ui::recordAs<TagEventRecord>(std::move(record)))
    (void)FireEvent(keyhive::DISPID_TagDeleted, r->data().path, r->data().oldValue);
  if (CTagBrowserDlg* b = browser()) b->RefreshList();
  return 0;
}

LRESULT CKeyhiveCtrl::OnNodeAdded(std::unique_ptr<ui::PostedRecord> record) {
  if (auto r = ui::recordAs<TagEventRecord>(std::move(record))) (void)FireEvent(keyhive::DISPID_NodeAdded, r->data().path);
  // Node changes reload the whole tree and not just the list.
  if (CTagBrowserDlg* b = browser()) b->ReloadTree();
  return 0;
}

LRESULT CKeyhiveCtrl::OnNodeDeleted(std::unique_ptr<ui::PostedRecord> record) {
  if (auto r = ui::recordAs<TagEventRecord>(std::move(record)))
    (void)FireEvent(keyhive::DISPID_NodeDeleted, r->data().path);
  if (CTagBrowserDlg* b = browser()) b->ReloadTree();
  return 0;
}

// --- Window.

void CKeyhiveCtrl::OnDraw(QPainter& painter, const QRect& bounds) { painter.fillRect(bounds, kLightGrey); }

void CKeyhiveCtrl::OnSetObjectRects(const control::Rect& position, const control::Rect* clip) {
  // The browser is resized to the new extent first, then the base class applies the rectangles.
  if (CTagBrowserDlg* b = browser()) b->MoveWindow(0, 0, position.width(), position.height());
  OleControl::OnSetObjectRects(position, clip);
}
