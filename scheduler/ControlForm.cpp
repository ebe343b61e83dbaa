// The form resource of TTimekeep2X: a 644 by 220 pixel form in the button
// face colour with the Tahoma font of height -11, the event list, the seven
// side buttons and the pop-up menu, with the handlers of their events by
// name (the names and places are in FormNames.h). The hidden Keyhive control
// and the two timers are made by the control itself
// (TTimekeep2X::CreateComponents).
#include <string_view>

#include "platform/control/active_form/ole_color.h"
#include "platform/ui/list_view.h"
#include "scheduler/FormNames.h"
#include "scheduler/LibraryResources.h"

namespace timekeep_resources {
namespace {

ui::ComponentDescription button(const form_names::SideButton& place, int tabOrder) {
  ui::ComponentDescription c;
  c.name = place.name;
  c.kind = ui::ComponentKind::Button;
  c.text = place.caption;
  c.left = place.left;
  c.top = place.top;
  c.width = place.width;
  c.height = 22;
  c.anchors = ui::kAnchorTop | ui::kAnchorRight;
  c.tabOrder = tabOrder;
  c.enabled = false;
  c.events = {{"OnClick", place.onClick}};
  return c;
}

}  // namespace

control::ActiveFormResource Timekeep2XForm() {
  control::ActiveFormResource resource;
  resource.className = "TTimekeep2X";
  resource.color = control::systemColor(control::COLOR_BTNFACE);
  resource.font.name = "Tahoma";
  resource.font.size = 8.25;  // a height of -11 pixels at 96 pixels per inch
  resource.pixelsPerInch = 96;
  resource.textHeight = 13;
  resource.notifications = {{control::FormNotification::Destroy, "ActiveFormDestroy"}};

  ui::FormDescription& form = resource.form;
  form.name = "Timekeep2X";
  form.caption = "Timekeep2X";
  form.clientWidth = 644;
  form.clientHeight = 220;
  form.font.name = "Tahoma";
  form.font.pixelHeight = 11;

  ui::ComponentDescription list;
  list.name = form_names::kEventsList;
  list.kind = ui::ComponentKind::ListView;
  list.left = 0;
  list.top = 0;
  list.width = 555;
  list.height = 220;
  list.anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorBottom;
  list.tabOrder = 0;
  list.columns = {{"Name", 184}, {"Frequency", 183}, {"Scheduled", 183}};
  list.checkBoxes = true;
  list.events = {{"OnSelectItem", form_names::kEventsSelectItem},
                 {"OnEnter", form_names::kEventsEnter},
                 {"OnClick", form_names::kEventsClick},
                 {"OnDblClick", form_names::kEventsDblClick},
                 {"OnResize", form_names::kEventsResize}};
  form.components.push_back(list);

  // Close is the Cancel button, shown only through CloseButton; the others
  // wait, disabled, for an IniFile and a selection.
  int tabOrder = 1;
  for (const form_names::SideButton& place : form_names::kSideButtons) {
    ui::ComponentDescription c = button(place, tabOrder++);
    if (place.name == std::string_view(form_names::kClose)) {
      c.visible = false;
      c.enabled = true;
      c.isCancel = true;
      c.modalResult = ui::mrCancel;
    }
    form.components.push_back(c);
  }

  for (const form_names::MenuItem& item : form_names::kMenuItems)
    form.popupMenu.push_back({item.name, item.caption, false, item.onClick});
  return resource;
}

}  // namespace timekeep_resources
