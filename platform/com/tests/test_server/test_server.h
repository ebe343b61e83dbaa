// The test server: a small in-process server library built only for tests
// (libcom_test_server.so), with one class that has properties of several
// types, methods with out and in-out parameters, failing members and an
// event interface behind a connection point. Tests of the object model and
// of the tools (regsvr, autocall) register and drive it.
//
// Class "ComTest.TestObject" (CLSID_TestObject), type library ComTestServer 1.0.
// ITestObject (dual), DISPIDs:
//   1 Text (BSTR)  2 Number (I4)  3 Ratio (R8)  4 Flag (BOOL)  5 Small (I2)
//   6 Stamp (DATE)  7 Anything (VARIANT)  8 CallCount (I4, read-only:
//   calls of Describe so far)
//   10 Describe(Number I4, Text BSTR, Ratio R8) -> BSTR "Number|Text|Ratio"
//   11 Split(Text BSTR, out Head BSTR, out Tail BSTR, out Length I4) -> BOOL:
//      split at the first ","; Head the text before, Tail after, Length the
//      text's length; false (Head = Text, Tail empty) without a ","
//   12 Bump(in-out Key I2, in-out Value VARIANT): Key + 1; a number Value + 1,
//      a text Value with "!" appended
//   13 Fail(Description BSTR, Code I4): fails with Code (help context 42)
//   14 Fire(Text BSTR) -> I4: raises Fired(Text, CallCount) and returns the
//      number of sinks connected
//   15 FireKey(Key I2) -> I2: raises KeyPressed(in-out Key) and returns the
//      key the sinks left
//   16 FireLater(Text BSTR, Delay I4): raises Fired(Text, CallCount) once,
//      from the message loop, Delay milliseconds later (a later call replaces
//      a pending one)
//   17 Ask(Text BSTR, Flags I4) -> I4: shows a modal message box with the
//      buttons of Flags (MB_ values) and returns the button pressed
// ITestEvents (source dispinterface): 1 Fired(Text BSTR, Count I4),
//   2 KeyPressed(in-out Key I2). The events connection point takes at most
//   kTestEventsLimit sinks.
#pragma once
#include "platform/com/dispatch.h"
#include "platform/com/type_library.h"

namespace com_test {

inline constexpr GUID LIBID_ComTestServer{0x3F2A9C10, 0x5B7E, 0x4C21,
                                          {0x9D, 0x44, 0x71, 0x0E, 0x2B, 0x8A, 0x10, 0x01}};
inline constexpr IID IID_ITestObject{0x3F2A9C10, 0x5B7E, 0x4C21,
                                     {0x9D, 0x44, 0x71, 0x0E, 0x2B, 0x8A, 0x10, 0x02}};
inline constexpr IID DIID_ITestEvents{0x3F2A9C10, 0x5B7E, 0x4C21,
                                      {0x9D, 0x44, 0x71, 0x0E, 0x2B, 0x8A, 0x10, 0x03}};
inline constexpr CLSID CLSID_TestObject{0x3F2A9C10, 0x5B7E, 0x4C21,
                                        {0x9D, 0x44, 0x71, 0x0E, 0x2B, 0x8A, 0x10, 0x04}};

inline constexpr const char* kTestObjectProgId = "ComTest.TestObject";
inline constexpr const char* kTestObjectTypeName = "Com Test Object";
inline constexpr unsigned kTestEventsLimit = 2;
inline constexpr DWORD kTestObjectMiscStatus = 0x20191;

enum TestDispid : DISPID {
  DISPID_Text = 1,
  DISPID_Number = 2,
  DISPID_Ratio = 3,
  DISPID_Flag = 4,
  DISPID_Small = 5,
  DISPID_Stamp = 6,
  DISPID_Anything = 7,
  DISPID_CallCount = 8,
  DISPID_Describe = 10,
  DISPID_Split = 11,
  DISPID_Bump = 12,
  DISPID_Fail = 13,
  DISPID_Fire = 14,
  DISPID_FireKey = 15,
  DISPID_FireLater = 16,
  DISPID_Ask = 17,
  DISPID_Fired = 1,
  DISPID_KeyPressed = 2,
};

// The dual interface, in vtable order after IDispatch.
class ITestObject : public IDispatch {
 public:
  using BaseInterface = IDispatch;
  static const IID& interfaceId() { return IID_ITestObject; }

  virtual HRESULT get_Text(BSTR* value) = 0;
  virtual HRESULT put_Text(BSTR value) = 0;
  virtual HRESULT get_Number(LONG* value) = 0;
  virtual HRESULT put_Number(LONG value) = 0;
  virtual HRESULT get_Ratio(double* value) = 0;
  virtual HRESULT put_Ratio(double value) = 0;
  virtual HRESULT get_Flag(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Small(SHORT* value) = 0;
  virtual HRESULT put_Small(SHORT value) = 0;
  virtual HRESULT get_Stamp(DATE* value) = 0;
  virtual HRESULT put_Stamp(DATE value) = 0;
  virtual HRESULT get_Anything(VARIANT* value) = 0;
  virtual HRESULT put_Anything(VARIANT value) = 0;
  virtual HRESULT get_CallCount(LONG* value) = 0;
  virtual HRESULT Describe(LONG number, BSTR text, double ratio, BSTR* result) = 0;
  virtual HRESULT Split(BSTR text, BSTR* head, BSTR* tail, LONG* length,
                        VARIANT_BOOL* found) = 0;
  virtual HRESULT Bump(SHORT* key, VARIANT* value) = 0;
  virtual HRESULT Fail(BSTR description, LONG code) = 0;
  virtual HRESULT Fire(BSTR text, LONG* sinks) = 0;
  virtual HRESULT FireKey(SHORT key, SHORT* result) = 0;
  virtual HRESULT FireLater(BSTR text, LONG delay) = 0;
  virtual HRESULT Ask(BSTR text, LONG flags, LONG* button) = 0;

 protected:
  ~ITestObject() = default;
};

// The type library description.
const com::TypeLibrary& testServerTypeLibrary();

}  // namespace com_test
