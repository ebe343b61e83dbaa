// TTestDialog: what the six test dialogs share. Each is a top-level
// ui::Form (Tahoma 8 point, button-face colour, fixed size) that is centred
// on the main form the first time it is shown and later reappears where it
// was last; its owner (the main form, or none for the start-up instances)
// becomes the owner of its modal run. The builders below describe the
// dialogs' components in pixels.
// Single-threaded: UI thread only.
#pragma once
#include <string>

#include <QPointer>

#include "platform/ui/form.h"

class ITimekeep2X;
class IDispatch;
class TTimekeepTestForm;

class TTestDialog : public ui::Form {
 public:
  explicit TTestDialog(QWidget* Owner);

  // Shows the dialog modally for its owner (the main form when it has none)
  // and returns its modal result.
  int ShowModal();
  [[nodiscard]] QWidget* Owner() const { return FOwner; }

  // The dialog frame every test dialog's description starts from.
  [[nodiscard]] static ui::FormDescription Frame(const char* name, const char* caption, int width,
                                                 int height, const char* onCreate = "");

 protected:
  void showEvent(QShowEvent* event) override;

  // The main form and its hosted controls; each throws (a failure the
  // default handler shows) when the main form or the control is missing.
  [[nodiscard]] static TTimekeepTestForm& MainForm();
  [[nodiscard]] static ITimekeep2X& Scheduler();
  [[nodiscard]] static IDispatch* SchedulerDispatch();
  [[nodiscard]] static IDispatch* MainKeyhive();

 private:
  void CentreOnMainForm();

  QPointer<QWidget> FOwner;
  bool FShownOnce = false;
};

namespace timekeep_test::form_parts {

[[nodiscard]] ui::ComponentDescription Label(const char* name, const char* caption, int left, int top,
                                             const char* parent = "");
[[nodiscard]] ui::ComponentDescription EditField(const char* name, int left, int top, int width,
                                                 int tabOrder, const char* parent = "");
[[nodiscard]] ui::ComponentDescription DropDownList(const char* name, int left, int top, int width,
                                                    int tabOrder);
[[nodiscard]] ui::ComponentDescription Button(const char* name, const char* caption, int left, int top,
                                              int width, int tabOrder, const char* onClick,
                                              const char* parent = "");
[[nodiscard]] ui::ComponentDescription GroupBox(const char* name, const char* caption, int left, int top,
                                                int width, int height, int tabOrder);

}  // namespace timekeep_test::form_parts
