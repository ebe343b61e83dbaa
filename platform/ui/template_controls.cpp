/*
 * Builds the control for one dialog template item. createTemplateControl picks a maker by the
 * item's class, and each maker turns class-specific style bits into settings on the new control.
 * The shared steps then give it the item's id and text, convert the template rectangle from dialog
 * units to pixels, and apply the tab-stop, disabled and visible bits.
 */
#include "platform/ui/template_controls.h"

#include <algorithm>

#include <QFrame>
#include <QLineEdit>
#include <QTreeWidget>

#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/list_view.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "platform/ui/tree_view.h"

namespace ui {
namespace {

Control* makeButton(const DialogItemTemplate& item, QWidget* parent) {
  // Only group boxes and the two check box types get their own control; every other button type
  // becomes a push button, made the default one only for BS_DEFPUSHBUTTON.
  switch (item.style & BS_TYPEMASK) {
    case BS_GROUPBOX: return new GroupBox(parent);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return new CheckBox(parent);
    default: {
      auto* button = new PushButton(parent);
      button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      return button;
    }
  }
}

Control* makeStatic(const DialogItemTemplate& item, QWidget* parent) {
  auto* text = new StaticText(parent);
  // The low two style bits hold the alignment; a value that is neither SS_CENTER nor SS_RIGHT
  // falls back to left.
  const WindowStyle align = item.style & 0x3;
  text->setAlignment(align == SS_CENTER  ? StaticText::Alignment::Center
                     : align == SS_RIGHT ? StaticText::Alignment::Right
                                         : StaticText::Alignment::Left);
  return text;
}

Control* makeEdit(const DialogItemTemplate& item, QWidget* parent) {
  auto* edit = new Edit(parent);
  const WindowStyle align = item.style & 0x3;
  edit->setAlignment(align == ES_CENTER  ? Edit::Alignment::Center
                     : align == ES_RIGHT ? Edit::Alignment::Right
                                         : Edit::Alignment::Left);
  // Read-only, password and frame each follow a single style bit, so the edit gets a frame only
  // with WS_BORDER.
  edit->setReadOnly((item.style & ES_READONLY) != 0);
  edit->setPassword((item.style & ES_PASSWORD) != 0);
  edit->lineEdit()->setFrame((item.style & WS_BORDER) != 0);
  return edit;
}

Control* makeTree(const DialogItemTemplate& item, QWidget* parent) {
  auto* tree = new TreeView(parent);
  TreeView::Styles styles;
  styles.hasButtons = (item.style & TVS_HASBUTTONS) != 0;
  styles.hasLines = (item.style & TVS_HASLINES) != 0;
  styles.linesAtRoot = (item.style & TVS_LINESATROOT) != 0;
  styles.showSelectionAlways = (item.style & TVS_SHOWSELALWAYS) != 0;
  tree->setStyles(styles);
  // The tree keeps its default frame only when the item asks for WS_BORDER; list views below
  // follow the same rule.
  if (!(item.style & WS_BORDER)) tree->treeWidget()->setFrameShape(QFrame::NoFrame);
  return tree;
}

Control* makeList(const DialogItemTemplate& item, QWidget* parent) {
  auto* list = new ListView(parent);
  if (!(item.style & WS_BORDER)) list->treeWidget()->setFrameShape(QFrame::NoFrame);
  return list;
}

}  // namespace

Control* createTemplateControl(const DialogItemTemplate& item, QWidget* parent,
                               DialogBaseUnits base) {
  Control* control = nullptr;
  switch (item.controlClass) {
    case ControlClass::Static: control = makeStatic(item, parent); break;
    case ControlClass::Button: control = makeButton(item, parent); break;
    case ControlClass::Edit: control = makeEdit(item, parent); break;
    case ControlClass::ComboBox:
      // Only CBS_DROPDOWNLIST in the low two bits gives the DropDownList kind; any other value
      // there gives DropDown.
      control = new ComboBox((item.style & 0x3) == CBS_DROPDOWNLIST ? ComboBox::Kind::DropDownList
                                                                   : ComboBox::Kind::DropDown,
                             parent);
      break;
    case ControlClass::ListView: control = makeList(item, parent); break;
    case ControlClass::TreeView: control = makeTree(item, parent); break;
    case ControlClass::DateTimePicker:
      // Every bit of DTS_TIMEFORMAT must be set for a time picker; an item with only some of them
      // gets a date picker.
      if ((item.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        control = new TimePicker(parent);
      else
        control = new DatePicker(parent);
      break;
  }
  control->setId(item.id);
  control->setWindowText(item.text);
  DialogRect pixels = dialogUnitsToPixels(item.rect, base);
  // A template combo's rectangle includes its dropped list, so the height is capped: 100 pixels
  // becomes 21, while 15 stays 15.
  if (item.controlClass == ControlClass::ComboBox) pixels.cy = std::min(pixels.cy, kTemplateComboHeight);
  control->setGeometry(pixels.x, pixels.y, pixels.cx, pixels.cy);
  control->setTabStop((item.style & WS_TABSTOP) != 0);
  // Enabled unless WS_DISABLED is set, but visible only when WS_VISIBLE is set, so an item without
  // that bit starts hidden.
  control->setEnabled(!(item.style & WS_DISABLED));
  control->setVisible((item.style & WS_VISIBLE) != 0);
  return control;
}

}  // namespace ui
