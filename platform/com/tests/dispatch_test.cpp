// Invoke and GetIDsOfNames through the dispatch table: argument order,
// coercion, error codes, out and in-out parameters, booleans, failures and
// exceptions, and the dual interface reaching the same functions.
#include <gtest/gtest.h>

#include "platform/com/dispatch_table.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/com/tests/test_server/test_object.h"

namespace {

using com::ComPtr;
using com::Variant;
using namespace com_test;

// Each test gets a fresh TestObject. dispatch() reaches IDispatch through the dual ITestObject,
// which is the pointer late-bound callers use.
class DispatchTest : public testing::Test {
 protected:
  ComPtr<TestObject> object_ = TestObject::create();
  IDispatch* dispatch() { return static_cast<ITestObject*>(object_.get()); }
};

// The elements of an initializer_list are const, so each Variant is copied into the returned
// vector.
std::vector<Variant> args(std::initializer_list<Variant> list) { return {list.begin(), list.end()}; }

TEST_F(DispatchTest, ArgumentsArriveInReverseOrder) {
  // Built by hand: rgvarg[0] is the last parameter.
  VARIANT raw[3];
  raw[0] = Variant::fromDouble(2.5).detach();      // Ratio
  raw[1] = Variant::fromString("seven").detach();  // Text
  raw[2] = Variant::fromLong(7).detach();          // Number
  DISPPARAMS params{raw, nullptr, 3, 0};
  Variant result;
  ASSERT_EQ(dispatch()->Invoke(DISPID_Describe, IID_NULL, 0, DISPATCH_METHOD, &params,
                               result.ptr(), nullptr, nullptr),
            S_OK);
  // Describe joins Number, Text and Ratio with "|". Here they come from raw[2], raw[1] and raw[0].
  EXPECT_EQ(text(result), "7|seven|2.5");
  // detach left the raw VARIANTs owning their contents, so they are cleared by hand.
  for (VARIANT& v : raw) VariantClear(&v);
}

// Each value is coerced to its parameter's type: "12" to Number, 3 to Text and "0.5" to Ratio.
TEST_F(DispatchTest, CoercesEachArgumentToItsDeclaredType) {
  CallOutcome out = call(dispatch(), DISPID_Describe,
                         args({Variant::fromString("12"), Variant::fromLong(3),
                               Variant::fromString("0.5")}));
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(text(out.result), "12|3|0.5");

  // The VT_I4 reference is read through its pointer. The Text true renders as -1 because
  // VARIANT_TRUE is -1, and the short 1 becomes the Ratio 1.
  LONG byReference = 9;
  out = call(dispatch(), DISPID_Describe,
             args({Variant::reference(VT_I4, &byReference), Variant::fromBool(true),
                   Variant::fromShort(1)}));
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(text(out.result), "9|-1|1");
}

// Each row gives one argument that cannot be coerced. The expected index counts in reversed
// rgvarg, so with three arguments the first parameter is index 2.
TEST_F(DispatchTest, AValueThatDoesNotConvertNamesItsArgument) {
  const struct {
    const char* name;
    DISPID id;
    WORD flags;
    std::vector<Variant> arguments;
    HRESULT expected;
    UINT index;  // in rgvarg, which is reversed
  } rows[] = {
      {"last parameter is rgvarg[0]", DISPID_Describe, DISPATCH_METHOD,
       args({Variant::fromLong(1), Variant::fromString("x"), Variant::fromString("abc")}),
       DISP_E_TYPEMISMATCH, 0},
      {"first parameter is the highest index", DISPID_Describe, DISPATCH_METHOD,
       args({Variant::fromString("no"), Variant::fromString("x"), Variant::fromDouble(1)}),
       DISP_E_TYPEMISMATCH, 2},
      {"null does not convert", DISPID_Describe, DISPATCH_METHOD,
       args({Variant::fromLong(1), Variant::null(), Variant::fromDouble(1)}), DISP_E_TYPEMISMATCH,
       1},
      {"a value out of range overflows", DISPID_Small, DISPATCH_PROPERTYPUT,
       args({Variant::fromLong(70000)}), DISP_E_OVERFLOW, 0},
      {"an out parameter passed by value", DISPID_Split, DISPATCH_METHOD,
       args({Variant::fromString("a,b"), Variant::fromString(""), Variant::fromString(""),
             Variant::fromLong(0)}),
       DISP_E_TYPEMISMATCH, 2},
  };
  // 70000 does not fit Small's type, so the put reports DISP_E_OVERFLOW at index 0, which is its
  // only argument. Split's four arguments reverse to indices 3 down to 0, so the empty string in
  // second place is the out parameter Head at index 2. It is refused because it is not a
  // reference.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // row.arguments is const, so invoke receives a copy of it.
    CallOutcome out = invoke(dispatch(), row.id, row.flags, row.arguments);
    EXPECT_EQ(out.hr, row.expected);
    EXPECT_EQ(out.argumentError, row.index);
  }
  LONG calls = -1;
  ASSERT_EQ(object_->get_CallCount(&calls), S_OK);
  EXPECT_EQ(calls, 0);  // no refused call reached the member
}

// Each row's DISPPARAMS breaks one rule of Invoke, and only the HRESULT is compared.
TEST_F(DispatchTest, ErrorCodesForCallsThatDoNotFit) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPID otherName = 0;
  // This array is shared by every row. detach hands its BSTR to the raw VARIANT, which is freed at
  // the end of the test.
  VARIANT one[1] = {Variant::fromString("x").detach()};
  const struct {
    const char* name;
    DISPID id;
    IID riid;
    WORD flags;
    DISPPARAMS params;
    HRESULT expected;
  } rows[] = {
      {"too few arguments", DISPID_Describe, IID_NULL, DISPATCH_METHOD, {one, nullptr, 1, 0},
       DISP_E_BADPARAMCOUNT},
      {"arguments for a property get", DISPID_Text, IID_NULL, DISPATCH_PROPERTYGET,
       {one, nullptr, 1, 0}, DISP_E_BADPARAMCOUNT},
      {"unknown DISPID", 99, IID_NULL, DISPATCH_METHOD, {nullptr, nullptr, 0, 0},
       DISP_E_MEMBERNOTFOUND},
      {"a property called as a method", DISPID_Text, IID_NULL, DISPATCH_METHOD,
       {nullptr, nullptr, 0, 0}, DISP_E_MEMBERNOTFOUND},
      {"put of a read-only property", DISPID_CallCount, IID_NULL, DISPATCH_PROPERTYPUT,
       {one, &named, 1, 1}, DISP_E_MEMBERNOTFOUND},
      {"put without its named argument", DISPID_Text, IID_NULL, DISPATCH_PROPERTYPUT,
       {one, nullptr, 1, 0}, DISP_E_PARAMNOTFOUND},
      {"put with another named argument", DISPID_Text, IID_NULL, DISPATCH_PROPERTYPUT,
       {one, &otherName, 1, 1}, DISP_E_PARAMNOTFOUND},
      {"named arguments to a method", DISPID_Fire, IID_NULL, DISPATCH_METHOD,
       {one, &otherName, 1, 1}, DISP_E_NONAMEDARGS},
      {"an interface identifier", DISPID_Text, IID_IDispatch, DISPATCH_PROPERTYGET,
       {nullptr, nullptr, 0, 0}, DISP_E_UNKNOWNINTERFACE},
  };
  // Describe needs three arguments, so one is too few. A put's value must be named
  // DISPID_PROPERTYPUT, and any other name or none gives DISP_E_PARAMNOTFOUND. Methods take no
  // named arguments, and riid must be IID_NULL.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Invoke takes a non-const DISPPARAMS pointer and the row is const, so each call gets a copy.
    DISPPARAMS params = row.params;
    Variant result;
    EXPECT_EQ(dispatch()->Invoke(row.id, row.riid, 0, row.flags, &params, result.ptr(), nullptr,
                                 nullptr),
              row.expected);
  }
  // A null DISPPARAMS gives E_INVALIDARG, even for a get that takes no arguments.
  EXPECT_EQ(dispatch()->Invoke(DISPID_Text, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr,
                               nullptr, nullptr),
            E_INVALIDARG);
  VariantClear(&one[0]);
}

// GetIDsOfNames takes the member name first and its parameter names after it. A parameter's DISPID
// is its position in the member's parameter list, so Head is 1 and Tail is 2.
TEST_F(DispatchTest, NamesResolveWithoutRegardToCase) {
  std::u16string member = u"sPLIT", tail = u"TAIL", head = u"head";
  LPOLESTR names[] = {member.data(), tail.data(), head.data()};
  DISPID ids[3] = {};
  ASSERT_EQ(dispatch()->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], DISPID_Split);
  EXPECT_EQ(ids[1], 2);  // parameter positions
  EXPECT_EQ(ids[2], 1);

  // An unknown name fails and still writes DISPID_UNKNOWN into its slot.
  std::u16string unknown = u"NoSuchMember";
  LPOLESTR missing[] = {unknown.data()};
  DISPID id = 0;
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_NULL, missing, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // When only some names resolve, the known ones are still filled in. bump gets its DISPID and
  // Nope gets DISPID_UNKNOWN.
  std::u16string bump = u"bump", nope = u"Nope";
  LPOLESTR partly[] = {bump.data(), nope.data()};
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_NULL, partly, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_Bump);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // riid must be IID_NULL, and even the object's own interface identifier is refused.
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_ITestObject, partly, 1, 0, ids),
            DISP_E_UNKNOWNINTERFACE);
}

// Each row puts a value through Invoke and reads it back, so coercion applies on the way in. For
// example, "-12" is stored as Number and read back as "-12".
TEST_F(DispatchTest, PropertiesPutAndGetThroughInvoke) {
  const struct {
    const char* name;
    DISPID id;
    Variant value;
    std::string expected;
  } rows[] = {
      {"text", DISPID_Text, Variant::fromString("hello"), "hello"},
      {"number from text", DISPID_Number, Variant::fromString("-12"), "-12"},
      {"ratio", DISPID_Ratio, Variant::fromDouble(0.25), "0.25"},
      {"small", DISPID_Small, Variant::fromLong(-300), "-300"},
      {"stamp", DISPID_Stamp, Variant::fromString("2024-02-29 10:30:00"), "2024-02-29 10:30:00"},
      {"anything keeps its type", DISPID_Anything, Variant::fromFloat(1.5f), "1.5"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(put(dispatch(), row.id, row.value).hr, S_OK);
    CallOutcome got = get(dispatch(), row.id);
    ASSERT_EQ(got.hr, S_OK);
    EXPECT_EQ(text(got.result), row.expected);
  }
  // A VARIANT-typed property keeps the value uncoerced, so the float put above comes back as
  // VT_R4.
  EXPECT_EQ(get(dispatch(), DISPID_Anything).result.type(), VT_R4);
  // DISPATCH_METHOD | DISPATCH_PROPERTYGET, as script hosts call, reaches the get.
  CallOutcome both = invoke(dispatch(), DISPID_Text, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
  ASSERT_EQ(both.hr, S_OK);
  EXPECT_EQ(text(both.result), "hello");
}

TEST_F(DispatchTest, BooleansComeInAsNonZeroAndLeaveAsMinusOne) {
  VARIANT one;
  VariantInit(&one);
  one.vt = VT_BOOL;
  one.boolVal = 1;  // not the automation form, still true
  // attach takes ownership of the raw VARIANT. The put stores the nonzero value as VARIANT_TRUE.
  ASSERT_EQ(put(dispatch(), DISPID_Flag, Variant::attach(one)).hr, S_OK);
  VARIANT_BOOL stored = 0;
  ASSERT_EQ(object_->get_Flag(&stored), S_OK);
  EXPECT_EQ(stored, VARIANT_TRUE);

  ASSERT_EQ(object_->put_Flag(7), S_OK);  // a member that keeps an odd value
  // Invoke's get maps any nonzero VARIANT_BOOL, here 7, back to VARIANT_TRUE.
  CallOutcome got = get(dispatch(), DISPID_Flag);
  EXPECT_EQ(got.result.type(), VT_BOOL);
  EXPECT_EQ(got.result.get().boolVal, VARIANT_TRUE);

  // A long 0 coerces to VARIANT_FALSE.
  ASSERT_EQ(put(dispatch(), DISPID_Flag, Variant::fromLong(0)).hr, S_OK);
  EXPECT_EQ(get(dispatch(), DISPID_Flag).result.get().boolVal, VARIANT_FALSE);
}

// Split parts "key,value" at the comma. Head gets "key", Tail gets "value", and Length gets 9, the
// length of the whole input. The result is true here and false for "plain" in the next test.
TEST_F(DispatchTest, OutParametersByTypedReference) {
  BSTR head = nullptr, tail = nullptr;
  LONG length = 0;
  CallOutcome out = call(dispatch(), DISPID_Split,
                         args({Variant::fromString("key,value"), Variant::reference(VT_BSTR, &head),
                               Variant::reference(VT_BSTR, &tail),
                               Variant::reference(VT_I4, &length)}));
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(out.result.type(), VT_BOOL);
  EXPECT_EQ(out.result.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(com::bstrToUtf8(head), "key");
  EXPECT_EQ(com::bstrToUtf8(tail), "value");
  EXPECT_EQ(length, 9);
  // The BSTRs written through the references belong to the caller.
  SysFreeString(head);
  SysFreeString(tail);
}

// With VT_VARIANT references, each out value arrives in its parameter's declared type. "plain"
// gives Head all of its text, Tail is still a BSTR, and Length's earlier string is replaced by
// VT_I4 5.
TEST_F(DispatchTest, OutParametersIntoVariants) {
  Variant head, tail, length = Variant::fromString("replaced");
  CallOutcome out = call(dispatch(), DISPID_Split,
                         args({Variant::fromString("plain"), Variant::reference(VT_VARIANT, head.ptr()),
                               Variant::reference(VT_VARIANT, tail.ptr()),
                               Variant::reference(VT_VARIANT, length.ptr())}));
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(out.result.get().boolVal, VARIANT_FALSE);
  EXPECT_EQ(text(head), "plain");
  EXPECT_EQ(tail.type(), VT_BSTR);
  EXPECT_EQ(length.type(), VT_I4);  // the declared type, the old value freed
  EXPECT_EQ(length.get().lVal, 5);
}

// Bump writes both values back through the references: the SHORT key 5 becomes 6, and the VARIANT
// "hi" becomes "hi!".
TEST_F(DispatchTest, InOutParametersReadAndWriteTheCallersValues) {
  SHORT key = 5;
  Variant value = Variant::fromString("hi");
  CallOutcome out = call(dispatch(), DISPID_Bump,
                         args({Variant::reference(VT_I2, &key),
                               Variant::reference(VT_VARIANT, value.ptr())}));
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(key, 6);
  EXPECT_EQ(text(value), "hi!");

  // A VARIANT reference for a typed parameter is coerced in and comes back typed.
  Variant keyVariant = Variant::fromString("41");
  Variant number = Variant::fromLong(1);
  out = call(dispatch(), DISPID_Bump,
             args({Variant::reference(VT_VARIANT, keyVariant.ptr()),
                   Variant::reference(VT_VARIANT, number.ptr())}));
  ASSERT_EQ(out.hr, S_OK);
  // "41" was coerced to VT_I2 on the way in, incremented to 42 and written back in that type. The
  // VARIANT parameter keeps the caller's VT_I4, with 1 becoming 2.
  EXPECT_EQ(keyVariant.type(), VT_I2);
  EXPECT_EQ(keyVariant.get().iVal, 42);
  EXPECT_EQ(number.type(), VT_I4);
  EXPECT_EQ(number.get().lVal, 2);

  // A reference of the wrong type is refused before the call.
  LONG wide = 1;
  out = call(dispatch(), DISPID_Bump,
             args({Variant::reference(VT_I4, &wide), Variant::reference(VT_VARIANT, number.ptr())}));
  // The VT_I4 reference is the first of two parameters, so it is rgvarg index 1.
  EXPECT_EQ(out.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(out.argumentError, 1u);
}

TEST_F(DispatchTest, AFailingMemberLeavesOutArgumentsAlone) {
  SHORT key = 32767;  // Bump refuses to go past the range
  Variant value = Variant::fromString("kept");
  CallOutcome out = call(dispatch(), DISPID_Bump,
                         args({Variant::reference(VT_I2, &key),
                               Variant::reference(VT_VARIANT, value.ptr())}));
  // The member's failure arrives as DISP_E_EXCEPTION with the overflow code in scode, and neither
  // reference is written.
  ASSERT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(out.exception.scode, DISP_E_OVERFLOW);
  EXPECT_EQ(out.description(), "Key out of range");
  EXPECT_EQ(key, 32767);
  EXPECT_EQ(text(value), "kept");
}

// Fail sets error information carrying its description and returns the code it is given. Invoke
// moves that information into EXCEPINFO, including help context 42 and the help file.
TEST_F(DispatchTest, AFailureResultBecomesAnExceptionWithItsErrorInformation) {
  CallOutcome out = call(dispatch(), DISPID_Fail,
                         args({Variant::fromString("went wrong"), Variant::fromLong(0x80040005)}));
  ASSERT_EQ(out.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<std::uint32_t>(out.exception.scode), 0x80040005u);
  EXPECT_EQ(out.description(), "went wrong");
  // The source is the object's ProgID.
  EXPECT_EQ(out.source(), kTestObjectProgId);
  EXPECT_EQ(out.exception.dwHelpContext, 42u);
  EXPECT_EQ(com::bstrToUtf8(out.exception.bstrHelpFile), "test.hlp");
  com::ErrorInfo left;
  EXPECT_FALSE(com::takeErrorInfo(left));  // Invoke consumed it

  // The same member called through the vtable: the code and the error information.
  com::Bstr description("direct");
  // Called through the vtable, the member returns its code unchanged. Its error information stays
  // set until taken, tagged with the interface it came from.
  EXPECT_EQ(static_cast<std::uint32_t>(object_->Fail(description.get(), 0x80040006)), 0x80040006u);
  ASSERT_TRUE(com::takeErrorInfo(left));
  EXPECT_EQ(left.description, "direct");
  EXPECT_EQ(left.interfaceId, IID_ITestObject);
}

// A value is written through one path and read through the other, in both directions.
TEST_F(DispatchTest, TheDualInterfaceAndInvokeReachTheSameFunctions) {
  ASSERT_EQ(object_->put_Number(41), S_OK);
  EXPECT_EQ(text(get(dispatch(), DISPID_Number).result), "41");
  ASSERT_EQ(put(dispatch(), DISPID_Text, Variant::fromString("from invoke")).hr, S_OK);
  com::Bstr value;
  ASSERT_EQ(object_->get_Text(value.put()), S_OK);
  EXPECT_EQ(value.toUtf8(), "from invoke");
}

// A dispinterface-only object whose members return their values and fail by
// throwing, the way a control's members are written.
inline constexpr IID DIID_ILedger{0x7A11D0C2, 0x1E2F, 0x4A3B, {1, 2, 3, 4, 5, 6, 7, 8}};

// The library is built once, on first use. A property's get and put share a DISPID and differ only
// in kind.
const com::TypeLibrary& ledgerLibrary() {
  using com::MemberKind;
  static const com::TypeLibrary library{
      .name = "LedgerLib",
      .libid = {0x7A11D0C2, 0x1E2F, 0x4A3B, {1, 2, 3, 4, 5, 6, 7, 9}},
      .interfaces = {{.name = "ILedger",
                      .iid = DIID_ILedger,
                      .flags = com::InterfaceDispatch | com::InterfaceHidden,
                      .members = {
                          {.name = "Add", .id = 1, .parameters = {{"a", VT_I4}, {"b", VT_I4}},
                           .resultType = VT_I4},
                          {.name = "Owner", .id = 2, .kind = MemberKind::PropertyGet,
                           .resultType = VT_BSTR},
                          {.name = "Owner", .id = 2, .kind = MemberKind::PropertyPut,
                           .parameters = {{"value", VT_BSTR}}},
                          {.name = "IsEven", .id = 3, .parameters = {{"n", VT_I4}},
                           .resultType = VT_BOOL},
                          {.name = "Crash", .id = 4},
                          {.name = "Refuse", .id = 5},
                          {.name = "Enabled", .id = 6, .kind = MemberKind::PropertyGet,
                           .resultType = VT_BOOL},
                          {.name = "Enabled", .id = 6, .kind = MemberKind::PropertyPut,
                           .parameters = {{"value", VT_BOOL}}},
                      }}}};
  return library;
}

// Members return plain values and report failure by throwing. The dispatch table turns both into
// Invoke's results, as the tests below show.
class Ledger final : public com::ComObject<Ledger, com::DispatchImpl<Ledger>> {
 public:
  static const com::DispatchTable<Ledger>& dispatchTable() {
    // Each type-library member is bound by name to a member function, and the static table is
    // built on the first call. AddShort and Pointer stay unbound here so that BindingTest can
    // misuse them.
    static const auto table = com::DispatchTable<Ledger>(ledgerLibrary(), DIID_ILedger)
                                  .method("Add", &Ledger::Add)
                                  .get("Owner", &Ledger::owner)
                                  .put("Owner", &Ledger::setOwner)
                                  .method("IsEven", &Ledger::IsEven)
                                  .method("Crash", &Ledger::Crash)
                                  .method("Refuse", &Ledger::Refuse)
                                  .get("Enabled", &Ledger::enabled)
                                  .put("Enabled", &Ledger::setEnabled);
    return table;
  }
  LONG Add(LONG a, LONG b) { return a + b; }
  std::string owner() const { return owner_; }
  void setOwner(const std::string& owner) { owner_ = owner; }
  // TRUE is 1, and Invoke turns it into VARIANT_TRUE.
  BOOL IsEven(LONG n) { return n % 2 == 0 ? TRUE : FALSE; }
  void Crash() { throw std::runtime_error("boom"); }
  // The ComError carries a code, description, help context, help file and source. These become the
  // EXCEPINFO fields checked below.
  void Refuse() { throw com::ComError(E_ACCESSDENIED, "not allowed", 7, "ledger.hlp", "Ledger.1"); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  SHORT AddShort(SHORT a, SHORT b) { return static_cast<SHORT>(a + b); }
  void Pointer(LONG*) {}

 private:
  std::string owner_;
  bool enabled_ = false;
};

// Empty problems() and unboundMembers() show that every binding fit and every member was bound.
TEST(ValueMemberTest, ResultsAndUtf8Text) {
  ComPtr<Ledger> ledger = Ledger::create();
  EXPECT_TRUE(Ledger::dispatchTable().problems().empty());
  EXPECT_TRUE(Ledger::dispatchTable().unboundMembers().empty());
  // "40" coerces to the VT_I4 parameter b, so 2 + 40 gives 42.
  CallOutcome sum = call(ledger.get(), 1, args({Variant::fromLong(2), Variant::fromString("40")}));
  ASSERT_EQ(sum.hr, S_OK);
  EXPECT_EQ(sum.result.get().lVal, 42);

  // The UTF-8 text crosses BSTR in both directions unchanged.
  ASSERT_EQ(put(ledger.get(), 2, Variant::fromString("Tr\xc3\xb8ndelag")).hr, S_OK);
  EXPECT_EQ(ledger->owner(), "Tr\xc3\xb8ndelag");
  EXPECT_EQ(text(get(ledger.get(), 2).result), "Tr\xc3\xb8ndelag");

  // A BOOL result of TRUE (1) leaves as the automation -1.
  CallOutcome even = call(ledger.get(), 3, args({Variant::fromLong(4)}));
  EXPECT_EQ(even.result.get().boolVal, VARIANT_TRUE);
  // Enabled's VT_BOOL parameter accepts the string "true".
  ASSERT_EQ(put(ledger.get(), 6, Variant::fromString("true")).hr, S_OK);
  EXPECT_TRUE(ledger->enabled());

  // QueryInterface answers the dispinterface's IID with the IDispatch.
  ComPtr<IUnknown> viaDispinterface;
  ASSERT_EQ(ledger->QueryInterface(DIID_ILedger, viaDispinterface.putVoid()), S_OK);
  EXPECT_EQ(viaDispinterface.get(), static_cast<IUnknown*>(static_cast<IDispatch*>(ledger.get())));
}

// A std::exception maps to E_UNEXPECTED, with what() as the description. With no source of its
// own, the source is the library and interface names joined by a dot.
TEST(ValueMemberTest, ExceptionsBecomeDispatchExceptions) {
  ComPtr<Ledger> ledger = Ledger::create();
  CallOutcome crash = call(ledger.get(), 4);
  ASSERT_EQ(crash.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(crash.exception.scode, E_UNEXPECTED);
  EXPECT_EQ(crash.description(), "boom");
  EXPECT_EQ(crash.source(), "LedgerLib.ILedger");

  // A ComError's own code, source and help context are used.
  CallOutcome refused = call(ledger.get(), 5);
  ASSERT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.exception.scode, E_ACCESSDENIED);
  EXPECT_EQ(refused.description(), "not allowed");
  EXPECT_EQ(refused.source(), "Ledger.1");
  EXPECT_EQ(refused.exception.dwHelpContext, 7u);

  // Without an EXCEPINFO the call still fails cleanly.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(ledger->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_EXCEPTION);
}

// Six bindings give five misfits: AddShort's SHORT against VT_I4, a name not in the library, Add's
// two parameters for a get that takes none, a LONG* for an in parameter, and a second Crash.
// CaptureStderr collects the problems as they are logged.
TEST(BindingTest, MisfitBindingsAreReportedAndNotCallable) {
  testing::internal::CaptureStderr();
  const auto table = com::DispatchTable<Ledger>(ledgerLibrary(), DIID_ILedger)
                         .method("Add", &Ledger::AddShort)    // SHORT for I4
                         .method("Nothing", &Ledger::Crash)   // no such member
                         .get("Owner", &Ledger::Add)          // wrong parameter count
                         .method("IsEven", &Ledger::Pointer)  // in parameter as pointer
                         .method("Crash", &Ledger::Crash)
                         .method("Crash", &Ledger::Refuse);   // bound twice
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(table.problems().size(), 5u) << log;
  EXPECT_NE(table.problems()[0].find("parameter a does not fit VT_I4"), std::string::npos);
  EXPECT_NE(table.problems()[1].find("not in the type library"), std::string::npos);
  EXPECT_NE(table.problems()[4].find("bound twice"), std::string::npos);
  EXPECT_NE(log.find("not in the type library"), std::string::npos);

  ComPtr<Ledger> ledger = Ledger::create();
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  // Add's binding was refused, so DISPID 1 is not callable through this table.
  EXPECT_EQ(table.invoke(ledger.get(), IID_NULL, 1, DISPATCH_METHOD, &params, nullptr, nullptr,
                         nullptr),
            DISP_E_MEMBERNOTFOUND);
  // The library lists eight members, counting the gets and puts of Owner and Enabled separately.
  // One of them is bound, which leaves 7.
  EXPECT_EQ(table.unboundMembers().size(), 7u);  // all but Crash
}

}  // namespace
