// The scheduler's own properties: what each setter reloads, enables and
// lays out, the button tops with and without Close, the list's width rule
// and column fitting, the list's colour and font, and the stored
// properties in the form stream.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "interfaces/timekeep2/timekeep2_dispids.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"
#include "platform/com/tests/dispatch_call.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/control/persist_stream.h"
#include "platform/ui/list_view.h"
#include "scheduler/tests/member_test_support.h"

namespace {

using namespace timekeep2;
using member_test::MemberTest;

using Rows = std::vector<std::string>;
using Widths = std::vector<int>;

std::string event(const std::string& node, const std::string& caption, int order) {
  return "[" + node + "]\r\nCaption=" + caption + "\r\nCommand=c\r\nFrequency=2\r\nTime=\r\nPeriod=5\r\nOrder=" +
         std::to_string(order) + "\r\nEnabled=TRUE\r\n";
}

Widths columnWidths(ui::ListView& list) {
  Widths widths;
  for (int c = 0; c < list.columnCount(); ++c) widths.push_back(list.columnWidth(c));
  return widths;
}

class Properties : public MemberTest {
 protected:
  ui::Control& component(const char* name) { return *x().form()->component(name); }
  void putRoot(const char* root) {
    com::Bstr value(root);
    ASSERT_EQ(dual()->put_Root(value.get()), S_OK);
  }
  // The tops of Close, Add, Edit, Delete, Up, Down and Execute.
  std::vector<int> buttonTops() {
    std::vector<int> tops;
    for (const char* name : {"btnClose", "btnAdd", "btnEdit", "btnDelete", "btnUp", "btnDown", "btnExecute"})
      tops.push_back(component(name).y());
    return tops;
  }
};

// IniFile reloads on every assignment; Root only when it really changes,
// letter case included.
TEST_F(Properties, ReloadsPerSetter) {
  // load() reads this text, and from here each step changes the file and then checks whether the
  // setter read it again.
  load(event("Events.A", "A", 0));
  EXPECT_EQ(rows(), Rows{"A"});
  // The file gains B before the same path is set again, so seeing B proves that IniFile reloads
  // even when its value does not change.
  writeIni(event("Events.A", "A", 0) + event("Events.B", "B", 1));
  setIniFile(iniPath_);
  EXPECT_EQ(rows(), (Rows{"A", "B"})) << "the same IniFile again reloads";

  // C is added, but an empty Root equals the current one, so the list still shows only A and B; C
  // would appear only after a reload.
  writeIni(readIni() + event("Events.C", "C", 2));
  putRoot("");
  EXPECT_EQ(rows(), (Rows{"A", "B"})) << "the same Root does nothing";

  // The file now holds only a section under the Plant prefix, and changing Root from empty to
  // "Plant" reloads it, so P is shown.
  writeIni(event("Plant.Events.P", "P", 0));
  putRoot("Plant");
  EXPECT_EQ(rows(), Rows{"P"});
  // Q is added while Root is set to the same "Plant", so there is no reload and P stays alone.
  writeIni(readIni() + event("Plant.Events.Q", "Q", 1));
  putRoot("Plant");
  EXPECT_EQ(rows(), Rows{"P"});
  // A change in letter case alone reloads, and Plant.Events.Q is then listed under "plant", so the
  // prefix is matched whatever its case.
  putRoot("plant");
  EXPECT_EQ(rows(), (Rows{"P", "Q"})) << "another letter case reloads";
  BSTR root = nullptr;
  // The getter returns the text as last set, in lower case, and not the case found in the file.
  ASSERT_EQ(dual()->get_Root(&root), S_OK);
  EXPECT_EQ(com::bstrToUtf8(root), "plant");
  SysFreeString(root);
  EXPECT_TRUE(log().empty()) << "no property raises OnError";
}

// A non-empty IniFile enables Add (and makes it the active control when
// the buttons show); an empty one empties the list and disables Add.
TEST_F(Properties, IniFileEnablesAdd) {
  control::ActiveForm& form = *x().form();
  ui::Control& add = component("btnAdd");
  // After a load, Add and the PopUpAdd menu entry are enabled, and Add becomes the active control
  // while the buttons show.
  load(event("Events.A", "A", 0));
  EXPECT_TRUE(add.isEnabled());
  EXPECT_TRUE(form.isMenuItemEnabled("PopUpAdd"));
  EXPECT_EQ(form.activeControl(), &add);

  // An empty path clears the rows and disables both Add and PopUpAdd.
  setIniFile("");
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(add.isEnabled());
  EXPECT_FALSE(form.isMenuItemEnabled("PopUpAdd"));

  setIniFile(folder_ + "/no such folder/none.ini");
  EXPECT_TRUE(add.isEnabled()) << "only emptiness is tested";

  // This control hides its buttons before IniFile is set, so Add is enabled but not made the
  // active control.
  auto hidden = newControl();
  ASSERT_EQ(hidden->put_VisibleButtons(VARIANT_FALSE), S_OK);
  com::Bstr path(iniPath_);
  ASSERT_EQ(hidden->put_IniFile(path.get()), S_OK);
  EXPECT_TRUE(hidden->form()->component("btnAdd")->isEnabled());
  EXPECT_NE(hidden->form()->activeControl(), hidden->form()->component("btnAdd"));
}

// The button tops depend on Close alone; the list's width on the side
// buttons alone.
TEST_F(Properties, ButtonLayoutAndTheWidthRule) {
  // Tops step by 26, with Close at 0 and Add at 26; Up and Down share 104, and Execute at 156 sits
  // one step below them.
  EXPECT_EQ(buttonTops(), (std::vector<int>{0, 26, 52, 78, 104, 104, 156})) << "as designed";
  // The designed width, 555, is neither 559 nor 644, so the first put in the table is what applies
  // the width rule.
  EXPECT_EQ(list().width(), 555);
  struct Row {
    const char* what;
    bool visibleButtons;
    bool close;
    std::vector<int> tops;
    int listWidth;
  };
  // Without Close, its slot collapses and Add also reads top 0, so every later button moves up by
  // 26 (Execute 156 becomes 130). Visible side buttons give the list 559 and none give 644,
  // whatever Close does.
  const Row table[] = {
      {"buttons without Close", true, false, {0, 0, 26, 52, 78, 78, 130}, 559},
      {"buttons with Close", true, true, {0, 26, 52, 78, 104, 104, 156}, 559},
      {"Close alone", false, true, {0, 26, 52, 78, 104, 104, 156}, 644},
      {"nothing", false, false, {0, 0, 26, 52, 78, 78, 130}, 644},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(dual()->put_VisibleButtons(row.visibleButtons ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    ASSERT_EQ(dual()->put_CloseButton(row.close ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    EXPECT_EQ(buttonTops(), row.tops);
    EXPECT_EQ(list().width(), row.listWidth);
    // Close's visibility follows CloseButton alone, and the six side buttons follow VisibleButtons
    // alone.
    EXPECT_EQ(component("btnClose").isHidden(), !row.close);
    for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "btnUp", "btnDown", "btnExecute"})
      EXPECT_EQ(component(name).isHidden(), !row.visibleButtons) << name;
    // The x positions are the same in every row; only the tops, the visibility and the list's
    // width change.
    EXPECT_EQ(component("btnClose").x(), 564);
    EXPECT_EQ(component("btnDown").x(), 601);
    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a getter that left its out value untouched
    // would fail the comparison.
    VARIANT_BOOL visible = 7, close = 7;
    ASSERT_EQ(dual()->get_VisibleButtons(&visible), S_OK);
    ASSERT_EQ(dual()->get_CloseButton(&close), S_OK);
    EXPECT_EQ(visible, row.visibleButtons ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(close, row.close ? VARIANT_TRUE : VARIANT_FALSE);
  }
  // CloseButton touches neither the width nor the columns.
  list().resize(500, list().height());
  const Widths before = columnWidths(list());
  ASSERT_EQ(dual()->put_CloseButton(VARIANT_TRUE), S_OK);
  EXPECT_EQ(list().width(), 500);
  // Setting CloseButton after a manual resize keeps width 500 and the same columns, so here only
  // VisibleButtons applies the width rule.
  EXPECT_EQ(columnWidths(list()), before);
}

// FitColumns gives the last column the rest, or shares the width out again
// when the last would be narrower than half the others; repeated fits can
// differ.
TEST_F(Properties, FitColumnsNumbers) {
  struct Row {
    int width;
    Widths first;
    Widths second;
  };
  // Each row starts from 184, 183, 183. Where the last column takes the rest, the numbers fit the
  // width minus 4 minus the first two: 800−4−184−183 = 429, and 555 gives 184. At 554 the rest
  // would be 183, narrower than half of 367, so the widths are shared out instead. At 477 the
  // rest, 106, gives 157 each. A second fit then finds 477−4−314 = 159, not below 157, so the last
  // column takes it.
  const Row table[] = {
      {477, {157, 157, 157}, {157, 157, 159}},
      {555, {184, 183, 184}, {184, 183, 184}},
      {554, {184, 184, 182}, {184, 184, 182}},
      {800, {184, 183, 429}, {184, 183, 429}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.width);
    // Each row uses a new control, so it starts from the designed columns rather than from the
    // previous row's fit.
    auto control = newControl();
    ui::ListView& list = TimekeepMembersAccess::list(*control);
    ASSERT_EQ(columnWidths(list), (Widths{184, 183, 183}));
    list.resize(row.width, list.height());
    control->FitColumns();
    EXPECT_EQ(columnWidths(list), row.first);
    control->FitColumns();
    EXPECT_EQ(columnWidths(list), row.second);
  }
}

// In place, a change of the list's size runs the width rule; its own width
// change runs the handler once more, so the columns are fitted twice.
TEST_F(Properties, ResizeInPlaceAppliesTheWidthRuleAndFitsTwice) {
  QWidget host;
  host.resize(700, 400);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // The host gives the control 562 pixels. With the side buttons the list gets 477, which is 85
  // less, as 559 is 85 less than 644.
  const control::Rect position{0, 0, 562, 300};
  ASSERT_EQ(x().InPlaceActivate(&host, &position), S_OK);
  QApplication::processEvents();
  EXPECT_EQ(list().height(), 300);
  EXPECT_EQ(list().width(), 477);
  // 157, 157, 159 is what two FitColumns calls give at 477 in the table above, which matches the
  // handler running twice.
  EXPECT_EQ(columnWidths(list()), (Widths{157, 157, 159}));

  // Without the side buttons the list takes the whole width.
  ASSERT_EQ(dual()->put_VisibleButtons(VARIANT_FALSE), S_OK);
  EXPECT_EQ(list().width(), 562);
  // With the whole 562, the rest is 562−4−157−157 = 244, wide enough, so the last column takes it.
  EXPECT_EQ(columnWidths(list()), (Widths{157, 157, 244}));
  ASSERT_EQ(x().InPlaceDeactivate(), S_OK);
}

TEST_F(Properties, EventListColor) {
  OLE_COLOR colour = 0;
  ASSERT_EQ(dual()->get_EventListColor(&colour), S_OK);
  EXPECT_EQ(colour, control::systemColor(control::COLOR_WINDOW));
  // OLE_COLOR keeps red in the low byte, so 0x00336699 becomes red 0x99, green 0x66 and blue 0x33
  // in the list's Base colour.
  ASSERT_EQ(dual()->put_EventListColor(0x00336699), S_OK);
  EXPECT_EQ(list().widget()->palette().color(QPalette::Base), QColor(0x99, 0x66, 0x33));
  // Cleared first, so the error info taken below can only come from the refused put.
  com::clearErrorInfo();
  EXPECT_EQ(dual()->put_EventListColor(0x40000000), E_UNEXPECTED);
  com::ErrorInfo info;
  ASSERT_TRUE(com::takeErrorInfo(info));
  EXPECT_EQ(info.description, "Invalid property value");
  // The late-bound read after the refusal still gives the earlier colour as decimal text, so the
  // refused put changed nothing.
  auto late = com_test::get(dual(), DISPID_EventListColor);
  EXPECT_EQ(late.hr, S_OK);
  EXPECT_EQ(com_test::text(late.result), std::to_string(0x00336699));
}

// The font object is bound to the list's font; the list follows the form's
// font until it has one of its own.
TEST_F(Properties, EventListFontIsBoundToTheListsFont) {
  com::FontAttributes verdana;
  verdana.name = "Verdana";
  verdana.size = 9;
  auto formFont = com::OleFont::create(verdana);
  // The form's font is set before the list font is read, so the list has no font of its own yet
  // and reports Verdana.
  ASSERT_EQ(dual()->put_Font(formFont.get()), S_OK);
  com::ComPtr<IFontDisp> font;
  ASSERT_EQ(dual()->get_EventListFont(font.put()), S_OK);
  com::FontAttributes read;
  ASSERT_EQ(com::readFontAttributes(font.get(), read), S_OK);
  EXPECT_EQ(read.name, "Verdana") << "the form's font until set";

  // Setting Bold through the object handed out changes the list's font directly and leaves the
  // form's font as it was.
  ASSERT_EQ(com_test::invoke(font.get(), DISPID_FONT_BOLD, DISPATCH_PROPERTYPUT, {com::Variant::fromBool(true)}).hr,
            S_OK);
  EXPECT_TRUE(list().font().bold());
  EXPECT_FALSE(x().form()->font().bold()) << "the form's font is not the list's";

  com::FontAttributes courier;
  courier.name = "Courier";
  courier.size = 12;
  auto other = com::OleFont::create(courier);
  // Once the list has a font of its own, the earlier object reads Courier 12, and a later form
  // font no longer replaces it.
  ASSERT_EQ(dual()->put_EventListFont(other.get()), S_OK);
  EXPECT_EQ(list().font().pixelSize(), 16);
  ASSERT_EQ(com::readFontAttributes(font.get(), read), S_OK);
  EXPECT_EQ(read, courier) << "the object handed out earlier reads the list's font";
  ASSERT_EQ(dual()->put_Font(formFont.get()), S_OK);
  EXPECT_EQ(list().font().pixelSize(), 16) << "an own font no longer follows the form";

  // A null font is refused with E_POINTER, and the late-bound read still returns a dispatch font
  // afterwards.
  EXPECT_EQ(dual()->put_EventListFont(nullptr), E_POINTER);
  auto late = com_test::get(dual(), DISPID_EventListFont);
  EXPECT_EQ(late.hr, S_OK);
  EXPECT_EQ(late.result.type(), VT_DISPATCH);

  // A container that keeps the object longer than the control changes
  // nothing any more.
  control_.reset();
  EXPECT_EQ(com_test::invoke(font.get(), DISPID_FONT_ITALIC, DISPATCH_PROPERTYPUT, {com::Variant::fromBool(true)}).hr,
            S_OK);
}

TEST_F(Properties, LateBoundPropertiesAndCommands) {
  // The same properties are reached through IDispatch by DISPID, and they read back as set, an
  // empty Commands included.
  ASSERT_EQ(com_test::put(dual(), DISPID_IniFile, com::Variant::fromString(iniPath_)).hr, S_OK);
  EXPECT_EQ(com_test::text(com_test::get(dual(), DISPID_IniFile).result), iniPath_);
  ASSERT_EQ(com_test::put(dual(), DISPID_Commands, com::Variant::fromString("copy;move;")).hr, S_OK);
  EXPECT_EQ(x().GetCommands(), "copy;move;");
  ASSERT_EQ(com_test::put(dual(), DISPID_Commands, com::Variant::fromString("")).hr, S_OK);
  EXPECT_EQ(com_test::text(com_test::get(dual(), DISPID_Commands).result), "");
  ASSERT_EQ(com_test::put(dual(), DISPID_CloseButton, com::Variant::fromBool(true)).hr, S_OK);
  ASSERT_EQ(com_test::put(dual(), DISPID_VisibleButtons, com::Variant::fromBool(false)).hr, S_OK);
  EXPECT_EQ(com_test::get(dual(), DISPID_CloseButton).result.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(com_test::get(dual(), DISPID_VisibleButtons).result.get().boolVal, VARIANT_FALSE);
  // Hiding the buttons through dispatch runs the width rule too, giving 644. IsDirty returning
  // S_OK means there are unsaved changes.
  EXPECT_EQ(list().width(), 644);
  EXPECT_EQ(x().IsDirty(), S_OK);
}

// Collects the names between Cursor and PixelsPerInch. Without Cursor the result is empty, and
// without PixelsPerInch it runs to the end.
std::vector<std::string> ownStoredNames(const control::FormObject& object) {
  std::vector<std::string> names;
  bool after = false;
  for (const control::FormProperty& p : object.properties) {
    if (p.name == "PixelsPerInch") break;
    if (after) names.push_back(p.name);
    after = after || p.name == "Cursor";
  }
  return names;
}

// Stored after the form's own properties, in order; loaded through the
// setters; EventListFont and NoOfEvents are never stored.
TEST_F(Properties, StoredPropertiesRoundTrip) {
  writeIni(event("Plant.Events.X", "X", 0));
  setIniFile(iniPath_);
  putRoot("Plant");
  com::Bstr commands("copy;move");
  ASSERT_EQ(dual()->put_Commands(commands.get()), S_OK);
  ASSERT_EQ(dual()->put_VisibleButtons(VARIANT_FALSE), S_OK);
  ASSERT_EQ(dual()->put_CloseButton(VARIANT_TRUE), S_OK);
  ASSERT_EQ(dual()->put_EventListColor(0x00336699), S_OK);
  com::FontAttributes big;
  big.name = "Courier";
  big.size = 20;
  auto font = com::OleFont::create(big);
  ASSERT_EQ(dual()->put_EventListFont(font.get()), S_OK);

  const control::FormObject stored = x().storedProperties();
  // EventListColor comes before CloseButton although it was set after it, so the order is that of
  // the stored list and not of the puts.
  EXPECT_EQ(ownStoredNames(stored),
            (std::vector<std::string>{"IniFile", "Root", "Commands", "VisibleButtons", "EventListColor", "CloseButton"}));
  auto stream = com::MemoryStream::create();
  // TRUE clears the dirty flag. The loaded control saves with FALSE, and the bytes must match, so
  // a load followed by a save gives back the same stream.
  ASSERT_EQ(x().Save(stream.get(), TRUE), S_OK);

  auto loaded = newControl();
  // A new stream over the saved bytes, so Load starts reading at the first byte.
  auto fromStart = com::MemoryStream::create(stream->bytes());
  ASSERT_EQ(loaded->Load(fromStart.get()), S_OK);
  ui::ListView& list = TimekeepMembersAccess::list(*loaded);
  EXPECT_EQ(list.rowCount(), 1);
  EXPECT_EQ(loaded->GetIniFile(), iniPath_);
  EXPECT_EQ(loaded->GetRoot(), "Plant");
  EXPECT_EQ(loaded->GetCommands(), "copy;move");
  EXPECT_FALSE(loaded->GetVisibleButtons());
  EXPECT_TRUE(loaded->GetCloseButton());
  // With Close showing and no side buttons, Add sits at 26 and the list is 644, as in the "Close
  // alone" row.
  EXPECT_EQ(loaded->form()->component("btnAdd")->y(), 26);
  EXPECT_EQ(list.width(), 644);
  EXPECT_EQ(loaded->GetEventListColor(), 0x00336699u);
  // The font set before saving is not restored; the loaded control keeps its starting font.
  EXPECT_EQ(loaded->GetEventListFont().attributes().name, "Tahoma") << "the font is not stored";
  auto again = com::MemoryStream::create();
  ASSERT_EQ(loaded->Save(again.get(), FALSE), S_OK);
  EXPECT_EQ(again->bytes(), stream->bytes());

  // Empty texts are not stored: Commands reads ";" again after a load.
  auto plain = newControl();
  com::Bstr empty("");
  ASSERT_EQ(plain->put_Commands(empty.get()), S_OK);
  // The empty Commands is left out, as are IniFile and Root, which were never set, so after a load
  // Commands keeps its starting ";".
  EXPECT_EQ(ownStoredNames(plain->storedProperties()),
            (std::vector<std::string>{"VisibleButtons", "EventListColor", "CloseButton"}));
  auto plainStream = com::MemoryStream::create();
  ASSERT_EQ(plain->Save(plainStream.get(), TRUE), S_OK);
  auto reloaded = newControl();
  auto plainStart = com::MemoryStream::create(plainStream->bytes());
  ASSERT_EQ(reloaded->Load(plainStart.get()), S_OK);
  EXPECT_EQ(reloaded->GetCommands(), ";");
  EXPECT_TRUE(reloaded->GetVisibleButtons());

  // Values of the wrong kind or out of range are refused before any is
  // assigned.
  struct Bad {
    const char* what;
    control::FormProperty property;
  };
  // EventListFont and NoOfEvents are not in the stored list, so for them the erase below finds
  // nothing and the stream just gains one name.
  const Bad bad[] = {
      {"a colour that is none", {"EventListColor", control::FormValue::ofInteger(0x40000000)}},
      {"a text for a boolean", {"CloseButton", control::FormValue::ofText("yes")}},
      {"a boolean for a text", {"IniFile", control::FormValue::ofBoolean(true)}},
      {"the font", {"EventListFont", control::FormValue::ofText("Arial")}},
      {"the count", {"NoOfEvents", control::FormValue::ofInteger(3)}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    control::FormObject object = stored;
    // The bad property goes in after the first stored property and its later copy is removed, so
    // it stands before every own property. Load must check every value before assigning any, or
    // Commands would change from ";" to "copy;move".
    object.properties.insert(object.properties.begin() + 1, b.property);
    for (auto it = object.properties.begin() + 2; it != object.properties.end(); ++it)
      if (it->name == b.property.name) {
        object.properties.erase(it);
        break;
      }
    auto broken = com::MemoryStream::create();
    control::StreamByteSink sink(*broken);
    // Writing must succeed, so that the refusal is known to come from Load.
    ASSERT_TRUE(control::writeFormStream(object, sink).ok());
    auto start = com::MemoryStream::create(broken->bytes());
    // reloaded still holds ";" from the plain stream, a value that the stored Commands would have
    // replaced.
    EXPECT_EQ(reloaded->Load(start.get()), control::kLoadBadContent);
    EXPECT_EQ(reloaded->GetCommands(), ";") << "nothing assigned";
  }
}

}  // namespace
