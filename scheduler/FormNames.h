// The names that tie the scheduler's form resources to the code that drives
// them. The control's form: the event list, the side buttons with their
// places, the pop-up menu items and the handlers the resource names and the
// control binds; the resource, the bindings, the layout, the properties and
// the selection state all read them here. The add/edit dialog's form: the
// components its code finds by name and the handlers its resource names
// (add_edit_names below).
#pragma once

namespace form_names {

inline constexpr char kEventsList[] = "EventsListView";

// The side buttons.
inline constexpr char kClose[] = "btnClose";
inline constexpr char kAdd[] = "btnAdd";
inline constexpr char kEdit[] = "btnEdit";
inline constexpr char kDelete[] = "btnDelete";
inline constexpr char kUp[] = "btnUp";
inline constexpr char kDown[] = "btnDown";
inline constexpr char kExecute[] = "btnExecute";

// The pop-up menu items.
inline constexpr char kMenuAdd[] = "PopUpAdd";
inline constexpr char kMenuEdit[] = "PopUpEdit";
inline constexpr char kMenuDelete[] = "PopUpDelete";
inline constexpr char kMenuExecute[] = "PopUpExecute";

// The handlers, by the names the resource gives them.
inline constexpr char kCloseClick[] = "btnCloseClick";
inline constexpr char kAddClick[] = "btnAddClick";
inline constexpr char kEditClick[] = "btnEditClick";
inline constexpr char kDeleteClick[] = "btnDeleteClick";
inline constexpr char kUpClick[] = "btnUpClick";
inline constexpr char kDownClick[] = "btnDownClick";
inline constexpr char kExecuteClick[] = "btnExecuteClick";
inline constexpr char kEventsSelectItem[] = "EventsListViewSelectItem";
inline constexpr char kEventsEnter[] = "EventsListViewEnter";
inline constexpr char kEventsClick[] = "EventsListViewClick";
inline constexpr char kEventsDblClick[] = "EventsListViewDblClick";
inline constexpr char kEventsResize[] = "EventsListViewResize";

struct SideButton {
  const char* name;
  const char* caption;
  int left;
  int width;
  int top;              // with the Close button shown (as built)
  int topWithoutClose;  // with it hidden
  const char* onClick;
  bool listButton;      // shown and hidden by VisibleButtons (all but Close)
  bool needsSelection;  // disabled while no row is selected
};

// Top to bottom, in their tab order (1 to 7) after the list. The rows are 26
// pixels apart, and Execute stands one empty row below Up and Down.
inline constexpr SideButton kSideButtons[] = {
    {kClose, "Close", 564, 70, 0, 0, kCloseClick, false, false},
    {kAdd, "Add", 564, 70, 26, 0, kAddClick, true, false},
    {kEdit, "Edit", 564, 70, 52, 26, kEditClick, true, true},
    {kDelete, "Delete", 564, 70, 78, 52, kDeleteClick, true, true},
    {kUp, "Up", 564, 34, 104, 78, kUpClick, true, true},
    {kDown, "Down", 601, 34, 104, 78, kDownClick, true, true},
    {kExecute, "Execute", 564, 70, 156, 130, kExecuteClick, true, true},
};

struct MenuItem {
  const char* name;
  const char* caption;
  const char* onClick;
  bool needsSelection;  // disabled while no row is selected
};

// The pop-up menu, each item with the handler of its side button.
inline constexpr MenuItem kMenuItems[] = {
    {kMenuAdd, "Add", kAddClick, false},
    {kMenuEdit, "Edit", kEditClick, true},
    {kMenuDelete, "Delete", kDeleteClick, true},
    {kMenuExecute, "Execute", kExecuteClick, true},
};

}  // namespace form_names

// The add/edit dialog's form (AddEditForm.cpp) and its code (AddEditDlg.cpp,
// TimekeepCommands.cpp).
namespace add_edit_names {

inline constexpr char kForm[] = "frmAddEdit";
inline constexpr char kEventsGroup[] = "EventsGroupBox";
inline constexpr char kScheduleGroup[] = "ScheduleGroupBox";

// The components the dialog finds by name.
inline constexpr char kNameEdit[] = "NameEdit";
inline constexpr char kCommandComboBox[] = "CommandComboBox";
inline constexpr char kEnabledCheckBox[] = "EnabledCheckBox";
inline constexpr char kFrequencyComboBox[] = "FrequencyComboBox";
inline constexpr char kDateLabel[] = "DateLabel";
inline constexpr char kTimeLabel[] = "TimeLabel";
inline constexpr char kDateEdit[] = "DateEdit";
inline constexpr char kDateComboBox[] = "DateComboBox";
inline constexpr char kDatePicker[] = "DatePicker";
inline constexpr char kTimePicker[] = "TimePicker";
inline constexpr char kTimeEdit[] = "TimeEdit";
inline constexpr char kOK[] = "btnOK";
inline constexpr char kCancel[] = "btnCancel";

// The handlers, by the names the resource gives them.
inline constexpr char kFormCreate[] = "FormCreate";
inline constexpr char kNameEditChange[] = "NameEditChange";
inline constexpr char kCommandComboBoxChange[] = "CommandComboBoxChange";
inline constexpr char kDateEditChange[] = "DateEditChange";
inline constexpr char kTimeEditChange[] = "TimeEditChange";
inline constexpr char kDatePickerChange[] = "DatePickerChange";
inline constexpr char kTimePickerChange[] = "TimePickerChange";
inline constexpr char kFrequencyComboBoxChange[] = "FrequencyComboBoxChange";
inline constexpr char kOKClick[] = "btnOKClick";
inline constexpr char kCancelClick[] = "btnCancelClick";

}  // namespace add_edit_names
