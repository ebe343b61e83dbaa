// The layout of TTimekeep2X: the tops of the side buttons, the width of the
// event list and the widths of its columns.
#include <cmath>
#include <stdexcept>

#include "platform/ui/list_view.h"
#include "scheduler/FormNames.h"
#include "scheduler/TimekeepImpl.h"

namespace {

// The room the side buttons take at the form's right edge.
constexpr int kButtonsRoom = 85;

}  // namespace

ui::Control& TTimekeep2X::SideButton(const char* name) const {
  ui::Control* button = requireForm().component(name);
  if (!button) throw std::logic_error(std::string("The form has no ") + name + ".");
  return *button;
}

void TTimekeep2X::ArrangeButtons(bool CloseShown) {
  for (const form_names::SideButton& place : form_names::kSideButtons) {
    ui::Control& button = SideButton(place.name);
    button.move(button.x(), CloseShown ? place.top : place.topWithoutClose);
  }
}

void TTimekeep2X::ApplyWidthRule(bool ButtonsVisible) {
  ui::ListView& list = EventsList();
  const int formWidth = requireForm().width();
  const int width = ButtonsVisible ? formWidth - kButtonsRoom : formWidth;
  if (list.width() == width) return;
  list.resize(width, list.height());
  // A list that is shown has reported the change already (its handler ran
  // inside resize); one that is not shown yet reports it now.
  EventsListViewResized();
}

void TTimekeep2X::EventsListViewResized() {
  if (!FInitialized || !form()) return;
  if (EventsList().size() == FHandledListSize) return;
  EventsListViewResize();
}

void TTimekeep2X::EventsListViewResize() {
  FHandledListSize = EventsList().size();
  ApplyWidthRule(GetVisibleButtons());
  FitColumns();
}

void TTimekeep2X::FitColumns() {
  ui::ListView& list = EventsList();
  const int n = list.columnCount();
  if (n == 0) return;
  const int width = list.width();
  int others = 0;
  for (int c = 0; c + 1 < n; ++c) others += list.columnWidth(c);
  const int last = width - 4 - others;
  list.setColumnWidth(n - 1, last);
  if (!(others / 2.0 > last)) return;
  // The last column would be narrower than half the others: share the
  // width out again, one pixel more for the first r columns, one less for
  // the rest.
  const int each = static_cast<int>(std::lround(static_cast<double>(width - 4) / n));
  int r = width - each * n - n;
  for (int c = 0; c < n; ++c) {
    if (r != 0) {
      list.setColumnWidth(c, each + 1);
      --r;
    } else {
      list.setColumnWidth(c, each - 1);
    }
  }
}
