// The add/edit dialog's form resource. The hidden Keyhive control of the
// original resource is no widget here: TfrmAddEdit makes it through the
// object model.
#include "scheduler/AddEditForm.h"

#include <utility>

namespace timekeep_resources {
namespace {

constexpr unsigned kLeftTopRight = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight;

ui::ComponentDescription component(const char* name, ui::ComponentKind kind, const char* parent, int left, int top,
                                   int width, int height, int tabOrder) {
  ui::ComponentDescription c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.tabOrder = tabOrder;
  return c;
}

ui::ComponentDescription label(const char* name, const char* text, const char* parent, int top) {
  ui::ComponentDescription c = component(name, ui::ComponentKind::Label, parent, 6, top, -1, -1, 0);
  c.text = text;
  c.tabStop = false;
  return c;
}

// An input of the schedule group: anchored left, top and right, with its
// change handler (none when handler is null).
ui::ComponentDescription input(const char* name, ui::ComponentKind kind, const char* parent, int top, int tabOrder,
                               const char* handler) {
  ui::ComponentDescription c = component(name, kind, parent, 88, top, 301, 21, tabOrder);
  c.anchors = kLeftTopRight;
  if (handler) c.events = {{"OnChange", handler}};
  return c;
}

}  // namespace

ui::FormDescription AddEditForm() {
  using K = ui::ComponentKind;
  ui::FormDescription form;
  form.name = "frmAddEdit";
  form.caption = "AddEdit";
  form.clientWidth = 500;
  form.clientHeight = 243;
  form.font.name = "Tahoma";
  form.font.pixelHeight = 11;
  form.sizeable = true;
  form.onCreate = "FormCreate";

  ui::ComponentDescription events = component("EventsGroupBox", K::GroupBox, "", 8, 8, 397, 97, 1);
  events.text = "Event";
  events.anchors = kLeftTopRight;
  form.components.push_back(events);
  form.components.push_back(label("EnabledLabel", "Enabled:", "EventsGroupBox", 20));
  form.components.push_back(label("NameLabel", "Name:", "EventsGroupBox", 44));
  form.components.push_back(label("CommandLabel", "Command: ", "EventsGroupBox", 68));
  form.components.push_back(component("EnabledCheckBox", K::CheckBox, "EventsGroupBox", 88, 18, 97, 17, 2));
  form.components.push_back(input("NameEdit", K::Edit, "EventsGroupBox", 40, 0, "NameEditChange"));
  form.components.push_back(input("CommandComboBox", K::ComboBox, "EventsGroupBox", 64, 1, "CommandComboBoxChange"));

  ui::ComponentDescription ok = component("btnOK", K::Button, "", 414, 8, 70, 22, 3);
  ok.text = "OK";
  ok.isDefault = true;
  ok.enabled = false;
  ok.anchors = ui::kAnchorTop | ui::kAnchorRight;
  ok.events = {{"OnClick", "btnOKClick"}};
  form.components.push_back(ok);
  ui::ComponentDescription cancel = component("btnCancel", K::Button, "", 414, 36, 70, 22, 0);
  cancel.text = "Cancel";
  cancel.isCancel = true;
  cancel.anchors = ui::kAnchorTop | ui::kAnchorRight;
  cancel.events = {{"OnClick", "btnCancelClick"}};
  form.components.push_back(cancel);

  ui::ComponentDescription schedule = component("ScheduleGroupBox", K::GroupBox, "", 8, 112, 397, 97, 2);
  schedule.text = "Schedule Information";
  schedule.anchors = kLeftTopRight;
  form.components.push_back(schedule);
  form.components.push_back(label("FrequencyLabel", "Frequency:", "ScheduleGroupBox", 20));
  form.components.push_back(label("DateLabel", "Date:", "ScheduleGroupBox", 44));
  form.components.push_back(label("TimeLabel", "Time:", "ScheduleGroupBox", 68));
  ui::ComponentDescription frequency =
      input("FrequencyComboBox", K::DropDownList, "ScheduleGroupBox", 16, 0, "FrequencyComboBoxChange");
  frequency.items = {"Once",      "Every 100th ms", "Every Nth second", "Every Nth minute",
                     "Every Nth hour", "Every day",  "Every week",       "Every month"};
  form.components.push_back(frequency);
  form.components.push_back(input("DateEdit", K::Edit, "ScheduleGroupBox", 40, 1, "DateEditChange"));
  ui::ComponentDescription weekday = input("DateComboBox", K::DropDownList, "ScheduleGroupBox", 40, 2, nullptr);
  weekday.items = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  form.components.push_back(weekday);
  form.components.push_back(input("DatePicker", K::DatePicker, "ScheduleGroupBox", 40, 3, "DatePickerChange"));
  form.components.push_back(input("TimePicker", K::TimePicker, "ScheduleGroupBox", 64, 4, "TimePickerChange"));
  form.components.push_back(input("TimeEdit", K::Edit, "ScheduleGroupBox", 64, 5, "TimeEditChange"));
  return form;
}

}  // namespace timekeep_resources
