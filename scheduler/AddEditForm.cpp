// The add/edit dialog's form resource. The form's hidden Keyhive control is
// no widget here: TfrmAddEdit makes it through the object model.
#include "scheduler/AddEditForm.h"

#include <utility>

#include "platform/ui/component_builders.h"
#include "scheduler/FormNames.h"

namespace timekeep_resources {
namespace {

using namespace add_edit_names;

// Controls with these anchors stretch with the form's width while keeping their left and top.
constexpr unsigned kLeftTopRight = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight;

ui::ComponentDescription component(const char* name, ui::ComponentKind kind, const char* parent, int left, int top,
                                   int width, int height, int tabOrder) {
  return ui::placedComponent(kind, name, parent, left, top, width, height, tabOrder);
}

// A caption at left 6 inside its group; the three rows of each group put theirs at tops 20, 44 and
// 68.
ui::ComponentDescription label(const char* name, const char* text, const char* parent, int top) {
  return ui::labelComponent(name, text, parent, 6, top);
}

// An input of the schedule group: anchored left, top and right, with its
// change handler (none when handler is null).
ui::ComponentDescription input(const char* name, ui::ComponentKind kind, const char* parent, int top, int tabOrder,
                               const char* handler) {
  // Every input starts at left 88 and is 301 wide, so it ends at 389, inside the 397-pixel-wide
  // group boxes.
  ui::ComponentDescription c = component(name, kind, parent, 88, top, 301, 21, tabOrder);
  c.anchors = kLeftTopRight;
  if (handler) c.events = {{"OnChange", handler}};
  return c;
}

}  // namespace

// The event handlers appear here only as names, which the dialog binds to its methods, so each
// name must match one the dialog binds.
ui::FormDescription AddEditForm() {
  using K = ui::ComponentKind;
  ui::FormDescription form;
  form.name = kForm;
  form.caption = "AddEdit";
  form.clientWidth = 500;
  form.clientHeight = 243;
  form.font.name = "Tahoma";
  form.font.pixelHeight = 11;
  form.sizeable = true;
  form.onCreate = kFormCreate;

  // An empty parent puts the component on the form itself; the Event group spans tops 8 to 105,
  // above the schedule group at 112.
  ui::ComponentDescription events = component(kEventsGroup, K::GroupBox, "", 8, 8, 397, 97, 1);
  events.text = "Event";
  events.anchors = kLeftTopRight;
  form.components.push_back(events);
  form.components.push_back(label("EnabledLabel", "Enabled:", kEventsGroup, 20));
  form.components.push_back(label("NameLabel", "Name:", kEventsGroup, 44));
  form.components.push_back(label("CommandLabel", "Command: ", kEventsGroup, 68));
  // Tab orders count within each parent: in the Event group the name edit (0) comes first, then
  // the command (1), then this check box (2).
  form.components.push_back(component(kEnabledCheckBox, K::CheckBox, kEventsGroup, 88, 18, 97, 17, 2));
  form.components.push_back(input(kNameEdit, K::Edit, kEventsGroup, 40, 0, kNameEditChange));
  form.components.push_back(input(kCommandComboBox, K::ComboBox, kEventsGroup, 64, 1, kCommandComboBoxChange));

  ui::ComponentDescription ok = component(kOK, K::Button, "", 414, 8, 70, 22, 3);
  ok.text = "OK";
  ok.isDefault = true;
  // OK starts disabled and stays so until the dialog's own validation enables it.
  ok.enabled = false;
  ok.anchors = ui::kAnchorTop | ui::kAnchorRight;
  ok.events = {{"OnClick", kOKClick}};
  form.components.push_back(ok);
  // Cancel has tab order 0 among the form's direct children, ahead of the two groups (1, 2) and OK
  // (3).
  ui::ComponentDescription cancel = component(kCancel, K::Button, "", 414, 36, 70, 22, 0);
  cancel.text = "Cancel";
  cancel.isCancel = true;
  cancel.anchors = ui::kAnchorTop | ui::kAnchorRight;
  cancel.events = {{"OnClick", kCancelClick}};
  form.components.push_back(cancel);

  ui::ComponentDescription schedule = component(kScheduleGroup, K::GroupBox, "", 8, 112, 397, 97, 2);
  schedule.text = "Schedule Information";
  schedule.anchors = kLeftTopRight;
  form.components.push_back(schedule);
  form.components.push_back(label("FrequencyLabel", "Frequency:", kScheduleGroup, 20));
  form.components.push_back(label(kDateLabel, "Date:", kScheduleGroup, 44));
  form.components.push_back(label(kTimeLabel, "Time:", kScheduleGroup, 68));
  ui::ComponentDescription frequency =
      input(kFrequencyComboBox, K::DropDownList, kScheduleGroup, 16, 0, kFrequencyComboBoxChange);
  // These items follow the order of EventSchedule's frequency table, from once to every month.
  frequency.items = {"Once",      "Every 100th ms", "Every Nth second", "Every Nth minute",
                     "Every Nth hour", "Every day",  "Every week",       "Every month"};
  form.components.push_back(frequency);
  form.components.push_back(input(kDateEdit, K::Edit, kScheduleGroup, 40, 1, kDateEditChange));
  // The weekday list has no change handler; it shares top 40 with DateEdit and DatePicker, and
  // TimePicker and TimeEdit share 64, so each row's inputs overlap.
  ui::ComponentDescription weekday = input(kDateComboBox, K::DropDownList, kScheduleGroup, 40, 2, nullptr);
  // Monday comes first, matching DayOfWeek's 1 for Monday to 7 for Sunday.
  weekday.items = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  form.components.push_back(weekday);
  form.components.push_back(input(kDatePicker, K::DatePicker, kScheduleGroup, 40, 3, kDatePickerChange));
  form.components.push_back(input(kTimePicker, K::TimePicker, kScheduleGroup, 64, 4, kTimePickerChange));
  form.components.push_back(input(kTimeEdit, K::Edit, kScheduleGroup, 64, 5, kTimeEditChange));
  return form;
}

}  // namespace timekeep_resources
