// Connection points: cookies, the connection limit, which sinks are accepted,
// and events raised while sinks unadvise or call back.
#include <gtest/gtest.h>

#include <functional>

#include "platform/com/connection_point.h"
#include "platform/com/server_module.h"
#include "platform/com/stream.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/com/tests/test_server/test_object.h"

namespace {

using com::ComPtr;
using com::Variant;
using namespace com_test;

// A sink that records each event as "Name(arg, arg)" and may act during it.
class Sink final : public com::ComObject<Sink, IDispatch> {
 public:
  // With answersEvents false, queryOtherInterface refuses the event interface, so the sink can
  // connect only through its IDispatch.
  explicit Sink(bool answersEvents = true) : answersEvents_(answersEvents) {}

  // Answers the event interface with its IDispatch, and notes what it was asked.
  void* queryOtherInterface(const IID& iid) {
    // Each request is recorded before it is answered, so tests can see the order in which Advise
    // asked for interfaces.
    asked.push_back(iid);
    return answersEvents_ && iid == DIID_ITestEvents ? static_cast<IDispatch*>(this) : nullptr;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  // Records one line per call before running `during`, so tests see the order of calls even when a
  // handler unadvises or fires again.
  HRESULT Invoke(DISPID id, const IID&, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                 EXCEPINFO*, UINT*) override {
    EXPECT_EQ(flags, DISPATCH_METHOD);
    // Unknown DISPIDs still record a line, written as "?(...)".
    std::string line = id == DISPID_Fired ? "Fired(" : id == DISPID_KeyPressed ? "KeyPressed(" : "?(";
    // Arguments arrive last first.
    for (UINT i = params->cArgs; i-- > 0;) {
      // Index cArgs-1 holds the first argument, so counting down prints the arguments in declared
      // order.
      const VARIANT& arg = params->rgvarg[i];
      // A by-reference short is shown as &value and then changed in place by keyStep, so the next
      // sink and the caller see the new value.
      if (arg.vt == (VT_BYREF | VT_I2)) {
        line += "&" + std::to_string(*arg.piVal);
        *arg.piVal = static_cast<SHORT>(*arg.piVal + keyStep);
      } else {
        line += com_test::text(Variant::copyOf(arg));
      }
      if (i > 0) line += ", ";
    }
    events.push_back(line + ")");
    if (during) {
      const std::function<void(Sink&)> action = during;  // it may replace itself
      action(*this);
    }
    return E_FAIL;  // a failing handler must not stop the others
  }

  // Tests read events, asked and cookie. during runs after each event is recorded, and keyStep is
  // added to by-reference keys.
  std::vector<std::string> events;
  std::vector<IID> asked;
  std::function<void(Sink&)> during;
  SHORT keyStep = 0;
  DWORD cookie = 0;

 private:
  bool answersEvents_;
};

// A sink that answers neither the event interface nor IDispatch.
class Stranger final : public com::ComObject<Stranger, IStream> {
 public:
  // These are stubs only; the tests pass this object's identity to Advise and never call them.
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULONGLONG) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
};

class ConnectionPointTest : public testing::Test {
 protected:
  // Each test starts with a new TestObject and the connection point for its event interface; if
  // the point is not found, the test ends in SetUp.
  void SetUp() override {
    ComPtr<IConnectionPointContainer> container = object_.query<IConnectionPointContainer>();
    ASSERT_EQ(container->FindConnectionPoint(DIID_ITestEvents, point_.put()), S_OK);
  }
  DWORD advise(Sink& sink) {
    // The cookie is stored on the sink so that a handler can unadvise itself by it.
    EXPECT_EQ(point_->Advise(sink.identity(), &sink.cookie), S_OK);
    return sink.cookie;
  }
  void fire(const char* what) {
    // Calls the object's Fire method through IDispatch. The object then raises Fired with the text
    // and a second value, which is 0 on a fresh object.
    CallOutcome out = call(dispatch(), DISPID_Fire, {Variant::fromString(what)});
    ASSERT_EQ(out.hr, S_OK);
  }
  IDispatch* dispatch() { return static_cast<ITestObject*>(object_.get()); }

  ComPtr<TestObject> object_ = TestObject::create();
  ComPtr<IConnectionPoint> point_;
};

TEST_F(ConnectionPointTest, FindsItsPointAndNoOther) {
  IID iid{};
  ASSERT_EQ(point_->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID_ITestEvents);
  ComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(point_->GetConnectionPointContainer(back.put()), S_OK);
  EXPECT_EQ(back.get(), object_.query<IConnectionPointContainer>().get());
  ComPtr<IConnectionPoint> none;
  ComPtr<IConnectionPointContainer> container = object_.query<IConnectionPointContainer>();
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.put()), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(none.get(), nullptr);
}

TEST_F(ConnectionPointTest, CookiesAreUniqueAndTheLimitHolds) {
  ComPtr<Sink> a = Sink::create(), b = Sink::create(), c = Sink::create();
  const DWORD first = advise(*a);
  const DWORD second = advise(*b);
  // Cookies are never 0; 0 is what a refused Advise writes.
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);

  DWORD refused = 99;
  // A third sink is refused while two are connected, so the limit here is two. The refusal
  // overwrites 99 with 0.
  EXPECT_EQ(point_->Advise(c->identity(), &refused), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(refused, 0u);

  ASSERT_EQ(point_->Unadvise(first), S_OK);
  // Unadvising the same cookie twice fails the same way as a cookie that was never issued.
  EXPECT_EQ(point_->Unadvise(first), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point_->Unadvise(12345), CONNECT_E_NOCONNECTION);
  const DWORD third = advise(*c);  // room again, and a cookie never given before
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

TEST_F(ConnectionPointTest, SinksNeedTheEventInterfaceOrIDispatch) {
  ComPtr<Stranger> stranger = Stranger::create();
  DWORD cookie = 7;
  EXPECT_EQ(point_->Advise(stranger->identity(), &cookie), CONNECT_E_CANNOTCONNECT);
  // This refusal also zeroes the cookie, overwriting 7.
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point_->Advise(nullptr, &cookie), E_POINTER);

  // The event interface is asked for first.
  ComPtr<Sink> eventSink = Sink::create();
  EXPECT_NE(advise(*eventSink), 0u);
  ASSERT_FALSE(eventSink->asked.empty());
  EXPECT_EQ(eventSink->asked.front(), DIID_ITestEvents);
  EXPECT_EQ(eventSink->asked.size(), 1u);  // and sufficed
  ASSERT_EQ(point_->Unadvise(eventSink->cookie), S_OK);

  ComPtr<Sink> plain = Sink::create(false);  // only IDispatch
  EXPECT_NE(advise(*plain), 0u);
  // This sink refuses the event interface, yet it is still asked for it first. It then connects
  // through IDispatch and receives events like any other sink.
  EXPECT_EQ(plain->asked.front(), DIID_ITestEvents);
  fire("x");
  EXPECT_EQ(plain->events, (std::vector<std::string>{"Fired(x, 0)"}));
}

TEST_F(ConnectionPointTest, EventsReachEverySinkWithArgumentsInOrder) {
  ComPtr<Sink> a = Sink::create(), b = Sink::create();
  advise(*a);
  advise(*b);
  // Describe with a first argument of 1 makes the second argument of Fired 1 instead of 0.
  ASSERT_EQ(call(dispatch(), DISPID_Describe,
                 {Variant::fromLong(1), Variant::fromString(""), Variant::fromDouble(0)})
                .hr,
            S_OK);
  fire("hello");
  EXPECT_EQ(a->events, (std::vector<std::string>{"Fired(hello, 1)"}));
  EXPECT_EQ(b->events, a->events);  // the first sink's failure did not stop the second
}

TEST_F(ConnectionPointTest, ASinkMayUnadviseItselfAndOthersDuringAnEvent) {
  ComPtr<Sink> a = Sink::create(), b = Sink::create();
  advise(*a);
  advise(*b);
  // The handler removes itself and the sink after it in the same event. b was advised after a, so
  // it would have been called later.
  a->during = [&](Sink& self) {
    EXPECT_EQ(point_->Unadvise(self.cookie), S_OK);
    EXPECT_EQ(point_->Unadvise(b->cookie), S_OK);
  };
  fire("once");
  EXPECT_EQ(a->events.size(), 1u);
  EXPECT_TRUE(b->events.empty());  // unadvised before its turn
  // a is gone as well, so the second event reaches no one and a's count stays at 1.
  fire("again");
  EXPECT_EQ(a->events.size(), 1u);
}

TEST_F(ConnectionPointTest, ASinkMayCallBackAndAdviseDuringAnEvent) {
  ComPtr<Sink> a = Sink::create(), late = Sink::create();
  advise(*a);
  a->during = [&](Sink& self) {
    // Cleared first so that the nested fire below does not run this handler again and recurse.
    self.during = nullptr;  // once
    EXPECT_EQ(put(dispatch(), DISPID_Text, Variant::fromString("set by sink")).hr, S_OK);
    advise(*late);
    fire("nested");
  };
  // a's lines come outer first because each line is pushed before `during` runs, and the nested
  // event is raised from inside that handler.
  fire("outer");
  EXPECT_EQ(a->events, (std::vector<std::string>{"Fired(outer, 0)", "Fired(nested, 0)"}));
  // The late sink heard only the event raised after it connected.
  EXPECT_EQ(late->events, (std::vector<std::string>{"Fired(nested, 0)"}));
  EXPECT_EQ(text(get(dispatch(), DISPID_Text).result), "set by sink");
}

TEST_F(ConnectionPointTest, ByReferenceArgumentsCarryTheSinksChanges) {
  ComPtr<Sink> a = Sink::create(), b = Sink::create();
  a->keyStep = 1;
  b->keyStep = -66;
  advise(*a);
  advise(*b);
  // FireKey(65) passes the key by reference: a sees 65 and adds 1, b sees 66 and adds -66, and the
  // caller gets back 0.
  CallOutcome out = call(dispatch(), DISPID_FireKey, {Variant::fromShort(65)});
  ASSERT_EQ(out.hr, S_OK);
  EXPECT_EQ(a->events, (std::vector<std::string>{"KeyPressed(&65)"}));
  EXPECT_EQ(b->events, (std::vector<std::string>{"KeyPressed(&66)"}));
  EXPECT_EQ(out.result.get().iVal, 0);  // the last sink swallowed the key
}

TEST_F(ConnectionPointTest, ArgumentsThatDoNotFitTheEventAreRefused) {
  com::ConnectionPoint& events = object_->events();
  testing::internal::CaptureStderr();
  // No sink is connected, so these results come from checking the arguments against the event
  // itself. The cases are an unknown DISPID, one argument where Fired takes two, text where a
  // number goes, and a LONG pointer where KeyPressed takes a SHORT pointer.
  EXPECT_EQ(events.fire(99, 1), DISP_E_MEMBERNOTFOUND);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(events.fire(DISPID_Fired, "only one"), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(events.fire(DISPID_Fired, "text", "not a number"), DISP_E_TYPEMISMATCH);
  LONG wrongStorage = 0;
  EXPECT_EQ(events.fire(DISPID_KeyPressed, &wrongStorage), DISP_E_TYPEMISMATCH);
  SHORT key = 1;
  EXPECT_EQ(events.fire(DISPID_KeyPressed, &key), S_OK);
}

TEST_F(ConnectionPointTest, TheObjectOutlivesASinkThatDropsItDuringAnEvent) {
  com::ServerModule& module = com::ServerModule::instance();
  ComPtr<Sink> sink = Sink::create();
  const long before = module.objectCount();  // the object and the sink
  advise(*sink);
  // This pointer is taken while object_ still holds the object; the handler resets the only
  // ComPtrs the test keeps to it.
  IDispatch* raw = dispatch();
  sink->during = [&](Sink& self) {
    self.during = nullptr;
    point_.reset();
    object_.reset();  // the container lets go of the object in its handler
    EXPECT_EQ(module.objectCount(), before);  // still alive while the event runs
  };
  DISPPARAMS params{};
  // The test owns this VARIANT: it is detached from the Variant so it can sit in rgvarg, and it is
  // cleared after the call.
  VARIANT text = Variant::fromString("last").detach();
  params.rgvarg = &text;
  params.cArgs = 1;
  Variant result;
  // Invoke runs on the object that the handler lets go of. The S_OK here and the count check
  // inside the handler show the object stays alive until the call returns.
  EXPECT_EQ(raw->Invoke(DISPID_Fire, IID_NULL, 0, DISPATCH_METHOD, &params, result.ptr(),
                        nullptr, nullptr),
            S_OK);
  VariantClear(&text);
  // The count drops by exactly one: the object is destroyed after Invoke, while `sink` still holds
  // the sink.
  EXPECT_EQ(module.objectCount(), before - 1);  // gone once the event was over
  EXPECT_EQ(sink->events.size(), 1u);
}

}  // namespace
