/*
 * Builds the test server's type library by hand. testObjectInterface describes the dual
 * ITestObject interface, and testEventsInterface the dispatch source interface ITestEvents.
 * testServerTypeLibrary ties both to the TestObject coclass and adds the TestColours enum. Each
 * read-write property is written as a get member and a put member sharing one DISPID, and the
 * helper property() supplies their single Value parameter. The library is built once, on the first
 * call to testServerTypeLibrary, and kept in a function-local static, so description pointers
 * taken from it stay valid for the rest of the program.
 */
#include "platform/com/tests/test_server/test_server.h"

namespace com_test {
namespace {

using com::MemberKind;
using com::ParamIn;
using com::ParamOut;
using com::ParamRetval;

// The kind decides the shape. A get returns Value as an out retval parameter, and a put takes it
// as its only in parameter. These are the shapes checkTypeLibrary asks of property gets and puts.
com::MemberDescription property(const char* name, DISPID id, MemberKind kind, VARTYPE type) {
  com::MemberDescription m{.name = name, .id = id, .kind = kind};
  if (kind == MemberKind::PropertyGet)
    m.parameters = {{"Value", type, ParamOut | ParamRetval}};
  else
    m.parameters = {{"Value", type, ParamIn}};
  return m;
}

com::InterfaceDescription testObjectInterface() {
  com::InterfaceDescription i{.name = "ITestObject",
                              .iid = IID_ITestObject,
                              .flags = com::InterfaceDual,
                              .helpString = "Test object interface"};
  // One row per read-write property. The loop below emits a get and a put for each row, so these
  // seven rows give fourteen members sharing seven DISPIDs.
  const struct {
    const char* name;
    DISPID id;
    VARTYPE type;
  } properties[] = {{"Text", DISPID_Text, VT_BSTR},       {"Number", DISPID_Number, VT_I4},
                    {"Ratio", DISPID_Ratio, VT_R8},       {"Flag", DISPID_Flag, VT_BOOL},
                    {"Small", DISPID_Small, VT_I2},       {"Stamp", DISPID_Stamp, VT_DATE},
                    {"Anything", DISPID_Anything, VT_VARIANT}};
  for (const auto& p : properties) {
    i.members.push_back(property(p.name, p.id, MemberKind::PropertyGet, p.type));
    i.members.push_back(property(p.name, p.id, MemberKind::PropertyPut, p.type));
  }
  // CallCount gets only a get member, so late-bound callers can read it but not set it.
  i.members.push_back(property("CallCount", DISPID_CallCount, MemberKind::PropertyGet, VT_I4));
  // Result, flagged out and retval, stands last, so argumentCount gives three arguments and
  // effectiveResultType gives VT_BSTR.
  i.members.push_back({.name = "Describe",
                       .id = DISPID_Describe,
                       .parameters = {{"Number", VT_I4},
                                      {"Text", VT_BSTR},
                                      {"Ratio", VT_R8},
                                      {"Result", VT_BSTR, ParamOut | ParamRetval}}});
  // Split gives back three values through plain out parameters and its own result through the
  // Found retval.
  i.members.push_back({.name = "Split",
                       .id = DISPID_Split,
                       .parameters = {{"Text", VT_BSTR},
                                      {"Head", VT_BSTR, ParamOut},
                                      {"Tail", VT_BSTR, ParamOut},
                                      {"Length", VT_I4, ParamOut},
                                      {"Found", VT_BOOL, ParamOut | ParamRetval}}});
  // Both Bump parameters are flagged in and out, and Bump has no retval, so it declares no result
  // of its own.
  i.members.push_back({.name = "Bump",
                       .id = DISPID_Bump,
                       .parameters = {{"Key", VT_I2, ParamIn | ParamOut},
                                      {"Value", VT_VARIANT, ParamIn | ParamOut}}});
  i.members.push_back({.name = "Fail",
                       .id = DISPID_Fail,
                       .parameters = {{"Description", VT_BSTR}, {"Code", VT_I4}}});
  i.members.push_back({.name = "Fire",
                       .id = DISPID_Fire,
                       .parameters = {{"Text", VT_BSTR}, {"Sinks", VT_I4, ParamOut | ParamRetval}}});
  i.members.push_back({.name = "FireKey",
                       .id = DISPID_FireKey,
                       .parameters = {{"Key", VT_I2}, {"Result", VT_I2, ParamOut | ParamRetval}}});
  i.members.push_back({.name = "FireLater",
                       .id = DISPID_FireLater,
                       .parameters = {{"Text", VT_BSTR}, {"Delay", VT_I4}}});
  i.members.push_back({.name = "Ask",
                       .id = DISPID_Ask,
                       .parameters = {{"Text", VT_BSTR},
                                      {"Flags", VT_I4},
                                      {"Button", VT_I4, ParamOut | ParamRetval}}});
  return i;
}

com::InterfaceDescription testEventsInterface() {
  // The Source flag makes every member an event here, since checkTypeLibrary refuses any non-event
  // in a source interface and any event outside one.
  return {.name = "ITestEvents",
          .iid = DIID_ITestEvents,
          .flags = com::InterfaceDispatch | com::InterfaceSource,
          .helpString = "Test object events",
          .members = {{.name = "Fired",
                       .id = DISPID_Fired,
                       .kind = MemberKind::Event,
                       .parameters = {{"Text", VT_BSTR}, {"Count", VT_I4}}},
                      {.name = "KeyPressed",
                       .id = DISPID_KeyPressed,
                       .kind = MemberKind::Event,
                       .parameters = {{"Key", VT_I2, ParamIn | ParamOut}}}}};
}

}  // namespace

const com::TypeLibrary& testServerTypeLibrary() {
  // The coclass names ITestObject as its default interface and ITestEvents as its default source,
  // and checkTypeLibrary looks both up by IID in this same library.
  static const com::TypeLibrary library{
      .name = "ComTestServer",
      .libid = LIBID_ComTestServer,
      .majorVersion = 1,
      .minorVersion = 0,
      .helpString = "Object model test server",
      .helpFile = {},
      .interfaces = {testObjectInterface(), testEventsInterface()},
      .coclasses = {{.name = "TestObject",
                     .clsid = CLSID_TestObject,
                     .flags = com::CoClassCreatable | com::CoClassControl,
                     .helpString = kTestObjectTypeName,
                     .defaultInterface = IID_ITestObject,
                     .defaultSource = DIID_ITestEvents}},
      .enums = {{.name = "TestColours",
                 .guid = {0x3F2A9C10, 0x5B7E, 0x4C21, {0x9D, 0x44, 0x71, 0x0E, 0x2B, 0x8A, 0x10, 0x05}},
                 .values = {{"tcRed", 0}, {"tcGreen", 1}, {"tcBlue", 2}}}}};
  return library;
}

}  // namespace com_test
