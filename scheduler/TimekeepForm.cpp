// The form resource of TTimekeep2X: a 644 by 220 pixel form in the button
// face colour with the Tahoma font of height -11, the event list, the seven
// side buttons and the pop-up menu, with the handlers of their events by
// name. The hidden Keyhive control and the two timers are made by the
// control itself (TTimekeep2X::CreateComponents).
#include "platform/ui/list_view.h"
#include "scheduler/TimekeepResources.h"

namespace timekeep_resources {
namespace {

ui::ComponentDescription button(const char* name, const char* caption, int left, int top, int width, int tabOrder,
                                const char* onClick) {
  ui::ComponentDescription c;
  c.name = name;
  c.kind = ui::ComponentKind::Button;
  c.text = caption;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = 22;
  c.anchors = ui::kAnchorTop | ui::kAnchorRight;
  c.tabOrder = tabOrder;
  c.enabled = false;
  c.events = {{"OnClick", onClick}};
  return c;
}

}  // namespace

control::ActiveFormResource Timekeep2XForm() {
  control::ActiveFormResource resource;
  resource.className = "TTimekeep2X";
  resource.color = 0x8000000F;  // clBtnFace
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
  list.name = "EventsListView";
  list.kind = ui::ComponentKind::ListView;
  list.left = 0;
  list.top = 0;
  list.width = 555;
  list.height = 220;
  list.anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorBottom;
  list.tabOrder = 0;
  list.columns = {{"Name", 184}, {"Frequency", 183}, {"Scheduled", 183}};
  list.checkBoxes = true;
  list.events = {{"OnSelectItem", "EventsListViewSelectItem"},
                 {"OnEnter", "EventsListViewEnter"},
                 {"OnClick", "EventsListViewClick"},
                 {"OnDblClick", "EventsListViewDblClick"},
                 {"OnResize", "EventsListViewResize"}};
  form.components.push_back(list);

  ui::ComponentDescription close = button("btnClose", "Close", 564, 0, 70, 1, "btnCloseClick");
  close.visible = false;
  close.enabled = true;
  close.isCancel = true;
  close.modalResult = ui::mrCancel;
  form.components.push_back(close);
  form.components.push_back(button("btnAdd", "Add", 564, 26, 70, 2, "btnAddClick"));
  form.components.push_back(button("btnEdit", "Edit", 564, 52, 70, 3, "btnEditClick"));
  form.components.push_back(button("btnDelete", "Delete", 564, 78, 70, 4, "btnDeleteClick"));
  form.components.push_back(button("btnUp", "Up", 564, 104, 34, 5, "btnUpClick"));
  form.components.push_back(button("btnDown", "Down", 601, 104, 34, 6, "btnDownClick"));
  form.components.push_back(button("btnExecute", "Execute", 564, 156, 70, 7, "btnExecuteClick"));

  form.popupMenu = {{"PopUpAdd", "Add", false, "btnAddClick"},
                    {"PopUpEdit", "Edit", false, "btnEditClick"},
                    {"PopUpDelete", "Delete", false, "btnDeleteClick"},
                    {"PopUpExecute", "Execute", false, "btnExecuteClick"}};
  return resource;
}

}  // namespace timekeep_resources
