// Objects: the QueryInterface rules, reference counts, type information and
// error information.
#include <gtest/gtest.h>

#include "platform/com/error_info.h"
#include "platform/com/server_module.h"
#include "platform/com/tests/test_server/test_object.h"
#include "platform/com/type_info.h"

namespace {

using com::ComPtr;
using com_test::ITestObject;
using com_test::TestObject;

// The IUnknown is returned for comparison only. The reference QueryInterface added is released at
// once, so the pointer stays valid only while the caller holds another reference.
IUnknown* identityOf(IUnknown* p) {
  IUnknown* unknown = nullptr;
  EXPECT_EQ(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  return unknown;
}

TEST(QueryInterfaceTest, FollowsThePublishedRules) {
  ComPtr<TestObject> object = TestObject::create();
  ASSERT_TRUE(object);
  ComPtr<ITestObject> dual = object.query<ITestObject>();
  ComPtr<IDispatch> dispatch = object.query<IDispatch>();
  ComPtr<IConnectionPointContainer> points = object.query<IConnectionPointContainer>();
  ComPtr<IProvideClassInfo> classInfo = object.query<IProvideClassInfo>();
  ASSERT_TRUE(dual && dispatch && points && classInfo);

  // Identity: every interface gives the same IUnknown.
  IUnknown* identity = identityOf(dual.get());
  // Every interface's query for IUnknown must give this one pointer.
  for (IUnknown* p : std::initializer_list<IUnknown*>{dispatch.get(), points.get(), classInfo.get()})
    EXPECT_EQ(identityOf(p), identity);
  // The dual interface and its IDispatch are one pointer.
  EXPECT_EQ(static_cast<IDispatch*>(dual.get()), dispatch.get());

  // Reflexive, symmetric, transitive: each interface is found from each other one.
  const IID* iids[] = {&com_test::IID_ITestObject, &IID_IDispatch, &IID_IConnectionPointContainer,
                       &IID_IProvideClassInfo, &IID_ISupportErrorInfo};
  // All 25 ordered pairs of the five IIDs are tried. The interface reached from any starting
  // interface must equal the one queried from the object directly, and every pointer obtained is
  // released again.
  for (const IID* from : iids) {
    void* start = nullptr;
    ASSERT_EQ(object->QueryInterface(*from, &start), S_OK);
    for (const IID* to : iids) {
      void* reached = nullptr;
      ASSERT_EQ(static_cast<IUnknown*>(start)->QueryInterface(*to, &reached), S_OK)
          << com::formatGuid(*from) << " -> " << com::formatGuid(*to);
      void* direct = nullptr;
      ASSERT_EQ(object->QueryInterface(*to, &direct), S_OK);
      EXPECT_EQ(reached, direct);
      static_cast<IUnknown*>(reached)->Release();
      static_cast<IUnknown*>(direct)->Release();
    }
    static_cast<IUnknown*>(start)->Release();
  }
}

TEST(QueryInterfaceTest, AddsAReferenceOnSuccessAndNullsOnFailure) {
  ComPtr<TestObject> object = TestObject::create();
  // AddRef returns the new count, so one less is the count before it.
  const ULONG before = object->AddRef() - 1;
  object->Release();

  void* p = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IDispatch, &p), S_OK);
  // The successful query holds one reference, so the next AddRef reaches before + 2.
  EXPECT_EQ(object->AddRef(), before + 2);
  object->Release();
  static_cast<IUnknown*>(p)->Release();

  // The pointer is preset to non-null so the check below shows that the failed query wrote
  // nullptr.
  void* missing = reinterpret_cast<void*>(0x1);
  const IID unknownIid{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(object->QueryInterface(unknownIid, &missing), E_NOINTERFACE);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
  EXPECT_EQ(object->AddRef(), before + 1);  // a failed query took no reference
  object->Release();
}

// The module counts live objects, not references. Dropping one of two references keeps the count,
// and leaving the scope releases the last one.
TEST(ObjectLifetimeTest, LiveObjectsCountForTheirLibrary) {
  com::ServerModule& module = com::ServerModule::instance();
  const long before = module.objectCount();
  {
    ComPtr<TestObject> object = TestObject::create();
    EXPECT_EQ(module.objectCount(), before + 1);
    ComPtr<IDispatch> other = object.query<IDispatch>();
    object.reset();
    EXPECT_EQ(module.objectCount(), before + 1);  // still referenced
  }
  EXPECT_EQ(module.objectCount(), before);
}

// checkTypeLibrary returns one text per fault it finds, so an empty result means it found none.
TEST(TypeLibraryTest, TheTestLibraryAndItsTableAreSound) {
  EXPECT_TRUE(com::checkTypeLibrary(com_test::testServerTypeLibrary()).empty());
  EXPECT_TRUE(TestObject::dispatchTable().problems().empty());
  EXPECT_TRUE(TestObject::dispatchTable().unboundMembers().empty());
}

// Each member after A breaks one rule. B repeats A's DISPID and kind, C is a put without its
// value, D has its retval first, and E is an event in an interface that is no source.
TEST(TypeLibraryTest, CheckFindsFaultsInADescription) {
  com::TypeLibrary bad{.name = "Bad", .libid = {1, 0, 0, {0}}};
  bad.interfaces.push_back(
      {.name = "IBad",
       .iid = {2, 0, 0, {0}},
       .members = {{.name = "A", .id = 1},
                   {.name = "B", .id = 1},  // same DISPID and kind as A
                   {.name = "C", .id = 2, .kind = com::MemberKind::PropertyPut},  // no value
                   {.name = "D", .id = 3, .parameters = {{"R", VT_I4, com::ParamOut | com::ParamRetval},
                                                          {"X", VT_I4}}},  // retval not last
                   {.name = "E", .id = 4, .kind = com::MemberKind::Event}}});
  const std::vector<std::string> problems = com::checkTypeLibrary(bad);
  auto mentions = [&](const char* text) {
    for (const std::string& p : problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("used twice"));
  EXPECT_TRUE(mentions("IBad.C: a property put needs its value"));
  EXPECT_TRUE(mentions("IBad.D: the retval parameter is not the last"));
  EXPECT_TRUE(mentions("IBad.E: an event outside a source interface"));
}

// GetTypeInfoCount is 1, so index 0 is the only valid index. The dual interface reports
// TKIND_INTERFACE, while the default source reports TKIND_DISPATCH.
TEST(TypeInfoTest, LateBoundCallersReadMembersAndTheDefaultSource) {
  ComPtr<TestObject> object = TestObject::create();
  UINT count = 0;
  ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(object->GetTypeInfo(1, 0, info.put()), DISP_E_BADINDEX);
  ASSERT_EQ(object->GetTypeInfo(0, 0, info.put()), S_OK);

  const com::InterfaceDescription* iface = nullptr;
  ASSERT_EQ(info->GetInterfaceDescription(&iface), S_OK);
  EXPECT_EQ(iface->name, "ITestObject");
  TYPEKIND kind{};
  ASSERT_EQ(info->GetTypeKind(&kind), S_OK);
  EXPECT_EQ(kind, TKIND_INTERFACE);  // dual
  const com::MemberDescription* split = iface->find("split", com::MemberKind::Method);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(split->parameters.size(), 5u);
  EXPECT_EQ(split->parameters[2].name, "Tail");
  EXPECT_EQ(split->parameters[2].type, VT_BSTR);
  EXPECT_TRUE(split->parameters[2].isOut());
  // Split's five parameters include the retval, which supplies the VT_BOOL result. The retval is
  // not among the four arguments a caller passes.
  EXPECT_EQ(split->effectiveResultType(), VT_BOOL);
  EXPECT_EQ(split->argumentCount(), 4u);

  ComPtr<IProvideClassInfo> provider = object.query<IProvideClassInfo>();
  ComPtr<ITypeInfo> classInfo;
  ASSERT_EQ(provider->GetClassInfo(classInfo.put()), S_OK);
  const com::CoClassDescription* coclass = nullptr;
  ASSERT_EQ(classInfo->GetCoClassDescription(&coclass), S_OK);
  // The class's type info describes a coclass, so asking it for an interface description fails.
  EXPECT_EQ(classInfo->GetInterfaceDescription(&iface), TYPE_E_WRONGTYPEKIND);
  ComPtr<ITypeInfo> events;
  ASSERT_EQ(classInfo->GetRefTypeInfo(coclass->defaultSource, events.put()), S_OK);
  ASSERT_EQ(events->GetInterfaceDescription(&iface), S_OK);
  EXPECT_EQ(iface->name, "ITestEvents");
  ASSERT_EQ(events->GetTypeKind(&kind), S_OK);
  EXPECT_EQ(kind, TKIND_DISPATCH);
}

TEST(ErrorInfoTest, SetTakenOnceAndCleared) {
  // This clears anything earlier code left, so the first take finds no error information.
  com::clearErrorInfo();
  com::ErrorInfo info;
  EXPECT_FALSE(com::takeErrorInfo(info));
  // failWith sets the thread's error information and returns the code it was given.
  EXPECT_EQ(com::failWith(E_ACCESSDENIED, com_test::IID_ITestObject, "src", "denied", 9),
            E_ACCESSDENIED);
  ASSERT_TRUE(com::takeErrorInfo(info));
  EXPECT_EQ(info.interfaceId, com_test::IID_ITestObject);
  EXPECT_EQ(info.source, "src");
  EXPECT_EQ(info.description, "denied");
  EXPECT_EQ(info.helpContext, 9u);
  EXPECT_FALSE(com::takeErrorInfo(info));  // reading cleared it
}

// runGuarded runs the body and turns whatever it throws into an HRESULT. It also sets error
// information with the given interface and source.
TEST(ErrorInfoTest, GuardedBodiesTurnExceptionsIntoResults) {
  const struct {
    const char* name;
    std::function<void()> body;
    HRESULT code;
    const char* description;
  } rows[] = {
      {"com error", [] { throw com::ComError(hresultFromBits(0x80040005), "mine", 3); },
       hresultFromBits(0x80040005), "mine"},
      {"com error with a success code", [] { throw com::ComError(S_FALSE, "odd"); }, E_UNEXPECTED,
       "odd"},
      {"standard exception", [] { throw std::runtime_error("broken"); }, E_UNEXPECTED, "broken"},
      {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "Out of memory."},
      {"anything", [] { throw 42; }, E_UNEXPECTED, "Unknown exception."},
  };
  // A ComError carrying a success code such as S_FALSE still fails, as E_UNEXPECTED. bad_alloc
  // becomes E_OUTOFMEMORY, and a throw that is no exception gets a fixed description.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    com::clearErrorInfo();
    EXPECT_EQ(com::runGuarded(com_test::IID_ITestObject, "Test.Source", row.body), row.code);
    com::ErrorInfo info;
    ASSERT_TRUE(com::takeErrorInfo(info));
    EXPECT_EQ(info.description, row.description);
    EXPECT_EQ(info.source, "Test.Source");
    EXPECT_EQ(info.interfaceId, com_test::IID_ITestObject);
  }
  // A body that returns an HRESULT without throwing passes it through, S_FALSE included.
  EXPECT_EQ(com::runGuarded(IID_NULL, "", [] { return S_FALSE; }), S_FALSE);
}

}  // namespace
