/*
 * Builds the fixed frame that every test dialog's description starts from, runs each dialog
 * modally and centres it on its first show only. Each accessor reaches a hosted control through
 * the global TimekeepTestForm and throws when the form or the control is missing, so callers never
 * test for null. The form_parts builders share one placement helper and add only what their kind
 * needs: a fixed height, an anchor or a click handler.
 */
#include "testprogram/TestDialog.h"

#include <QShowEvent>
#include <stdexcept>

#include "platform/control/active_form/ole_color.h"
#include "platform/ui/component_builders.h"
#include "testprogram/TKTest.h"

namespace {

constexpr int kFieldHeight = 21;
constexpr int kButtonHeight = 25;

}  // namespace

TTestDialog::TTestDialog(QWidget* Owner) : ui::Form(nullptr), FOwner(Owner) {}

ui::FormDescription TTestDialog::Frame(const char* name, const char* caption, int width, int height,
                                             const char* onCreate) {
  ui::FormDescription form;
  form.name = name;
  form.caption = caption;
  form.clientWidth = width;
  form.clientHeight = height;
  form.font.name = "Tahoma";
  form.font.pixelHeight = 11;     // 8 point at 96 pixels per inch
  form.colour = control::toQColor(control::systemColor(control::COLOR_BTNFACE));
  form.sizeable = false;
  form.onCreate = onCreate;
  return form;
}

int TTestDialog::ShowModal() {
  // FOwner is a QPointer, so an owner that has been deleted reads as null and the modal run falls
  // back to the main form.
  QWidget* owner = FOwner ? FOwner.data() : static_cast<QWidget*>(TimekeepTestForm);
  return showModal(owner);
}

void TTestDialog::showEvent(QShowEvent* event) {
  // Only the first show that the program itself asks for centres the dialog. Later shows keep the
  // place the user left it, and spontaneous shows from the window system are ignored.
  if (!FShownOnce && !event->spontaneous()) {
    FShownOnce = true;
    CentreOnMainForm();
  }
  ui::Form::showEvent(event);
}

void TTestDialog::CentreOnMainForm() {
  // Prefers the main form. The owner is used only while TimekeepTestForm is still null, as for
  // dialogs made before the main form exists.
  QWidget* main = TimekeepTestForm ? static_cast<QWidget*>(TimekeepTestForm) : FOwner.data();
  ui::centreOn(*this, main);
}

TTimekeepTestForm& TTestDialog::MainForm() {
  if (!TimekeepTestForm) throw std::runtime_error("The main form is not there");
  return *TimekeepTestForm;
}

// Checking here lets every caller take a reference. A missing control becomes an exception rather
// than a null dereference.
ITimekeep2X& TTestDialog::Scheduler() {
  ITimekeep2X* scheduler = MainForm().Timekeep2X();
  if (!scheduler) throw std::runtime_error("The scheduler control is not there");
  return *scheduler;
}

IDispatch* TTestDialog::SchedulerDispatch() {
  IDispatch* scheduler = MainForm().Timekeep2XDispatch();
  if (!scheduler) throw std::runtime_error("The scheduler control is not there");
  return scheduler;
}

IDispatch* TTestDialog::MainKeyhive() {
  IDispatch* keyhive = MainForm().Keyhive();
  if (!keyhive) throw std::runtime_error("The main form's Keyhive control is not there");
  return keyhive;
}

namespace timekeep_test::form_parts {

namespace {

// What every builder fills in; each adds what its kind needs.
ui::ComponentDescription Placed(ui::ComponentKind kind, const char* name, const char* text, const char* parent,
                                int left, int top, int width, int height, int tabOrder) {
  // The placement helper takes no text, so the caption or initial text is set afterwards.
  ui::ComponentDescription c = ui::placedComponent(kind, name, parent, left, top, width, height, tabOrder);
  c.text = text;
  return c;
}

}  // namespace

// With 21-pixel fields, the label sits 3 pixels lower: a field at top 40 gets its caption at 43.
ui::ComponentDescription Label(const char* name, const char* caption, int left, int top, const char* parent) {
  // Level with the text of the field beside it; the text's own size.
  return ui::labelComponent(name, caption, parent, left, top + 3);
}

ui::ComponentDescription EditField(const char* name, int left, int top, int width, int tabOrder,
                                   const char* parent) {
  // Every edit field is 21 pixels high and starts with empty text.
  return Placed(ui::ComponentKind::Edit, name, "", parent, left, top, width, kFieldHeight, tabOrder);
}

ui::ComponentDescription DropDownList(const char* name, int left, int top, int width, int tabOrder) {
  // A drop-down list keeps the edit field's layout and height and only changes its kind. It takes
  // no parent argument, so it always sits on the form itself.
  ui::ComponentDescription c = EditField(name, left, top, width, tabOrder);
  c.kind = ui::ComponentKind::DropDownList;
  return c;
}

ui::ComponentDescription Button(const char* name, const char* caption, int left, int top, int width,
                                int tabOrder, const char* onClick, const char* parent) {
  ui::ComponentDescription c =
      Placed(ui::ComponentKind::Button, name, caption, parent, left, top, width, kButtonHeight, tabOrder);
  // The anchors keep the button's distance to the top and right edges.
  c.anchors = ui::kAnchorTop | ui::kAnchorRight;
  c.events = {{"OnClick", onClick}};
  return c;
}

ui::ComponentDescription GroupBox(const char* name, const char* caption, int left, int top, int width,
                                  int height, int tabOrder) {
  ui::ComponentDescription c =
      Placed(ui::ComponentKind::GroupBox, name, caption, "", left, top, width, height, tabOrder);
  // A group box is never a Tab stop, though it still gets a tab order.
  c.tabStop = false;
  return c;
}

}  // namespace timekeep_test::form_parts
