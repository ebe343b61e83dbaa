/*
 * Checks KeyhiveWrapper against FakeControl, an IDispatch that records every Invoke and replies
 * with a preset answer or failure. The first test traces how arguments and the put flag reach the
 * control; the second traces how failures turn into default results and a lastResult().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_dispids.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/object.h"

using keyhive::KeyhiveWrapper;

namespace {

// Records each call and answers with a result set by the test.
class FakeControl final : public com::ComObject<FakeControl, IDispatch> {
 public:
  struct Call {
    DISPID id;
    WORD flags;
    std::vector<std::string> arguments;  // in declaration order
    bool putNamed;
  };
  std::vector<Call> calls;
  com::Variant answer;
  HRESULT failure = S_OK;

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Walks rgvarg from its end so each recorded argument list is back in declaration order. It
  // records the call before checking failure, so failed calls are counted too.
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // putNamed is true only when exactly one named argument, DISPID_PROPERTYPUT, came with the
    // call, as setProperty sends it.
    Call call{id, flags, {}, params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT};
    for (UINT i = params->cArgs; i > 0; --i) {
      std::string text;
      (void)com::Variant::copyOf(params->rgvarg[i - 1]).toString(text);
      call.arguments.push_back(text);
    }
    calls.push_back(call);
    if (FAILED(failure)) return failure;
    if (result) VariantCopy(result, &answer.get());
    return S_OK;
  }
};

}  // namespace

// Three calls in sequence. SetString is a method with two arguments, SetRoot is a put, and
// GetString again passes its arguments in declaration order despite the reversal in between.
TEST(KeyhiveWrapper, PassesArgumentsInDeclarationOrderAndPutsByNamedArgument) {
  auto fake = FakeControl::create();
  KeyhiveWrapper w(fake.get());
  fake->answer = com::Variant::fromBool(true);
  EXPECT_TRUE(w.SetString("A.b", "value"));
  w.SetRoot("R");
  fake->answer = com::Variant::fromString("x");
  EXPECT_EQ(w.GetString("A.b", "default"), "x");

  ASSERT_EQ(fake->calls.size(), 3u);
  EXPECT_EQ(fake->calls[0].id, keyhive::DISPID_SetString);
  EXPECT_EQ(fake->calls[0].flags, DISPATCH_METHOD);
  EXPECT_EQ(fake->calls[0].arguments, (std::vector<std::string>{"A.b", "value"}));
  EXPECT_EQ(fake->calls[1].id, keyhive::DISPID_Root);
  EXPECT_EQ(fake->calls[1].flags, DISPATCH_PROPERTYPUT);
  EXPECT_TRUE(fake->calls[1].putNamed);
  EXPECT_EQ(fake->calls[2].arguments, (std::vector<std::string>{"A.b", "default"}));
}

// A failing call, a result that does not convert, and no control at all give
// the member's own "nothing" result and the reason in lastResult().
TEST(KeyhiveWrapper, FailuresGiveDefaultsAndTheirResult) {
  auto fake = FakeControl::create();
  KeyhiveWrapper w(fake.get());
  fake->answer = com::Variant::fromString("not a number");
  // The answer is text that cannot convert to VT_I4, so GetInt returns its default 42 and reports
  // DISP_E_TYPEMISMATCH.
  EXPECT_EQ(w.GetInt("A.b", 42), 42);
  EXPECT_EQ(w.lastResult(), DISP_E_TYPEMISMATCH);

  fake->failure = DISP_E_EXCEPTION;
  EXPECT_FALSE(w.Exists("A.b"));
  EXPECT_EQ(w.lastResult(), DISP_E_EXCEPTION);
  // With every Invoke failing, GetBool returns its own default true rather than false.
  EXPECT_TRUE(w.GetBool("A.b", true));
  EXPECT_EQ(w.Browse(""), "");

  // Default-constructed, so there is no control: every call stops at the E_POINTER check.
  KeyhiveWrapper none;
  EXPECT_EQ(none.IniFile(), "");
  EXPECT_EQ(none.lastResult(), E_POINTER);
  EXPECT_FLOAT_EQ(none.GetFloat("A.b", 1.5f), 1.5f);
}
