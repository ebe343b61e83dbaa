// CKeyhiveCtrl: the Keyhive control. Nine persisted properties with their
// change handlers, the tag store methods of _DKeyhive (bound by its dispatch
// table: BSTR texts converted to and from UTF-8 at each call, BOOL arguments
// true when not zero, automation booleans as results), and the change events
// of _DKeyhiveEvents.
//
// Each store change is posted as a private message with a TagEventRecord to
// the control's own window; its handler raises the event from the message
// loop. Events are raised only while that window exists (after the
// container activated the control in place): without it the record is freed
// at once and nothing is raised. A method returns before its event, and the
// events of successive calls come in the order of the calls.
//
// Every member gets its reset value at construction, so a control that is
// neither reset nor loaded, or loaded from data that lacks a property, holds
// the reset values. Single-threaded: UI thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "platform/com/dispatch_table.h"
#include "platform/control/ole_control.h"
#include "tagstore/tag_store.h"

class CTagBrowserDlg;

class CKeyhiveCtrl final : public control::OleControl<CKeyhiveCtrl>, public TagStoreOwner {
 public:
  CKeyhiveCtrl();
  ~CKeyhiveCtrl() override;

  static const com::DispatchTable<CKeyhiveCtrl>& dispatchTable();
  static const com::TypeLibrary& typeLibrary();
  static const CLSID& classId();

  // String 1 of the library's string table, "Keyhive Control".
  static constexpr UINT kUserTypeNameId = 1;
  // The property pages the control names: CKeyhivePropPage.
  [[nodiscard]] std::vector<CLSID> GetPropPageIDs() const override;
  // String 1; the caption of the control's property frame starts with it.
  [[nodiscard]] std::string GetUserTypeName() const override;
  [[nodiscard]] DWORD GetMiscStatus() const override;

  // Properties.
  BSTR GetIniFile();
  void SetIniFile(BSTR value);
  BSTR GetRoot();
  void SetRoot(BSTR value);
  BOOL GetEnableAddNode();
  void SetEnableAddNode(BOOL value);
  BOOL GetEnableDeleteNode();
  void SetEnableDeleteNode(BOOL value);
  BOOL GetEnableAddTag();
  void SetEnableAddTag(BOOL value);
  BOOL GetEnableDeleteTag();
  void SetEnableDeleteTag(BOOL value);
  BOOL GetAllowEditTag();
  void SetAllowEditTag(BOOL value);
  LONG GetRootImage();
  void SetRootImage(LONG value);
  LONG GetShowMode();
  void SetShowMode(LONG value);

  // Methods.
  BSTR Browse(BSTR pRoot);
  BOOL DeleteTag(BSTR pTagPath);
  BSTR GetString(BSTR pTagPath, BSTR pDefault);
  BOOL SetString(BSTR pTagPath, BSTR pValue);
  BOOL GetBool(BSTR pTagPath, BOOL bDefault);
  BOOL SetBool(BSTR pTagPath, BOOL bValue);
  LONG GetInt(BSTR pTagPath, LONG iDefault);
  float GetFloat(BSTR pTagPath, float fDefault);
  BOOL SetFloat(BSTR pTagPath, float fValue);
  BOOL SetInt(BSTR pTagPath, LONG iValue);
  BOOL Exists(BSTR pTagPath);
  BOOL IsBool(BSTR pTagPath);
  BOOL IsFloat(BSTR pTagPath);
  BOOL IsInt(BSTR pTagPath);
  BOOL IsString(BSTR pTagPath);
  BOOL DeleteNode(BSTR pNodePath);
  BOOL AddNode(BSTR pNodePath);
  void AboutBox();

  // The file opens for reading, or could be created (and is removed again);
  // a file that existed is never changed.
  [[nodiscard]] static BOOL TestIniFile(const std::string& path);

  // Read by the browser's tree load.
  [[nodiscard]] BOOL iniFileOk() const { return m_bIniFileOk; }

  // For the browser, in process with 8-bit texts: Root, and its form found
  // in the file (a plain assignment: no change handler, not modified); the
  // tag store; the events the browser raises.
  [[nodiscard]] const std::string& root() const { return m_root; }
  void setRootFromFile(const std::string& root) { m_root = root; }
  [[nodiscard]] CTagStore& store() { return m_store; }
  void FireNodeSelected(const std::string& nodePath);
  void FireTagSelected(const std::string& tagPath);
  void FireClick();
  void FireRClick(LONG hwnd, LONG xpos, LONG ypos);
  // The browser while its window exists (with the control's window), else null.
  [[nodiscard]] CTagBrowserDlg* browser() const;

  // TagStoreOwner.
  [[nodiscard]] const std::string& iniFile() const override { return m_iniFile; }
  void postTagEvent(unsigned message, std::unique_ptr<TagEventData> record, long lParam) override;
  void refreshBrowserList() override;

 protected:
  void DoPropExchange(control::PropExchange& px) override;
  void OnResetState() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<ui::PostedRecord> record) override;
  void OnDraw(QPainter& painter, const QRect& bounds) override;
  void OnSetObjectRects(const control::Rect& position, const control::Rect* clip) override;

 private:
  // Property change handlers: each ends by setting the modified flag.
  void OnIniFileChanged();
  void OnRootChanged();
  void OnEnableChanged();
  void OnAllowEditTagChanged();
  void OnShowModeChanged();
  // Drops the platform's cached copy of the INI file.
  void FlushIniFile();
  void ResetProperties();
  // Lays the browser out for the control window's size.
  void RelayoutBrowser();

  // Message handlers.
  LRESULT OnCreate();
  void OnDestroy();
  LRESULT OnSize(WPARAM type, LPARAM size);
  LRESULT OnTagAdded(std::unique_ptr<ui::PostedRecord> record, LPARAM nodeWasNew);
  LRESULT OnTagChanged(std::unique_ptr<ui::PostedRecord> record);
  LRESULT OnTagDeleted(std::unique_ptr<ui::PostedRecord> record);
  LRESULT OnNodeAdded(std::unique_ptr<ui::PostedRecord> record);
  LRESULT OnNodeDeleted(std::unique_ptr<ui::PostedRecord> record);

  BOOL m_bIniFileOk = FALSE;
  std::string m_iniFile;
  std::string m_root;
  BOOL m_enableAddNode = TRUE;
  BOOL m_enableDeleteNode = TRUE;
  BOOL m_enableAddTag = TRUE;
  BOOL m_enableDeleteTag = TRUE;
  BOOL m_allowEditTag = TRUE;
  LONG m_rootImage = 0;
  LONG m_showMode = 0;

  CTagStore m_store{*this};
  // The browser: a child of the control's window, made when that window is
  // created and gone with it (Qt deletes it with its parent).
  QPointer<CTagBrowserDlg> m_pBrowser;
};
