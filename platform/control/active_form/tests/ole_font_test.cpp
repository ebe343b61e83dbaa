// The OLE font object through its dispatch interface, its binding handler,
// and the reading of another font object; and the sink wrapper that keeps a
// container's failing handler from reaching the control.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/ole_font.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/control/active_form/event_sink.h"

namespace {

using com_test::invoke;

// Reads a property through Invoke and keeps only the result variant.
com::Variant get(IDispatch* font, DISPID id) { return invoke(font, id, DISPATCH_PROPERTYGET, {}).result; }

// The type library and the dispatch table must report no problems and no unbound members before
// any call is made.
TEST(OleFont, MembersByDispidAndTheBoundHandler) {
  EXPECT_EQ(com::checkTypeLibrary(com::oleFontTypeLibrary()), std::vector<std::string>{});
  EXPECT_EQ(com::OleFont::dispatchTable().problems(), std::vector<std::string>{});
  EXPECT_EQ(com::OleFont::dispatchTable().unboundMembers(), std::vector<std::string>{});

  std::vector<com::FontAttributes> heard;
  // The handler records the attributes after each change that a put makes.
  auto font = com::OleFont::create(com::FontAttributes{}, [&](const com::FontAttributes& a) { heard.push_back(a); });
  ASSERT_TRUE(font);
  EXPECT_EQ(com::bstrToUtf8(get(font.get(), DISPID_FONT_NAME).get().bstrVal), "MS Sans Serif");

  EXPECT_EQ(invoke(font.get(), DISPID_FONT_NAME, DISPATCH_PROPERTYPUT, {com::Variant::fromString("Tahoma")}).hr, S_OK);
  EXPECT_EQ(invoke(font.get(), DISPID_FONT_SIZE, DISPATCH_PROPERTYPUT, {com::Variant::fromLong(12)}).hr, S_OK);
  EXPECT_EQ(invoke(font.get(), DISPID_FONT_BOLD, DISPATCH_PROPERTYPUT, {com::Variant::fromBool(true)}).hr, S_OK);
  EXPECT_EQ(get(font.get(), DISPID_FONT_WEIGHT).get().iVal, com::kFontWeightBold);
  // After the bold put the weight reads as kFontWeightBold. A weight of 500 then clears Bold, so
  // weight and bold are one setting.
  EXPECT_EQ(invoke(font.get(), DISPID_FONT_WEIGHT, DISPATCH_PROPERTYPUT, {com::Variant::fromShort(500)}).hr, S_OK);
  EXPECT_EQ(get(font.get(), DISPID_FONT_BOLD).get().boolVal, VARIANT_FALSE) << "500 is not bold";
  // The four puts above give four calls to the handler, and the last call carries all of their
  // changes.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard.back().name, "Tahoma");
  EXPECT_EQ(heard.back().size, 12.0);
  EXPECT_EQ(heard.back().weight, 500);

  // Keeping the object current tells nobody.
  com::FontAttributes other;
  other.italic = true;
  // setAttributes changes the object's values without calling the handler, so the count stays at
  // four.
  font->setAttributes(other);
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(get(font.get(), DISPID_FONT_ITALIC).get().boolVal, VARIANT_TRUE);
}

// Each put is out of range or of the wrong type. All must fail, call no handler and leave the
// attributes at their defaults.
TEST(OleFont, PutsOutsideTheLimitsFailAndChangeNothing) {
  int calls = 0;
  auto font = com::OleFont::create(com::FontAttributes{}, [&](const com::FontAttributes&) { ++calls; });
  struct Row {
    const char* name;
    DISPID id;
    com::Variant value;
  };
  const Row rows[] = {
      {"empty name", DISPID_FONT_NAME, com::Variant::fromString("")},
      {"size 0", DISPID_FONT_SIZE, com::Variant::fromDouble(0)},
      {"negative size", DISPID_FONT_SIZE, com::Variant::fromDouble(-3)},
      {"weight 1001", DISPID_FONT_WEIGHT, com::Variant::fromShort(1001)},
      {"a text for a size", DISPID_FONT_SIZE, com::Variant::fromString("big")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto outcome = invoke(font.get(), row.id, DISPATCH_PROPERTYPUT, {row.value});
    EXPECT_TRUE(FAILED(outcome.hr));
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(font->attributes(), com::FontAttributes{});
}

// A font object whose Size cannot be read.
class BrokenFont final : public com::ComObject<BrokenFont, IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == DISPID_FONT_SIZE) return E_ACCESSDENIED;
    VariantClear(result);
    if (id == DISPID_FONT_NAME) {
      result->vt = VT_BSTR;
      result->bstrVal = com::bstrFromUtf8("Broken");
    } else {
      result->vt = VT_I4;
      result->lVal = 0;
    }
    return S_OK;
  }
};

// readFontAttributes reads every attribute through another font object's dispatch interface. With
// the OleFont the result must equal what it was created with, underline and strikethrough
// included.
TEST(OleFont, ReadingAnotherFontObject) {
  com::FontAttributes given;
  given.name = "Courier";
  given.size = 10.5;
  given.weight = 300;
  given.charset = 0;
  given.underline = true;
  given.strikethrough = true;
  auto font = com::OleFont::create(given);
  com::FontAttributes read;
  ASSERT_EQ(com::readFontAttributes(font.get(), read), S_OK);
  EXPECT_EQ(read, given);

  auto broken = BrokenFont::create();
  com::FontAttributes untouched;
  untouched.name = "kept";
  // The failing Size read passes its HRESULT through unchanged, and the target keeps its old name,
  // so nothing is stored unless every read succeeds.
  EXPECT_EQ(com::readFontAttributes(broken.get(), untouched), E_ACCESSDENIED);
  EXPECT_EQ(untouched.name, "kept");
  EXPECT_EQ(com::readFontAttributes(nullptr, untouched), E_POINTER);
}

// A container's sink that fails every event but changes an in-out argument.
class FailingSink final : public com::ComObject<FailingSink, IDispatch> {
 public:
  std::vector<DISPID> heard;
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO* exception,
                 UINT*) override {
    heard.push_back(id);
    // Writes through a by-reference short, so the test can see whether in-out values travel back
    // to the caller.
    if (params->cArgs == 1 && params->rgvarg[0].vt == (VT_BYREF | VT_I2)) *params->rgvarg[0].piVal = 0x1261;
    if (exception) exception->bstrDescription = com::bstrFromUtf8("the handler failed");
    return DISP_E_EXCEPTION;
  }
};

// The wrapper must report S_OK to the control even though the handler returns DISP_E_EXCEPTION.
TEST(EventSinkWrapper, ReportsSuccessWhateverTheHandlerGives) {
  // An events interface id used only by this test.
  constexpr IID kEvents{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
  auto sink = FailingSink::create();
  auto wrapper = control::EventSinkWrapper::create(com::ComPtr<IDispatch>(sink.get()), kEvents);
  EXPECT_EQ(com_test::call(wrapper.get(), 4).hr, S_OK);

  SHORT key = 'a';
  control::raiseEvent(wrapper.get(), 11, {com::Variant::reference(VT_I2, &key)});
  EXPECT_EQ(key, 0x1261) << "in-out arguments come back";
  // A null sink must be a no-op, and the id list shows the handler heard only events 4 and 11.
  control::raiseEvent(nullptr, 11);  // no sink: nothing happens
  EXPECT_EQ(sink->heard, (std::vector<DISPID>{4, 11}));

  auto asEvents = com::queryInterface<IDispatch>(wrapper.get());
  void* viaEvents = nullptr;
  // Asking the wrapper for the events IID must give the same pointer as its IDispatch. That query
  // added a reference, which the Release below gives back.
  EXPECT_EQ(wrapper->QueryInterface(kEvents, &viaEvents), S_OK);
  EXPECT_EQ(viaEvents, static_cast<void*>(asEvents.get()));
  static_cast<IDispatch*>(viaEvents)->Release();
}

}  // namespace
