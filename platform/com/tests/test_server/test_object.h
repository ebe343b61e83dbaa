// The test server's one class: ITestObject (dual) with a connection point for
// ITestEvents, type information and error information.
#pragma once
#include "platform/com/bstr.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/com/server_module.h"
#include "platform/com/type_info.h"
#include "platform/com/tests/test_server/test_server.h"
#include "platform/ui/timer.h"

namespace com_test {

// Combines the dual ITestObject through DispatchImpl, a connection point container holding the
// events point, class information, and ISupportErrorInfo.
class TestObject final
    : public com::ComObject<TestObject, com::DispatchImpl<TestObject, ITestObject>,
                            com::ConnectionPointContainerImpl,
                            com::ProvideClassInfoImpl<TestObject>, ISupportErrorInfo> {
 public:
  TestObject();
  ~TestObject() override;

  // Built once and shared by every instance.
  static const com::DispatchTable<TestObject>& dispatchTable();
  static const com::TypeLibrary& typeLibrary() { return testServerTypeLibrary(); }
  static const CLSID& classId() { return CLSID_TestObject; }
  // The registry entries of the class.
  static com::ClassRegistration registration();

  HRESULT get_Text(BSTR* value) override;
  HRESULT put_Text(BSTR value) override;
  HRESULT get_Number(LONG* value) override;
  HRESULT put_Number(LONG value) override;
  HRESULT get_Ratio(double* value) override;
  HRESULT put_Ratio(double value) override;
  HRESULT get_Flag(VARIANT_BOOL* value) override;
  HRESULT put_Flag(VARIANT_BOOL value) override;
  HRESULT get_Small(SHORT* value) override;
  HRESULT put_Small(SHORT value) override;
  HRESULT get_Stamp(DATE* value) override;
  HRESULT put_Stamp(DATE value) override;
  HRESULT get_Anything(VARIANT* value) override;
  HRESULT put_Anything(VARIANT value) override;
  HRESULT get_CallCount(LONG* value) override;
  HRESULT Describe(LONG number, BSTR text, double ratio, BSTR* result) override;
  HRESULT Split(BSTR text, BSTR* head, BSTR* tail, LONG* length, VARIANT_BOOL* found) override;
  HRESULT Bump(SHORT* key, VARIANT* value) override;
  HRESULT Fail(BSTR description, LONG code) override;
  HRESULT Fire(BSTR text, LONG* sinks) override;
  HRESULT FireKey(SHORT key, SHORT* result) override;
  HRESULT FireLater(BSTR text, LONG delay) override;
  HRESULT Ask(BSTR text, LONG flags, LONG* button) override;

  // Returns S_OK only for IID_ITestObject.
  HRESULT InterfaceSupportsErrorInfo(const IID& iid) override;

  // Gives tests direct access to the events point, which the constructor sets before any other
  // member can run.
  [[nodiscard]] com::ConnectionPoint& events() { return *events_; }

 private:
  // Property values: each put replaces the stored value and each get returns it unchanged.
  com::Bstr text_;
  LONG number_ = 0;
  double ratio_ = 0;
  VARIANT_BOOL flag_ = VARIANT_FALSE;
  SHORT small_ = 0;
  DATE stamp_ = 0;
  com::Variant anything_;
  // Number of Describe calls, sent as the Count argument of Fired.
  LONG calls_ = 0;
  // Set once in the constructor from addConnectionPoint and never reset.
  com::ConnectionPoint* events_ = nullptr;
  // Drives FireLater and stays disabled except while a delayed Fired is pending.
  ui::Timer later_;
  // Text of the pending delayed Fired, replaced by each FireLater call.
  com::Bstr laterText_;
};

}  // namespace com_test
