// The description of Timekeep2 2.0 that late-bound callers read: sound, in
// slot order, with the DISPIDs, parameters and help strings containers use.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interfaces/timekeep2/timekeep2_guids.h"
#include "interfaces/timekeep2/timekeep2_type_library.h"
#include "platform/com/type_info.h"

namespace {

using com::MemberKind;

// The prefix an expected entry carries for each member kind; methods get none, so "AboutBox"
// stands alone. A kind outside the switch yields "?", so the comparison fails visibly.
std::string kindLetter(MemberKind kind) {
  switch (kind) {
    case MemberKind::PropertyGet: return "get ";
    case MemberKind::PropertyPut: return "put ";
    case MemberKind::PropertyPutRef: return "putref ";
    case MemberKind::Method: return "";
    case MemberKind::Event: return "event ";
  }
  return "?";
}

TEST(Timekeep2TypeLibrary, IsSound) {
  const com::TypeLibrary& library = timekeep2::timekeep2TypeLibrary();
  // checkTypeLibrary reports its findings as strings; an empty vector means it found nothing
  // wrong.
  EXPECT_EQ(com::checkTypeLibrary(library), std::vector<std::string>{});
  EXPECT_EQ(library.name, "Timekeep2");
  EXPECT_EQ(library.versionText(), "2.0");
  EXPECT_EQ(timekeep2::controlInterface().helpString, "Dispatch interface for Timekeep2X Control");
  EXPECT_EQ(timekeep2::controlInterface().flags, com::InterfaceDual);
  EXPECT_EQ(timekeep2::eventInterface().helpString, "Events interface for Timekeep2X Control");
  const com::CoClassDescription* coclass = library.findCoClass(timekeep2::CLSID_Timekeep2X);
  ASSERT_NE(coclass, nullptr);
  EXPECT_EQ(coclass->name, "Timekeep2X");
  EXPECT_EQ(coclass->helpString, "Timekeep2X Control");
  EXPECT_EQ(coclass->flags, com::CoClassCreatable | com::CoClassControl);
  EXPECT_EQ(coclass->defaultInterface, timekeep2::IID_ITimekeep2X);
  EXPECT_EQ(coclass->defaultSource, timekeep2::DIID_ITimekeep2XEvents);
}

// Members in virtual-table order from slot 7, each with its DISPID.
TEST(Timekeep2TypeLibrary, ControlMembersInSlotOrder) {
  // Font has three entries (get, put, putref) sharing -512, and IsScheduledEvent (15) comes after
  // Commands (18): order is slot order, not DISPID order.
  const std::vector<std::pair<std::string, DISPID>> expected = {
      {"get Visible", 1}, {"put Visible", 1}, {"get AutoScroll", 2}, {"put AutoScroll", 2},
      {"get AutoSize", 3}, {"put AutoSize", 3}, {"get AxBorderStyle", 4}, {"put AxBorderStyle", 4},
      {"get Caption", -518}, {"put Caption", -518}, {"get Color", -501}, {"put Color", -501},
      {"get Font", -512}, {"put Font", -512}, {"putref Font", -512}, {"get KeyPreview", 5},
      {"put KeyPreview", 5}, {"get PixelsPerInch", 6}, {"put PixelsPerInch", 6}, {"get PrintScale", 7},
      {"put PrintScale", 7}, {"get Scaled", 8}, {"put Scaled", 8}, {"get Active", 9},
      {"get DropTarget", 10}, {"put DropTarget", 10}, {"get HelpFile", 11}, {"put HelpFile", 11},
      {"get DoubleBuffered", 12}, {"put DoubleBuffered", 12}, {"get VisibleDockClientCount", 13},
      {"get Enabled", -514}, {"put Enabled", -514}, {"get Cursor", 14}, {"put Cursor", 14},
      {"AboutBox", -552}, {"get IniFile", 16}, {"put IniFile", 16}, {"get Root", 17}, {"put Root", 17},
      {"get Commands", 18}, {"put Commands", 18}, {"IsScheduledEvent", 15}, {"SetScheduledEvent", 19},
      {"GetScheduledEvent", 20}, {"DeleteScheduledEvent", 21}, {"get VisibleButtons", 22},
      {"put VisibleButtons", 22}, {"get EventListColor", 23}, {"put EventListColor", 23},
      {"get EventListFont", 24}, {"put EventListFont", 24}, {"Execute", 25}, {"SetEnable", 26},
      {"SetReadOnly", 27}, {"SetPeriodConfigurableOnly", 28}, {"GetReadOnly", 29},
      {"GetPeriodConfigurableOnly", 30}, {"GetEnable", 31}, {"get NoOfEvents", 32}, {"GetEventNo", 33},
      {"SetCaption", 34}, {"GetCaption", 35}, {"get CloseButton", 37}, {"put CloseButton", 37},
  };
  std::vector<std::pair<std::string, DISPID>> actual;
  // Each entry is the kind prefix plus the name, for example "get " + "Visible".
  for (const auto& m : timekeep2::controlInterface().members) actual.emplace_back(kindLetter(m.kind) + m.name, m.id);
  // Comparing whole vectors checks order, kind, name and DISPID in one assertion.
  EXPECT_EQ(actual, expected);
  // 65 members fill slots 7 to 71.
  EXPECT_EQ(actual.size(), 71u - 7u + 1u);
}

// OnDblClick (5) comes before OnScheduledEvent (4), so this list fixes declaration order rather
// than sorting by DISPID.
TEST(Timekeep2TypeLibrary, EventsInDeclaredOrder) {
  const std::vector<std::pair<std::string, DISPID>> expected = {
      {"OnActivate", 1}, {"OnClick", 2}, {"OnCreate", 3}, {"OnDblClick", 5}, {"OnDestroy", 6},
      {"OnDeactivate", 7}, {"OnKeyPress", 11}, {"OnPaint", 16}, {"OnScheduledEvent", 4}, {"OnError", 8},
      {"OnChangeEvent", 9}, {"OnCloseButtonClick", 10}, {"OnAddedEvent", 12}, {"OnDeletedEvent", 13},
  };
  std::vector<std::pair<std::string, DISPID>> actual;
  for (const auto& m : timekeep2::eventInterface().members) actual.emplace_back(m.name, m.id);
  EXPECT_EQ(actual, expected);
  const auto& events = timekeep2::eventInterface().members;
  // The first eight events (through OnPaint at index 7) are void; index 8, OnScheduledEvent,
  // onwards return HRESULT.
  for (std::size_t i = 0; i < events.size(); ++i)
    EXPECT_EQ(events[i].resultType, i < 8 ? VT_VOID : VT_HRESULT) << events[i].name;
  // Lookup by DISPID and kind: 11 with Event finds OnKeyPress, whose Key parameter is both in and
  // out.
  const com::MemberDescription* key = timekeep2::eventInterface().find(11, MemberKind::Event);
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->parameters.size(), 1u);
  EXPECT_EQ(key->parameters[0].name, "Key");
  EXPECT_EQ(key->parameters[0].type, VT_I2);
  EXPECT_EQ(key->parameters[0].flags, com::ParamIn | com::ParamOut);
}

// Parameter names, types and directions of the members with several.
TEST(Timekeep2TypeLibrary, ParametersOfTheEventMembers) {
  // Renders a method's parameters as "direction name:type[/typeName] " each; an absent method
  // gives "missing", so a failure shows that instead of an empty string.
  auto shape = [](const char* name) {
    std::string text;
    const com::MemberDescription* m = timekeep2::controlInterface().find(name, MemberKind::Method);
    if (!m) return std::string("missing");
    for (const auto& p : m->parameters) {
      // Retval is tested before out because retval parameters also carry the out flag and would
      // otherwise print as "out".
      text += p.isRetval() ? "retval " : p.isOut() ? "out " : "in ";
      text += p.name + ":" + com::variantTypeName(p.type) + (p.typeName.empty() ? "" : "/" + p.typeName) + " ";
    }
    return text;
  };
  EXPECT_EQ(shape("SetScheduledEvent"),
            "in EventName:VT_BSTR in Command:VT_BSTR in Frequency:VT_I4/FrequencyEnum in Date:VT_VARIANT "
            "in Time:VT_VARIANT in Period:VT_I4 in Enabled:VT_BOOL retval Result:VT_BOOL ");
  EXPECT_EQ(shape("GetScheduledEvent"),
            "in EventName:VT_BSTR out Command:VT_BSTR out Frequency:VT_I4/FrequencyEnum out Date:VT_VARIANT "
            "out Time:VT_VARIANT out Period:VT_I4 out Enabled:VT_BOOL retval Result:VT_BOOL ");
  EXPECT_EQ(shape("GetEventNo"), "in Index:VT_I4 out EventName:VT_BSTR retval Result:VT_BOOL ");
  EXPECT_EQ(shape("GetCaption"), "in EventName:VT_BSTR retval Caption:VT_BSTR ");
  // AboutBox has no parameters, so its shape is the empty string.
  EXPECT_EQ(shape("AboutBox"), "");
}

// Late-bound callers find every member by name (any letter case).
TEST(Timekeep2TypeLibrary, EveryNameHasItsDispid) {
  const auto& iface = timekeep2::controlInterface();
  for (const auto& m : iface.members) {
    // Copies each char to one char16_t.
    std::u16string wide(m.name.begin(), m.name.end());
    for (char16_t& c : wide)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    LPOLESTR names[] = {wide.data()};
    DISPID id = 0;
    // With one name, idsOfNames fills one DISPID. All three Font members resolve to -512, so each
    // matches its own m.id.
    EXPECT_EQ(com::idsOfNames(iface, names, 1, &id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
  }
  DISPID none = 0;
  std::u16string unknown = u"Frobnicate";
  LPOLESTR names[] = {unknown.data()};
  // A name that no member has is rejected as DISP_E_UNKNOWNNAME.
  EXPECT_EQ(com::idsOfNames(iface, names, 1, &none), DISP_E_UNKNOWNNAME);
}

TEST(Timekeep2TypeLibrary, Enumerations) {
  const com::TypeLibrary& library = timekeep2::timekeep2TypeLibrary();
  auto values = [&](const char* name) {
    std::string text;
    const com::EnumDescription* e = library.findEnum(name);
    if (!e) return std::string("missing");
    // Each value is rendered as "name=value " with a trailing space, matching the expected
    // strings.
    for (const auto& v : e->values) text += v.name + "=" + std::to_string(v.value) + " ";
    return text;
  };
  EXPECT_EQ(values("TxActiveFormBorderStyle"), "afbNone=0 afbSingle=1 afbSunken=2 afbRaised=3 ");
  EXPECT_EQ(values("TxPrintScale"), "poNone=0 poProportional=1 poPrintToFit=2 ");
  EXPECT_EQ(values("TxMouseButton"), "mbLeft=0 mbRight=1 mbMiddle=2 ");
  EXPECT_EQ(values("FrequencyEnum"),
            "fqOnce=0 fqMilliSec=1 fqSecond=2 fqMinute=3 fqHour=4 fqDay=5 fqWeek=6 fqMonth=7 ");
}

}  // namespace
