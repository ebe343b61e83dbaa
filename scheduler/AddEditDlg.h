// TfrmAddEdit: the modal dialog in which a user adds one scheduled event or
// edits an existing one (name, command, enabled state and schedule). The
// scheduler's event list creates one for every use with the control as its
// owner, prepares it, shows it modally and frees it.
//
// The dialog holds a hidden Keyhive control of its own, pointed at the
// scheduler's IniFile and Root; through it the dialog checks the name and
// caption against the stored events and writes the event's node and tags
// straight into the INI file. It reports a refused name or caption through
// the owner's OnError and keeps its outcome (Outcome) for the owner to read
// once the modal run is over; Cancel runs OnCancel first.
// Single-threaded: UI thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/ui/form.h"
#include "scheduler/EventSchedule.h"

class TTimekeep2X;
namespace ui {
class CheckBox;
class ComboBox;
class Control;
class DatePicker;
class Edit;
class PushButton;
class StaticText;
class TimePicker;
}  // namespace ui

class TfrmAddEdit final : public ui::Form {
 public:
  // Builds the form from its description (top-level, owned by the owner's
  // window for placement and modality) and runs FormCreate. The hidden
  // Keyhive control is created through the object model like the owner's.
  explicit TfrmAddEdit(TTimekeep2X& Owner);
  ~TfrmAddEdit() override;

  // Points the dialog's Keyhive control at the INI file, then the root.
  void SetIniFileAndRoot(const std::string& IniFile, const std::string& Root);
  // DatePicker takes today's date, TimePicker the current time of day.
  void ResetPickersToNow();
  // Fills the fields from the stored event. Throws rtl::ConversionError
  // ("'%s' is not a valid date/time") when its date or time does not convert;
  // the owner then frees the dialog without showing it and reports the text.
  void LoadEvent(const std::string& EventName);
  // One item of CommandComboBox for each non-empty ";"-ended run.
  void FillCommandList(const std::string& Commands);

  // The value written to the "Order" tag; set by the owner before showing.
  int FOrder = 0;
  // Run by Cancel before the dialog closes; set by the owner.
  std::function<void()> OnCancel;

  // How OK or Cancel ended the dialog's last answer: accepted with the
  // event's name once OK has written the event, not accepted after Cancel
  // or a write that failed. Nothing while neither has answered (the dialog
  // closed otherwise).
  struct Result {
    bool Accepted = false;
    std::string EventName;
  };
  [[nodiscard]] const std::optional<Result>& Outcome() const { return FOutcome; }

  // Whether the hidden Keyhive control could be made (false: the dialog
  // cannot work and the owner does not show it).
  [[nodiscard]] bool hasKeyhive() const { return Keyhive.control() != nullptr; }

 private:
  // Handlers bound by name in the form's description.
  void FormCreate();
  void NameEditChange();
  void CommandComboBoxChange();
  void DateEditChange();
  void TimeEditChange();
  void DatePickerChange();
  void TimePickerChange();
  void FrequencyComboBoxChange();
  void btnOKClick();
  void btnCancelClick();

  void UpdateScheduleLayout();
  [[nodiscard]] bool IsInputValid();

  friend struct AddEditDlgAccess;  // the dialog's tests

  // One tag of the event as btnOKClick will write it.
  struct PlannedTag {
    enum class Kind { Text, Integer, Boolean, Date };
    const char* Tag;
    Kind Type;
    std::string Text;
    long Number = 0;
  };

  // One schedule tag of the current frequency and the control it is
  // entered in; Edit is that control when it is DateEdit or TimeEdit.
  struct ScheduleInput {
    EventSchedule::Meaning Meaning;
    ui::Control* Control;
    ui::Edit* Edit;
  };
  // In the schedule's order: with two, the date row's and the time row's;
  // a single one is the time row's. None for no frequency.
  [[nodiscard]] std::vector<ScheduleInput> ScheduleInputs(int Frequency) const;

  void BindHandlers();
  void CreateKeyhive();
  void FindComponents();
  // Removes every "." (or every non-digit) from an edit's text, the caret
  // at the last removal; then re-validates btnOK.
  void FilterEdit(ui::Edit& Edit, bool DigitsOnly);
  void UpdateOKButton();
  // The refusal text of the numbers and the caption before anything is
  // written; empty when the event can be saved.
  [[nodiscard]] std::string SaveRefusal();
  // The tags to write, in their order (the schedule's numbers are valid).
  [[nodiscard]] std::vector<PlannedTag> PlannedTags();
  // Deletes and re-creates the node and writes the tags, all as one write
  // of the INI file; false when the store refused a write or the file could
  // not be rewritten, the old event then still in the file as it was.
  [[nodiscard]] bool WriteEvent(const std::string& Node, bool Editing, const std::vector<PlannedTag>& Tags);

  TTimekeep2X& FOwner;
  bool FBuilt = false;
  ui::Edit* NameEdit = nullptr;
  ui::ComboBox* CommandComboBox = nullptr;
  ui::CheckBox* EnabledCheckBox = nullptr;
  ui::ComboBox* FrequencyComboBox = nullptr;
  ui::StaticText* DateLabel = nullptr;
  ui::StaticText* TimeLabel = nullptr;
  ui::Edit* DateEdit = nullptr;
  ui::ComboBox* DateComboBox = nullptr;
  ui::DatePicker* DatePicker = nullptr;
  ui::TimePicker* TimePicker = nullptr;
  ui::Edit* TimeEdit = nullptr;
  ui::PushButton* btnOK = nullptr;
  ui::PushButton* btnCancel = nullptr;
  keyhive::KeyhiveWrapper Keyhive;
  std::string FEventName;
  std::optional<Result> FOutcome;
  bool FReadOnly = false;
  bool FPeriodConfigOnly = false;
};
