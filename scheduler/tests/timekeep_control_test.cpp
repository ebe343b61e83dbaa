// The scheduler control in this process, as a container drives it: the
// virtual-table slots of ITimekeep2X, the standard form members early-bound
// and by DISPID, the event sink rules, the key press, the failure rule, the
// form stream, in-place activation and the hidden Keyhive control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "interfaces/timekeep2/timekeep2_guids.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/control/active_form/property_notify.h"
#include "platform/rtl/messages.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_loop.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/TimekeepImpl.h"
#include "scheduler/tests/scheduler_test_support.h"

namespace {

using namespace timekeep2;
using scheduler_test::EventSink;

// The embedded Keyhive control is created from the registered library.
class KeyhiveRegistered : public ::testing::Environment {
 public:
  // Runs once before any test, because AddGlobalTestEnvironment below registers it. Each control
  // creates the hidden Keyhive from the registered library, so registration has to come first. A
  // nonzero exit from the registration tool fails the run and prints the tool output it collected.
  void SetUp() override {
    std::string errors;
    ASSERT_EQ(scheduler_test::runRegsvr({scheduler_test::keyhiveLibrary()}, &errors), 0) << errors;
  }
};
// Google Test owns the environment object. The pointer is kept only so that registration happens
// during static initialisation.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new KeyhiveRegistered);

// Uses EXPECT rather than ASSERT so that it can return a value. When make fails, the pointer comes
// back empty, which is why tests check it before use.
com::ComPtr<TTimekeep2X> newControl() {
  com::ComPtr<TTimekeep2X> control;
  EXPECT_EQ(TTimekeep2X::make(control), S_OK);
  return control;
}

// Converts to the ITimekeep2X base, so slot() reads that interface's own virtual table even if the
// class has other bases at other offsets.
ITimekeep2X* dual(const com::ComPtr<TTimekeep2X>& control) { return control.get(); }

// A member by its virtual-table slot, as an early-bound caller reaches it.
template <class Fn>
Fn slot(ITimekeep2X* object, int index) {
  // The object's first pointer-sized word is its table pointer. Slots 0 to 6 belong to IUnknown
  // and IDispatch, so ITimekeep2X's own members start at 7. Callers pass the object as the first
  // argument, where a member call passes this.
  void** table = *reinterpret_cast<void***>(object);
  return reinterpret_cast<Fn>(table[index]);
}

// The dispatch table must report no problems and no unbound member. Its error source must be the
// ProgID that the failure tests below expect in error information.
TEST(Timekeep2X, DispatchTableBindsEveryMember) {
  EXPECT_EQ(TTimekeep2X::dispatchTable().problems(), std::vector<std::string>{});
  EXPECT_EQ(TTimekeep2X::dispatchTable().unboundMembers(), std::vector<std::string>{});
  EXPECT_EQ(TTimekeep2X::dispatchTable().errorSource(), "Timekeep2.Timekeep2X");
}

// Every handler name that the form's resource refers to has to resolve to code.
TEST(Timekeep2X, FormBindsEveryHandlerItNames) {
  auto control = newControl();
  ASSERT_TRUE(control && control->form());
  EXPECT_EQ(control->form()->unboundHandlers(), std::vector<std::string>{});
}

// A value put through a slot reads back by DISPID, and the other way round:
// each slot reaches the member the interface declares there.
TEST(Timekeep2X, EachSlotReachesItsMember) {
  auto control = newControl();
  ASSERT_TRUE(control);
  ITimekeep2X* x = dual(control);
  using PutBool = HRESULT (*)(ITimekeep2X*, VARIANT_BOOL);
  using GetBool = HRESULT (*)(ITimekeep2X*, VARIANT_BOOL*);
  // name appears in the failure trace. getSlot is the get accessor's slot and the put sits at
  // getSlot + 1, so Visible's put is slot 8.
  struct BoolRow {
    const char* name;
    int getSlot;
    DISPID id;
  };
  // Slot of the get; the put follows it.
  const BoolRow booleans[] = {{"Visible", 7, DISPID_Visible},       {"AutoScroll", 9, DISPID_AutoScroll},
                              {"AutoSize", 11, DISPID_AutoSize},    {"KeyPreview", 22, DISPID_KeyPreview},
                              {"Scaled", 28, DISPID_Scaled},        {"DropTarget", 31, DISPID_DropTarget},
                              {"DoubleBuffered", 35, DISPID_DoubleBuffered}, {"Enabled", 38, DISPID_Enabled}};
  // For each property: read it by DISPID, write the opposite through the slot, and read it back by
  // DISPID. Then write it back through DISPID and read it through the slot. Both directions
  // exercise each slot, and the property ends as it started.
  for (const BoolRow& row : booleans) {
    SCOPED_TRACE(row.name);
    com::Variant value;
    ASSERT_EQ(scheduler_test::getProperty(x, row.id, value), S_OK);
    // flipped is true when the property was false, so the slot put always changes the value and a
    // put that did nothing is caught.
    const bool flipped = value.get().boolVal == VARIANT_FALSE;
    ASSERT_EQ(slot<PutBool>(x, row.getSlot + 1)(x, flipped ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    ASSERT_EQ(scheduler_test::getProperty(x, row.id, value), S_OK);
    EXPECT_EQ(value.get().boolVal, flipped ? VARIANT_TRUE : VARIANT_FALSE);
    ASSERT_EQ(scheduler_test::putProperty(x, row.id, com::Variant::fromBool(!flipped)), S_OK);
    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a get that returns S_OK without writing
    // still fails the check.
    VARIANT_BOOL read = 7;
    ASSERT_EQ(slot<GetBool>(x, row.getSlot)(x, &read), S_OK);
    EXPECT_EQ(read, !flipped ? VARIANT_TRUE : VARIANT_FALSE);
  }

  BSTR caption = nullptr;
  // Slots 15 and 16 are Caption's get and put. The default caption is the class name without its
  // leading T.
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, BSTR*)>(x, 15)(x, &caption), S_OK);
  EXPECT_EQ(com::bstrToUtf8(caption), "Timekeep2X");
  SysFreeString(caption);
  com::Bstr planner("Planner");
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, BSTR)>(x, 16)(x, planner.get()), S_OK);
  com::Variant value;
  ASSERT_EQ(scheduler_test::getProperty(x, DISPID_Caption, value), S_OK);
  EXPECT_EQ(com::bstrToUtf8(value.get().bstrVal), "Planner");

  // The colour is compared as ulVal, so the value must come back bit for bit.
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, OLE_COLOR)>(x, 18)(x, 0x00112233), S_OK);
  ASSERT_EQ(scheduler_test::getProperty(x, DISPID_Color, value), S_OK);
  EXPECT_EQ(value.get().ulVal, 0x00112233u);

  // Slots 14, 25, 27, 41 and 34 are the puts of AxBorderStyle, PixelsPerInch, PrintScale, Cursor
  // and HelpFile, as the DISPID reads below confirm.
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, TxActiveFormBorderStyle)>(x, 14)(x, afbRaised), S_OK);
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, LONG)>(x, 25)(x, 120), S_OK);
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, TxPrintScale)>(x, 27)(x, poPrintToFit), S_OK);
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, SHORT)>(x, 41)(x, -21), S_OK);
  com::Bstr help("/usr/share/help.txt");
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, BSTR)>(x, 34)(x, help.get()), S_OK);
  struct Read {
    DISPID id;
    LONG expected;
  };
  // Each value is compared as a LONG after toLong, so enum and short results are read the same
  // way. The last two entries are only read here and are 0 on a new control.
  for (const Read& r : {Read{DISPID_AxBorderStyle, afbRaised}, Read{DISPID_PixelsPerInch, 120},
                        Read{DISPID_PrintScale, poPrintToFit}, Read{DISPID_Cursor, -21},
                        Read{DISPID_VisibleDockClientCount, 0}, Read{DISPID_Active, 0}}) {
    SCOPED_TRACE(r.id);
    ASSERT_EQ(scheduler_test::getProperty(x, r.id, value), S_OK);
    // -99 reveals a conversion that reported success without setting the number.
    LONG number = -99;
    ASSERT_TRUE(value.toLong(number));
    EXPECT_EQ(number, r.expected);
  }
  ASSERT_EQ(scheduler_test::getProperty(x, DISPID_HelpFile, value), S_OK);
  EXPECT_EQ(com::bstrToUtf8(value.get().bstrVal), "/usr/share/help.txt");

  // -1 shows whether the getter wrote at all; a new control reports 0.
  LONG count = -1;
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, LONG*)>(x, 37)(x, &count), S_OK);
  EXPECT_EQ(count, 0);
  BSTR commands = nullptr;
  // Slot 47 returns Commands, and ";" is the value a new control holds, as NewControlState also
  // checks.
  ASSERT_EQ(slot<HRESULT (*)(ITimekeep2X*, BSTR*)>(x, 47)(x, &commands), S_OK);
  EXPECT_EQ(com::bstrToUtf8(commands), ";");
  SysFreeString(commands);

  // AboutBox, Execute and CloseButton in their slots.
  com::clearErrorInfo();
  // AboutBox shows the About box modally: ended here as soon as it runs.
  ui::ModalLoop::setEnteredCallback([](ui::ModalLoop& loop) {
    // The callback clears itself before ending the loop, so it acts on the About box only and ends
    // no later modal loop in the process.
    ui::ModalLoop::setEnteredCallback(nullptr);
    loop.end(0);
  });
  // Slot 42 is AboutBox, which returns S_OK once its loop has been ended with 0.
  EXPECT_EQ(slot<HRESULT (*)(ITimekeep2X*)>(x, 42)(x), S_OK);
  // Execute without IniFile refuses with S_OK and false; CloseButton shows Close.
  VARIANT_BOOL result = VARIANT_TRUE;
  // By COM convention a null BSTR is an empty string; slot 59 is Execute.
  EXPECT_EQ(slot<HRESULT (*)(ITimekeep2X*, BSTR, VARIANT_BOOL*)>(x, 59)(x, nullptr, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  // Slot 71 is CloseButton's put. Putting true shows the btnClose component on the form.
  EXPECT_EQ(slot<HRESULT (*)(ITimekeep2X*, VARIANT_BOOL)>(x, 71)(x, VARIANT_TRUE), S_OK);
  EXPECT_FALSE(control->form()->component("btnClose")->isHidden());
}

// The font object is live: it reads from and writes to the form's font rather than a copy taken at
// the time of the get.
TEST(Timekeep2X, FontObjectIsBoundToTheFormsFont) {
  auto control = newControl();
  ITimekeep2X* x = dual(control);
  com::ComPtr<IFontDisp> font;
  ASSERT_EQ(x->get_Font(font.put()), S_OK);
  com::FontAttributes attributes;
  ASSERT_EQ(com::readFontAttributes(font.get(), attributes), S_OK);
  EXPECT_EQ(attributes.name, "Tahoma");
  EXPECT_DOUBLE_EQ(attributes.size, 8.25);

  // A change through the object changes the form's font.
  ASSERT_EQ(com_test::invoke(font.get(), DISPID_FONT_BOLD, DISPATCH_PROPERTYPUT, {com::Variant::fromBool(true)}).hr,
            S_OK);
  // Setting Bold through the object's IDispatch reaches the form's QFont at once, with no further
  // put on the control.
  EXPECT_TRUE(control->form()->font().bold());

  // Put and put by reference copy another font's attributes.
  com::FontAttributes courier;
  courier.name = "Courier";
  courier.size = 12;
  auto other = com::OleFont::create(courier);
  ASSERT_EQ(x->put_Font(other.get()), S_OK);
  EXPECT_EQ(control->form()->fontAttributes(), courier);
  // Consistent with 96 pixels per inch: 12 points × 96 / 72 = 16 pixels.
  EXPECT_EQ(control->form()->font().pixelSize(), 16);
  courier.italic = true;
  other->setAttributes(courier);
  // putref_Font takes a pointer to the interface pointer. Italic reaching the form shows the
  // attributes were read from the object again.
  IFontDisp* byReference = other.get();
  ASSERT_EQ(x->putref_Font(&byReference), S_OK);
  EXPECT_TRUE(control->form()->font().italic());
  // Late-bound put by reference.
  courier.name = "Verdana";
  other->setAttributes(courier);
  // Late-bound DISPATCH_PROPERTYPUTREF, with the font wrapped as a dispatch variant, reaches the
  // same member; the Verdana name shows it applied.
  EXPECT_EQ(com_test::invoke(x, DISPID_Font, DISPATCH_PROPERTYPUTREF, {com::Variant::fromDispatch(other.get())}).hr,
            S_OK);
  EXPECT_EQ(control->form()->fontAttributes().name, "Verdana");
  // The object handed out earlier reads the form's current font.
  com::ComPtr<IFontDisp> again;
  ASSERT_EQ(x->get_Font(again.put()), S_OK);
  ASSERT_EQ(com::readFontAttributes(again.get(), attributes), S_OK);
  EXPECT_EQ(attributes.name, "Verdana");
}

// Checks the state make() leaves before any container call: both timers running, no records, no
// selection and an empty IniFile.
TEST(Timekeep2X, NewControlState) {
  auto control = newControl();
  EXPECT_TRUE(control->initialized());
  EXPECT_TRUE(control->hasEventRecordList());
  EXPECT_EQ(control->eventRecordCount(), 0u);
  EXPECT_EQ(control->selectedIndex(), -1);
  ASSERT_NE(control->eventTimer(), nullptr);
  EXPECT_EQ(control->eventTimer()->interval(), 500u);
  EXPECT_EQ(control->msTimer()->interval(), 100u);
  EXPECT_TRUE(control->eventTimer()->isRunning());
  EXPECT_TRUE(control->msTimer()->isRunning());
  BSTR text = nullptr;
  ASSERT_EQ(control->get_Commands(&text), S_OK);
  EXPECT_EQ(com::bstrToUtf8(text), ";");
  SysFreeString(text);
  ASSERT_EQ(control->get_IniFile(&text), S_OK);
  EXPECT_EQ(com::bstrToUtf8(text), "");
  SysFreeString(text);
  // The form's components from the resource, laid out as designed.
  control::ActiveForm& form = *control->form();
  // Size and btnAdd geometry come from the form resource. btnAdd and the PopUpAdd menu item start
  // disabled, and btnClose stays hidden until CloseButton is set.
  EXPECT_EQ(form.size(), QSize(644, 220));
  ASSERT_NE(form.component("EventsListView"), nullptr);
  EXPECT_EQ(form.component("btnAdd")->geometry(), QRect(564, 26, 70, 22));
  EXPECT_FALSE(form.component("btnAdd")->isEnabled());
  EXPECT_TRUE(form.component("btnClose")->isHidden());
  EXPECT_FALSE(form.isMenuItemEnabled("PopUpAdd"));
  // Timer ticks with nothing loaded change nothing.
  QTest::qWait(650);
  // qWait(650) waits longer than the event timer's 500 interval, so it gets a chance to tick with
  // no IniFile loaded.
  EXPECT_EQ(control->eventRecordCount(), 0u);
}

// The hidden Keyhive control is real, never activated, and holds IniFile and Root.
TEST(Timekeep2X, EmbeddedKeyhiveHoldsIniFileAndRoot) {
  auto control = newControl();
  ITimekeep2X* x = dual(control);
  // Keyhive wraps the embedded control. Its IDispatch is queried directly to check the class id
  // and window state.
  IDispatch* keyhive = control->Keyhive.control();
  ASSERT_NE(keyhive, nullptr);
  auto persist = com::queryInterface<IPersistStreamInit>(keyhive);
  ASSERT_TRUE(persist);
  CLSID clsid{};
  ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, keyhive::CLSID_Keyhive);
  auto inPlace = com::queryInterface<IInPlaceControl>(keyhive);
  ASSERT_TRUE(inPlace);
  // 1 is stored first so the check sees GetWindow write 0. S_FALSE with no window means the
  // control has not been activated in place.
  HWND window = 1;
  EXPECT_EQ(inPlace->GetWindow(&window), S_FALSE);
  EXPECT_EQ(window, 0);

  const std::string file = testing_support::freshDir("embedded") + "/Timekeep.ini";
  com::Bstr path(file);
  // The values put on the scheduler are read back through the embedded control's own accessors, so
  // the puts pass through to it.
  ASSERT_EQ(x->put_IniFile(path.get()), S_OK);
  EXPECT_EQ(control->Keyhive.IniFile(), file);
  com::Bstr root("Plant");
  ASSERT_EQ(x->put_Root(root.get()), S_OK);
  EXPECT_EQ(control->Keyhive.Root(), "Plant");
  BSTR text = nullptr;
  ASSERT_EQ(x->get_Root(&text), S_OK);
  EXPECT_EQ(com::bstrToUtf8(text), "Plant");
  SysFreeString(text);
  // Setting IniFile and Root did not give the hidden control a window.
  EXPECT_EQ(inPlace->GetWindow(&window), S_FALSE);
}

// With no sink connected, every raiser returns quietly and KeyPress hands back the key unchanged.
TEST(Timekeep2X, WithoutASinkNothingIsRaisedAndMembersWork) {
  auto control = newControl();
  EXPECT_FALSE(control->hasEventSink());
  BYTE key = 'k';
  control->FireKeyPress(key);
  EXPECT_EQ(key, 'k');
  control->FireError(0, "x", "y");
  control->FireScheduledEvent("x", "y");
  control->FireClick();
  com::Bstr caption("Still works");
  EXPECT_EQ(control->put_Caption(caption.get()), S_OK);
}

TEST(Timekeep2X, OneSinkAtATime) {
  auto control = newControl();
  auto first = EventSink::create();
  auto second = EventSink::create();
  // refused is checked after the failed connect, so a refusal must not write a cookie.
  DWORD cookie = 0, refused = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), first.get(), cookie), S_OK);
  EXPECT_TRUE(control->hasEventSink());
  EXPECT_EQ(scheduler_test::connect(control->identity(), second.get(), refused), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(refused, 0u);
  control->FireAddedEvent("Backup");
  EXPECT_EQ(first->log, std::vector<std::string>{"OnAddedEvent(Backup)"});
  EXPECT_TRUE(second->log.empty());

  ASSERT_EQ(scheduler_test::disconnect(control->identity(), cookie), S_OK);
  EXPECT_FALSE(control->hasEventSink());
  // Raised while no sink is connected, so neither log records it. first keeps its one line and
  // second receives only the later OnDeletedEvent.
  control->FireAddedEvent("Lost");
  ASSERT_EQ(scheduler_test::connect(control->identity(), second.get(), cookie), S_OK);
  control->FireDeletedEvent("Backup");
  EXPECT_EQ(first->log.size(), 1u);
  EXPECT_EQ(second->log, std::vector<std::string>{"OnDeletedEvent(Backup)"});
}

// Every raiser with its DISPID and arguments in the event's order; a sink
// that fails does not reach the control.
TEST(Timekeep2X, RaisersCallTheSinkInOrderWhateverItAnswers) {
  auto control = newControl();
  auto sink = EventSink::create();
  // Every call into the sink returns E_FAIL, yet the control must still make each later call.
  sink->answer = E_FAIL;
  DWORD cookie = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);
  control->FireActivate();
  control->FireClick();
  control->FireCreate();
  control->FireDblClick();
  control->FireDeactivate();
  control->FirePaint();
  control->FireScheduledEvent("Backup", "run.sh");
  control->FireError(3, "Backup", "Caption already exist");
  control->FireChangeEvent("Backup");
  control->FireCloseButtonClick();
  // Each line shows an event's arguments in declaration order, for example OnError's number, name
  // and message.
  EXPECT_EQ(sink->log, (std::vector<std::string>{"OnActivate()", "OnClick()", "OnCreate()", "OnDblClick()",
                                                  "OnDeactivate()", "OnPaint()", "OnScheduledEvent(Backup, run.sh)",
                                                  "OnError(3, Backup, Caption already exist)",
                                                  "OnChangeEvent(Backup)", "OnCloseButtonClick()"}));
}

// The form's own creation raises no OnCreate; nothing later does either.
TEST(Timekeep2X, OnCreateIsNeverRaised) {
  auto control = newControl();
  auto sink = EventSink::create();
  DWORD cookie = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);
  // InitNew, in-place activation and painting all run with a sink connected, so any OnCreate
  // raised along the way would be logged.
  ASSERT_EQ(control->InitNew(), S_OK);
  QWidget host;
  host.resize(700, 300);
  const control::Rect position{0, 0, 644, 220};
  ASSERT_EQ(control->InPlaceActivate(&host, &position), S_OK);
  host.show();
  // Lets the shown host process its paint events; the OnPaint check below confirms the form really
  // drew.
  QTest::qWait(20);
  ASSERT_EQ(control->InPlaceDeactivate(), S_OK);
  for (const std::string& line : sink->log) EXPECT_NE(line, "OnCreate()");
  // The count is compared against true so the streamed message prints when no paint was logged.
  EXPECT_EQ(std::count(sink->log.begin(), sink->log.end(), "OnPaint()") > 0, true) << "the form painted";
}

TEST(Timekeep2X, KeyPressTakesBackTheLowByte) {
  auto control = newControl();
  auto sink = EventSink::create();
  DWORD cookie = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);
  struct Row {
    const char* name;
    SHORT answer;
    BYTE expected;
  };
  // An answer of -1 makes the callback leave the key alone. 0x1263 has low byte 0x63, which is
  // 'c', so only the SHORT's low byte goes back into the BYTE.
  const Row rows[] = {{"left alone", -1, 'a'}, {"changed", 'b', 'b'}, {"swallowed", 0, 0},
                      {"low byte only", 0x1263, 'c'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The lambda captures row by reference and is replaced on each pass before FireKeyPress uses
    // it.
    sink->keyPress = [&](SHORT& key) {
      if (row.answer >= 0) key = row.answer;
    };
    BYTE key = 'a';
    control->FireKeyPress(key);
    EXPECT_EQ(key, row.expected);
  }
  // The log marks KeyPress's argument as passed by reference.
  EXPECT_EQ(sink->log.front().rfind("OnKeyPress(&", 0), 0u);
}

// A key typed to the form in place: the container changes it or swallows it.
TEST(Timekeep2X, KeyTypedToTheFormGoesThroughTheContainer) {
  auto control = newControl();
  auto sink = EventSink::create();
  DWORD cookie = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);
  QWidget host;
  host.resize(700, 300);
  const control::Rect position{0, 0, 644, 220};
  ASSERT_EQ(control->InPlaceActivate(&host, &position), S_OK);
  host.show();
  host.activateWindow();
  // The host window must be active before the form can take keyboard focus; otherwise the clicks
  // would not reach the form.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  control::ActiveForm& form = *control->form();
  // StrongFocus lets setFocus give the form the focus.
  form.setFocusPolicy(Qt::StrongFocus);
  form.setFocus();
  ASSERT_TRUE(form.hasFocus());
  // The sink swallows x by setting it to 0 and passes every other key through.
  sink->keyPress = [](SHORT& key) { key = key == 'x' ? 0 : key; };
  QTest::keyClick(&form, Qt::Key_X);
  QTest::keyClick(&form, Qt::Key_Y);
  std::vector<std::string> keys;
  for (const std::string& line : sink->log)
    if (line.rfind("OnKeyPress", 0) == 0) keys.push_back(line);
  // The log shows each key as the sink left it: x became 0, and y stayed 121, its character code.
  EXPECT_EQ(keys, (std::vector<std::string>{"OnKeyPress(&0)", "OnKeyPress(&121)"}));
  EXPECT_EQ(control->InPlaceDeactivate(), S_OK);
}

// A member that fails by exception: E_UNEXPECTED, error information naming
// ITimekeep2X and the ProgID, no OnError; the earlier value stays.
TEST(Timekeep2X, FailingMemberGivesErrorInformationAndNoOnError) {
  auto control = newControl();
  auto sink = EventSink::create();
  DWORD cookie = 0;
  ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);
  ITimekeep2X* x = dual(control);
  // afbSunken is set first so the failed put can be seen to leave it in place.
  ASSERT_EQ(x->put_AxBorderStyle(afbSunken), S_OK);
  // Clears earlier error information so takeErrorInfo below sees only this failure.
  com::clearErrorInfo();
  // 7 is not one of the border styles. The put fails with E_UNEXPECTED and sets error information
  // rather than an OnError.
  EXPECT_EQ(x->put_AxBorderStyle(static_cast<TxActiveFormBorderStyle>(7)), E_UNEXPECTED);
  com::ErrorInfo info;
  ASSERT_TRUE(com::takeErrorInfo(info));
  EXPECT_EQ(info.interfaceId, IID_ITimekeep2X);
  EXPECT_EQ(info.source, "Timekeep2.Timekeep2X");
  EXPECT_EQ(info.description, "Invalid property value");
  TxActiveFormBorderStyle style = afbNone;
  ASSERT_EQ(x->get_AxBorderStyle(&style), S_OK);
  EXPECT_EQ(style, afbSunken);

  // Late-bound, the same failure arrives as an exception.
  const auto outcome =
      com_test::invoke(x, DISPID_PrintScale, DISPATCH_PROPERTYPUT, {com::Variant::fromLong(9)});
  // Through Invoke the result is DISP_E_EXCEPTION, and the real code, source and text travel in
  // the EXCEPINFO.
  EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(outcome.exception.scode, E_UNEXPECTED);
  EXPECT_EQ(outcome.source(), "Timekeep2.Timekeep2X");
  EXPECT_EQ(outcome.description(), "Invalid property value");

  // A COM error keeps its own code: a font object that cannot be read.
  class Unreadable final : public com::ComObject<Unreadable, IDispatch> {
   public:
    // Reports no type information. Invoke refuses every call with E_ACCESSDENIED, so any read of a
    // font attribute from this object fails.
    HRESULT GetTypeInfoCount(UINT* c) override { return *c = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
      return E_ACCESSDENIED;
    }
  };
  auto unreadable = Unreadable::create();
  // IFontDisp adds no members to IDispatch, so a plain IDispatch can be passed as one. The control
  // returns the object's own E_ACCESSDENIED rather than E_UNEXPECTED, still with error
  // information.
  EXPECT_EQ(x->put_Font(reinterpret_cast<IFontDisp*>(static_cast<IDispatch*>(unreadable.get()))), E_ACCESSDENIED);
  ASSERT_TRUE(com::takeErrorInfo(info));
  EXPECT_EQ(info.source, "Timekeep2.Timekeep2X");
  // A null font is refused with E_POINTER.
  EXPECT_EQ(x->put_Font(nullptr), E_POINTER);

  // None of the failures above raised OnError to the connected sink.
  for (const std::string& line : sink->log) EXPECT_EQ(line.rfind("OnError", 0), std::string::npos);
  // Tells clients that ITimekeep2X sets error information, so they read it after a failure.
  EXPECT_EQ(control->InterfaceSupportsErrorInfo(IID_ITimekeep2X), S_OK);
}

TEST(Timekeep2X, StandardPropertiesRoundTripThroughTheFormStream) {
  auto control = newControl();
  ITimekeep2X* x = dual(control);
  // InitNew starts clean: IsDirty stays S_FALSE until the first put.
  ASSERT_EQ(control->InitNew(), S_OK);
  EXPECT_EQ(control->IsDirty(), S_FALSE);
  com::Bstr caption("Plant schedule");
  com::Bstr help("plant.hlp");
  ASSERT_EQ(x->put_Caption(caption.get()), S_OK);
  EXPECT_EQ(control->IsDirty(), S_OK);
  ASSERT_EQ(x->put_Color(0x00336699), S_OK);
  ASSERT_EQ(x->put_AxBorderStyle(afbSunken), S_OK);
  ASSERT_EQ(x->put_PrintScale(poNone), S_OK);
  ASSERT_EQ(x->put_KeyPreview(VARIANT_TRUE), S_OK);
  ASSERT_EQ(x->put_Scaled(VARIANT_FALSE), S_OK);
  ASSERT_EQ(x->put_DoubleBuffered(VARIANT_TRUE), S_OK);
  ASSERT_EQ(x->put_AutoScroll(VARIANT_TRUE), S_OK);
  ASSERT_EQ(x->put_DropTarget(VARIANT_TRUE), S_OK);
  ASSERT_EQ(x->put_HelpFile(help.get()), S_OK);
  ASSERT_EQ(x->put_Cursor(-11), S_OK);
  ASSERT_EQ(x->put_Enabled(VARIANT_FALSE), S_OK);
  com::FontAttributes font;
  font.name = "Verdana";
  font.size = 9;
  font.weight = com::kFontWeightBold;
  font.underline = true;
  auto fontObject = com::OleFont::create(font);
  ASSERT_EQ(x->put_Font(fontObject.get()), S_OK);

  auto stream = com::MemoryStream::create();
  ULONGLONG size = 0;
  // GetSizeMax is compared with the written length below, so it must be exact, not just an upper
  // bound.
  ASSERT_EQ(control->GetSizeMax(&size), S_OK);
  // Saving with TRUE clears the dirty flag, as the next check shows.
  ASSERT_EQ(control->Save(stream.get(), TRUE), S_OK);
  EXPECT_EQ(control->IsDirty(), S_FALSE);
  const std::vector<BYTE>& bytes = stream->bytes();
  EXPECT_EQ(bytes.size(), size);
  ASSERT_GT(bytes.size(), 17u);
  // The stream opens with the signature TPF0, then the length 11 at byte 4, then the 11 characters
  // of TTimekeep2X at bytes 5 to 15.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TPF0");
  EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 16), "TTimekeep2X");

  auto loaded = newControl();
  auto fromStart = com::MemoryStream::create(bytes);
  ASSERT_EQ(loaded->Load(fromStart.get()), S_OK);
  auto again = com::MemoryStream::create();
  // Saving with FALSE. A byte-for-byte equal stream shows Load restored every saved property, the
  // font included.
  ASSERT_EQ(loaded->Save(again.get(), FALSE), S_OK);
  EXPECT_EQ(again->bytes(), bytes) << "a loaded control saves the same stream";
  control::ActiveForm& form = *loaded->form();
  EXPECT_EQ(form.caption(), "Plant schedule");
  EXPECT_EQ(form.color(), 0x00336699u);
  EXPECT_EQ(form.axBorderStyle(), afbSunken);
  EXPECT_EQ(form.printScale(), poNone);
  EXPECT_TRUE(form.keyPreview());
  EXPECT_FALSE(form.scaled());
  EXPECT_TRUE(form.doubleBuffered());
  EXPECT_TRUE(form.autoScroll());
  EXPECT_TRUE(form.dropTarget());
  EXPECT_EQ(form.helpFile(), "plant.hlp");
  EXPECT_EQ(form.cursorNumber(), -11);
  EXPECT_FALSE(form.enabledProperty());
  EXPECT_EQ(form.fontAttributes().name, "Verdana");
  EXPECT_EQ(form.fontAttributes().size, 9);
  EXPECT_TRUE(form.fontAttributes().bold());
  EXPECT_TRUE(form.fontAttributes().underline);
  EXPECT_EQ(form.pixelsPerInch(), 96);
  EXPECT_EQ(form.textHeight(), 13);
}

// Truncated and garbage streams fail with an error result, change nothing
// and leave the control usable.
TEST(Timekeep2X, BrokenStreamsAreRefusedCleanly) {
  // The source control's stream is the good reference: the truncations are cut from it, and it is
  // loaded last to show the control still works.
  auto source = newControl();
  com::Bstr caption("Stored");
  ASSERT_EQ(source->put_Caption(caption.get()), S_OK);
  auto stream = com::MemoryStream::create();
  ASSERT_EQ(source->Save(stream.get(), TRUE), S_OK);
  const std::vector<BYTE> whole = stream->bytes();

  // "Mine" is the caption that every failed load must leave in place.
  auto control = newControl();
  com::Bstr mine("Mine");
  ASSERT_EQ(control->put_Caption(mine.get()), S_OK);
  // Builds a stream with the same header as a saved one. Then comes one property whose name is
  // written with its length byte first, then the given value bytes, then two zero bytes.
  auto withProperty = [&](const std::string& name, std::vector<BYTE> value) {
    std::vector<BYTE> bytes = {'T', 'P', 'F', '0', 11};
    for (char c : std::string("TTimekeep2X")) bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(0);
    bytes.push_back(static_cast<BYTE>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), value.begin(), value.end());
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
  };
  struct Row {
    std::string name;
    std::vector<BYTE> bytes;
    HRESULT expected;
  };
  std::vector<Row> rows;
  // Lengths 3 and 10 cut into the signature or the class name, and the last length drops only the
  // final byte. Every cut must give kLoadEndOfData.
  for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{10}, whole.size() / 2, whole.size() - 1})
    rows.push_back({"truncated to " + std::to_string(length), {whole.begin(), whole.begin() + length}, control::kLoadEndOfData});
  rows.push_back({"garbage", {0x13, 0x37, 0xCA, 0xFE, 0, 0, 0, 0}, control::kLoadBadContent});
  // Length byte 3 and the name TXY make a header that names a different class.
  rows.push_back({"another class", {'T', 'P', 'F', '0', 3, 'T', 'X', 'Y', 0, 0, 0}, control::kLoadBadContent});
  // From here the stream's layout is accepted, and only the property name or value makes it fail.
  rows.push_back({"unknown property", withProperty("Frobnicate", {9}), control::kLoadBadContent});
  rows.push_back({"a text for a boolean", withProperty("Visible", {6, 1, 'x'}), control::kLoadBadContent});
  rows.push_back({"an unknown border style", withProperty("AxBorderStyle", {7, 3, 'a', 'f', 'b'}), control::kLoadBadContent});
  rows.push_back({"an invalid colour", withProperty("Color", {4, 0, 0, 0, 0x40}), control::kLoadBadContent});
  rows.push_back({"an unknown font style", withProperty("Font.Style", {11, 3, 'f', 's', 'X', 0}), control::kLoadBadContent});
  rows.push_back({"pixels per inch 20", withProperty("PixelsPerInch", {2, 20}), control::kLoadBadContent});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    com::clearErrorInfo();
    auto broken = com::MemoryStream::create(row.bytes);
    // Each refusal must set error information with the ProgID and a nonempty text. The caption
    // stays Mine, so no property changes even partway through a stream.
    EXPECT_EQ(control->Load(broken.get()), row.expected);
    com::ErrorInfo info;
    ASSERT_TRUE(com::takeErrorInfo(info));
    EXPECT_EQ(info.source, "Timekeep2.Timekeep2X");
    EXPECT_FALSE(info.description.empty());
    EXPECT_EQ(control->form()->caption(), "Mine");
  }
  // A null stream is refused before anything is read.
  EXPECT_EQ(control->Load(nullptr), E_POINTER);
  // Still usable: a good stream loads, a put works.
  auto good = com::MemoryStream::create(whole);
  // After all the refusals, the whole stream still loads.
  ASSERT_EQ(control->Load(good.get()), S_OK);
  EXPECT_EQ(control->form()->caption(), "Stored");
  com::Bstr later("Later");
  EXPECT_EQ(control->put_Caption(later.get()), S_OK);
}

TEST(Timekeep2X, InPlaceActivationMiscStatusAndVerbs) {
  auto control = newControl();
  DWORD status = 0;
  ASSERT_EQ(control->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  // Both expectations state the same value, once in hex and once in decimal: 0x32191 is 3 × 65536
  // + 0x2191 = 196608 + 8593 = 205201.
  EXPECT_EQ(status, 0x32191u);
  EXPECT_EQ(status, 205201u);

  control::ActiveForm* form = control->form();
  // Before activation the form sits in a hidden parking widget, and it returns there on
  // deactivation.
  QWidget* parking = form->parentWidget();
  ASSERT_NE(parking, nullptr);
  EXPECT_FALSE(parking->isVisible()) << "parked in a hidden window";
  QWidget host;
  const control::Rect position{10, 20, 660, 260};
  ASSERT_EQ(control->InPlaceActivate(&host, &position), S_OK);
  EXPECT_EQ(form->parentWidget(), &host);
  // control::Rect holds left, top, right and bottom, so {10, 20, 660, 260} becomes a 650 by 240
  // geometry at (10, 20).
  EXPECT_EQ(form->geometry(), QRect(10, 20, 650, 240));
  const control::Rect moved{0, 0, 300, 100};
  ASSERT_EQ(control->SetObjectRects(&moved, nullptr), S_OK);
  EXPECT_EQ(form->geometry(), QRect(0, 0, 300, 100));
  control::SIZEL extent;
  ASSERT_EQ(control->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  // Matches 300 by 100 pixels at 96 per inch in hundredths of a millimetre: 300 × 2540 / 96 =
  // 7937.5 rounds to 7938, and 100 × 2540 / 96 ≈ 2645.8 rounds to 2646.
  EXPECT_EQ(extent, (control::SIZEL{7938, 2646}));
  HWND window = 0;
  EXPECT_EQ(control->GetWindow(&window), S_OK);
  EXPECT_EQ(window, form->hwnd());
  EXPECT_EQ(control->DoVerb(OLEIVERB_HIDE, nullptr, nullptr), S_OK);
  EXPECT_TRUE(form->isHidden());
  EXPECT_EQ(control->DoVerb(OLEIVERB_SHOW, nullptr, nullptr), S_OK);
  EXPECT_FALSE(form->isHidden());
  EXPECT_EQ(control->DoVerbByName(u"Properties", nullptr, nullptr), S_OK) << "no page of its own";
  // OPEN is a known verb the control does not carry out, so its answer differs from that for an
  // unknown verb such as 42.
  EXPECT_EQ(control->DoVerb(OLEIVERB_OPEN, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(control->DoVerb(42, nullptr, nullptr), OLEOBJ_E_INVALIDVERB);
  ASSERT_EQ(control->InPlaceDeactivate(), S_OK);
  EXPECT_EQ(form->parentWidget(), parking);
  // After deactivation SetObjectRects is refused, and activation requires a host widget.
  EXPECT_EQ(control->SetObjectRects(&moved, nullptr), E_UNEXPECTED);
  EXPECT_EQ(control->InPlaceActivate(nullptr, &position), E_INVALIDARG);
}

// Records the DISPID of each OnChanged call in order. OnRequestEdit always allows the edit.
class ChangeSink final : public com::ComObject<ChangeSink, IPropertyNotifySink> {
 public:
  std::vector<DISPID> changed;
  HRESULT OnChanged(DISPID id) override {
    changed.push_back(id);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

TEST(Timekeep2X, PropertyChangesReachThePropertyNotifySinks) {
  auto control = newControl();
  // Queried through the ITimekeep2X base, which gives one unambiguous IUnknown path.
  auto container = com::queryInterface<IConnectionPointContainer>(static_cast<ITimekeep2X*>(control.get()));
  com::ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
  IID iid{};
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_IPropertyNotifySink);
  auto sink = ChangeSink::create();
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink.get(), &cookie), S_OK);
  auto events = EventSink::create();
  DWORD none = 0;
  // This point accepts only IPropertyNotifySink, so the scheduler's event sink is refused.
  EXPECT_EQ(point->Advise(events.get(), &none), CONNECT_E_CANNOTCONNECT);
  com::Bstr caption("Changed");
  ASSERT_EQ(control->put_Caption(caption.get()), S_OK);
  ASSERT_EQ(control->put_Enabled(VARIANT_TRUE), S_OK);
  ASSERT_EQ(control->put_Cursor(-2), S_OK);
  (void)control->put_AxBorderStyle(static_cast<TxActiveFormBorderStyle>(9));  // fails: no change
  EXPECT_EQ(sink->changed, (std::vector<DISPID>{DISPID_Caption, DISPID_Enabled, DISPID_Cursor}));
  ASSERT_EQ(point->Unadvise(cookie), S_OK);
  // The cookie is gone after the first Unadvise.
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

// Destruction raises OnDestroy to a sink still connected, and nothing after.
TEST(Timekeep2X, ReleaseRaisesOnDestroy) {
  auto sink = EventSink::create();
  {
    auto control = newControl();
    DWORD cookie = 0;
    ASSERT_EQ(scheduler_test::connect(control->identity(), sink.get(), cookie), S_OK);
  }
  // Connecting raised nothing, so OnDestroy is the only line.
  EXPECT_EQ(sink->log, std::vector<std::string>{"OnDestroy()"});
}

TEST(LibraryResources, StringTable) {
  // LoadString gives the text for an id in the library's string table, and nullptr for an id with
  // no text.
  EXPECT_STREQ(timekeep_resources::LoadString(65302), "No .ini file is defined");
  EXPECT_STREQ(timekeep_resources::LoadString(65309), "\".\" in EventName is not allowed");
  EXPECT_STREQ(timekeep_resources::LoadString(65327), "Monday");
  EXPECT_STREQ(timekeep_resources::LoadString(65248), "Day of month:");
  // The ids one above 65248 and one above 65327 have no text here.
  EXPECT_EQ(timekeep_resources::LoadString(65249), nullptr);
  EXPECT_EQ(timekeep_resources::LoadString(65328), nullptr) << "the test program's, not ours";
  // Every named id has a text, and so has every message of the run-time library.
  for (const timekeep_resources::StringId id : timekeep_resources::kStringIds) {
    const char* text = timekeep_resources::LoadString(id);
    EXPECT_TRUE(text && *text) << id;
  }
  // Ids 65519 to 65524 must yield exactly the run-time library's built-in text for each id.
  for (unsigned id = 65519; id <= 65524; ++id) {
    const char* text = timekeep_resources::LoadString(id);
    ASSERT_NE(text, nullptr) << id;
    EXPECT_EQ(std::string_view(text), rtl::builtInText(id)) << id;
  }
  // The toolbox bitmap is XPM data that QImage reads directly, and it is 16 by 15 pixels.
  const QImage bitmap(timekeep_resources::ToolboxBitmapXpm());
  EXPECT_EQ(bitmap.size(), QSize(16, 15));
}

}  // namespace
