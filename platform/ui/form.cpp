/*
 * Builds a Form from a FormDescription. It checks parent order first, then sets window flags,
 * font, colour and size, and creates each component as a Control with a sequential id, the handler
 * names of its events and its place in the Tab order and pop-up menu. At run time onCommand and
 * onNotify turn control notifications into event names. They find the component by id through
 * names_ and components_ and call the named handler from handlers_ through fire. showModal,
 * setModalResult, close and the WM_CLOSE override together run and end a modal form.
 */
#include "platform/ui/form.h"

#include "platform/ui/font_substitution.h"

#include <algorithm>

#include <QPointer>

#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_picker.h"
#include "platform/ui/edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/list_view.h"
#include "platform/ui/messages.h"
#include "platform/ui/panel.h"
#include "platform/ui/push_button.h"
#include "platform/ui/static_text.h"
#include "platform/ui/tree_view.h"

namespace ui {
namespace {

// Control ids of components start above the standard command ids; menu
// items have a range of their own (both fit the 16-bit command id).
constexpr int kFirstComponentId = 1000;
// Component ids count up from 1000, so they stay below this range for up to 27672 components.
constexpr int kFirstMenuId = 0x7000;

}  // namespace

Form::Form(QWidget* parent) : Dialog(parent) {
  // Cleared here; create() sets them from components flagged isDefault or isCancel, the last
  // flagged one winning.
  setDefaultId(0);
  setCancelId(0);
}

// A name bound again replaces its handler. Binding may happen at any time, because fire looks the
// name up on each event.
void Form::setHandler(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

Control* Form::makeComponent(const ComponentDescription& description, QWidget* parent) {
  switch (description.kind) {
    case ComponentKind::Label: {
      auto* label = new StaticText(parent);
      label->setWordWrap(false);
      // A label sizes itself to its text when either dimension is left negative.
      label->setAutoSize(description.width < 0 || description.height < 0);
      return label;
    }
    case ComponentKind::Button: {
      auto* button = new PushButton(parent);
      button->setDefault(description.isDefault);
      return button;
    }
    case ComponentKind::CheckBox: {
      auto* box = new CheckBox(parent);
      box->setChecked(description.checked);
      return box;
    }
    case ComponentKind::Edit: return new Edit(parent);
    case ComponentKind::ComboBox:
    case ComponentKind::DropDownList: {
      auto* box = new ComboBox(description.kind == ComponentKind::ComboBox ? ComboBox::Kind::DropDown
                                                                          : ComboBox::Kind::DropDownList,
                               parent);
      for (const std::string& item : description.items) box->addItem(item);
      return box;
    }
    case ComponentKind::GroupBox: return new GroupBox(parent);
    case ComponentKind::ListView: {
      auto* list = new ListView(parent);
      for (const ListColumn& column : description.columns)
        list->insertColumn(list->columnCount(), column.caption, column.width);
      list->setCheckBoxes(description.checkBoxes);
      return list;
    }
    case ComponentKind::TreeView: return new TreeView(parent);
    case ComponentKind::DatePicker: return new DatePicker(parent);
    case ComponentKind::TimePicker: return new TimePicker(parent);
    case ComponentKind::Panel: return new Panel(parent);
  }
  // Reached only for a kind value outside the enumeration.
  return nullptr;
}

bool Form::create(const FormDescription& description, QWidget* parent) {
  // The checks come before built_ is set, so a rejected description builds nothing and create may
  // be called again. They also make sure the parent lookup in the build loop always finds a group
  // box.
  if (built_) return false;
  // Every parent must be a group box described before its children.
  for (size_t i = 0; i < description.components.size(); ++i) {
    const std::string& above = description.components[i].parent;
    if (above.empty()) continue;
    const auto end = description.components.begin() + static_cast<std::ptrdiff_t>(i);
    const bool known = std::any_of(description.components.begin(), end, [&](const auto& c) {
      return c.name == above && c.kind == ComponentKind::GroupBox;
    });
    if (!known) return false;
  }
  built_ = true;

  if (parent) {
    // Qt::Widget makes the form an embedded child rather than a window of its own.
    setParent(parent, Qt::Widget);
    move(0, 0);
  } else {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint |
                   (description.sizeable ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags()));
  }
  installFontSubstitutions();
  QFont font(toQString(description.font.name));
  if (description.font.pixelHeight > 0) font.setPixelSize(description.font.pixelHeight);
  setFont(font);
  if (description.colour.isValid()) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, description.colour);
    setPalette(palette);
    setAutoFillBackground(true);
  }
  setWindowTitle(toQString(description.caption));
  // Only a top-level form that is not sizeable gets a fixed size; an embedded form is only
  // resized.
  if (!parent && !description.sizeable)
    setFixedSize(description.clientWidth, description.clientHeight);
  else
    resize(description.clientWidth, description.clientHeight);

  int nextId = kFirstComponentId;
  // Per parent, the components in their tab order.
  std::map<std::string, std::vector<std::pair<int, Control*>>> byParent;
  for (const ComponentDescription& entry : description.components) {
    QWidget* container = this;
    if (!entry.parent.empty()) container = components_.find(entry.parent)->second.control->childContainer();
    Control* control = makeComponent(entry, container);
    control->setId(nextId);
    control->setName(entry.name);
    control->setNotifyTarget(hwnd());
    control->setWindowText(entry.text);
    // The size is read after the text is set, so a negative width or height takes the control's
    // own size for that text.
    const QSize own = control->size();
    control->setGeometry(entry.left, entry.top, entry.width < 0 ? own.width() : entry.width,
                         entry.height < 0 ? own.height() : entry.height);
    control->setAnchors(entry.anchors);
    control->setTabStop(entry.tabStop);
    control->setEnabled(entry.enabled);
    control->setVisible(entry.visible);
    // When several components are flagged, the last one described wins.
    if (entry.isDefault) setDefaultId(nextId);
    if (entry.isCancel) setCancelId(nextId);
    addControl(control);
    Component component{control, {}, entry.modalResult};
    for (const auto& [event, handler] : entry.events) {
      // A repeated event name keeps the last handler, while handlerUses_ still records both names.
      component.events[event] = handler;
      handlerUses_.push_back({handler, entry.name, event});
    }
    // Resize notifications are asked for only when the component binds OnResize.
    control->setNotifyResize(component.events.count("OnResize") != 0);
    components_[entry.name] = std::move(component);
    names_[nextId] = entry.name;
    // The form's own components are listed under the empty parent name.
    byParent[entry.parent].emplace_back(entry.tabOrder, control);
    ++nextId;
  }

  // The Tab order: each parent's components by their order, a group box's
  // components right after the box.
  for (auto& [name, list] : byParent)
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Control*> order;
  // stable_sort keeps the description order among equal tabOrder values. flatten puts each group
  // box's children right after the box. Example: button B (order 0) and box G (order 1) holding X
  // and Y give B, G, X, Y.
  std::function<void(const std::string&)> flatten = [&](const std::string& above) {
    for (const auto& entry : byParent[above]) {
      order.push_back(entry.second);
      if (!entry.second->name().empty() && byParent.count(entry.second->name()))
        flatten(entry.second->name());
    }
  };
  flatten("");
  setTabOrder(order);

  // Menu item ids run upward from kFirstMenuId in description order.
  int menuId = kFirstMenuId;
  for (const MenuItemDescription& item : description.popupMenu) {
    menu_.addItem(menuId, item.caption, item.enabled, item.name);
    menuHandlers_[menuId] = item.onClick;
    handlerUses_.push_back({item.onClick, item.name, "OnClick"});
    ++menuId;
  }
  // Recorded even when empty; unboundHandlers skips empty names.
  handlerUses_.push_back({description.onCreate, description.name, "OnCreate"});

  // Runs last, so the handler finds every component, the Tab order and the menu in place.
  if (!description.onCreate.empty()) fire(description.name, nullptr, description.onCreate, nullptr);
  return true;
}

std::vector<std::string> Form::unboundHandlers() const {
  std::vector<std::string> missing;
  // Reports in the order create() recorded the uses, skipping empty handler names.
  for (const HandlerUse& use : handlerUses_)
    if (!use.handler.empty() && handlers_.find(use.handler) == handlers_.end())
      missing.push_back(use.handler + " (" + use.sender + " " + use.event + ")");
  return missing;
}

Control* Form::component(std::string_view name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second.control;
}

int Form::menuItemId(std::string_view name) const {
  const PopupMenuItem* item = menu_.findByName(name);
  // An unknown name gives 0, which the enable calls then pass to the menu.
  return item ? item->id : 0;
}

bool Form::setMenuItemEnabled(std::string_view name, bool enabled) {
  return menu_.setEnabled(menuItemId(name), enabled);
}

bool Form::isMenuItemEnabled(std::string_view name) const { return menu_.isEnabled(menuItemId(name)); }

void Form::setActiveControl(Control* control) {
  // active_ is a QPointer, so it becomes null if the control is destroyed.
  active_ = control;
  if (control) gotoControl(control);
}

Control* Form::activeControl() const { return active_; }

int Form::showModal(QWidget* owner) {
  // A nested call returns mrCancel at once and leaves the running modal loop alone.
  if (modal_) return mrCancel;
  modal_ = true;
  modalResult_ = mrNone;
  QPointer<Form> self(this);
  Control* focus = active_ ? active_.data() : firstTabStop();
  if (focus) gotoControl(focus);
  const int result = runModal(owner, mrCancel);
  // When the form was destroyed during the run, no member is touched after it.
  if (!self) return result;
  modal_ = false;
  return result == mrNone ? mrCancel : result;
}

void Form::setModalResult(int result) {
  modalResult_ = result;
  // Outside a modal run the result is only stored; a later close() ends a run with it.
  if (modal_ && result != mrNone) endDialog(result);
}

void Form::close() {
  if (modal_) {
    setModalResult(modalResult_ != mrNone ? modalResult_ : mrCancel);
    return;
  }
  // A modeless form is hidden, not destroyed.
  hide();
}

const Form::Component* Form::byId(int id) const {
  auto name = names_.find(id);
  if (name == names_.end()) return nullptr;
  auto it = components_.find(name->second);
  return it == components_.end() ? nullptr : &it->second;
}

void Form::fire(std::string_view sender, Control* control, const std::string& handlerName,
                const NotifyHeader* notify) {
  auto it = handlers_.find(handlerName);
  // An unbound name runs nothing.
  if (it == handlers_.end()) return;
  Handler run = it->second;  // the handler may replace itself
  run(FormEvent{sender, control, notify});
}

void Form::fireEvent(int id, const char* event, const NotifyHeader* notify) {
  const Component* component = byId(id);
  if (!component) return;
  auto handler = component->events.find(event);
  if (handler == component->events.end()) return;
  // Copies: the handler may change the form.
  const std::string sender = component->control->name();
  const std::string name = handler->second;
  fire(sender, component->control, name, notify);
}

bool Form::onCommand(int id, UINT code, HWND) {
  // A menu command whose id is no menu item falls through to the component lookup.
  if (code == kMenuCommand) {
    if (const PopupMenuItem* item = menu_.find(id)) {
      const std::string sender = item->name;
      const std::string handler = menuHandlers_[id];
      fire(sender, nullptr, handler, nullptr);
      return true;
    }
  }
  const Component* component = byId(id);
  if (!component) return false;
  switch (code) {
    case BN_CLICKED: {
      // The result is read before OnClick runs, and it is applied only if the form still exists
      // afterwards.
      const int result = component->modalResult;
      QPointer<Form> self(this);
      fireEvent(id, "OnClick", nullptr);
      if (self && result != mrNone) setModalResult(result);
      return true;
    }
    case EN_CHANGE:
    case CBN_SELCHANGE:
    case CBN_EDITCHANGE:
      fireEvent(id, "OnChange", nullptr);
      return true;
    default:
      return false;
  }
}

LRESULT Form::onNotify(const NotifyHeader& header) {
  const char* event = nullptr;
  switch (header.code) {
    case NM_CLICK: event = "OnClick"; break;
    case NM_DBLCLK: event = "OnDblClick"; break;
    case NM_SETFOCUS: event = "OnEnter"; break;
    case NM_KILLFOCUS: event = "OnExit"; break;
    case LVN_KEYDOWN:
    case TVN_KEYDOWN: event = "OnKeyDown"; break;
    case TVN_SELCHANGED:
    case DTN_DATETIMECHANGE: event = "OnChange"; break;
    case kNotifyResized: event = "OnResize"; break;
    case LVN_ITEMCHANGED: {
      const auto* change = notifyAs<ListViewNotify>(header);
      // Fires only when the selected bit changed, whether it was set or cleared. Example: old
      // state selected, new state not, gives OnSelectItem.
      if (change && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED)) event = "OnSelectItem";
      break;
    }
    default: break;
  }
  if (event) fireEvent(header.idFrom, event, &header);
  // Always returns 0, whether or not a handler ran.
  return 0;
}

void Form::onContextMenu(HWND window, int x, int y) {
  if (menu_.items().empty()) {
    // Without menu items the dialog's default context-menu handling applies.
    Dialog::onContextMenu(window, x, y);
    return;
  }
  if (x == -1 && y == -1) {
    // From the keyboard: at the top left of the window it came from.
    Window* source = Window::fromHandle(window);
    // When the source handle maps to no Window, the form's own top left is used.
    const QPoint at = (source ? static_cast<QWidget*>(source) : this)->mapToGlobal(QPoint(0, 0));
    x = at.x();
    y = at.y();
  }
  // The chosen item is posted to this form's handle rather than run here.
  menu_.trackAndPost(hwnd(), x, y);
}

LRESULT Form::handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                            std::unique_ptr<PostedRecord> record) {
  // The close box goes through close(), so a modal form ends with its stored result or mrCancel, a
  // modeless one hides, and no handler runs.
  if (message == WM_CLOSE) {
    close();
    return 0;
  }
  return Dialog::handleMessage(message, wParam, lParam, std::move(record));
}

}  // namespace ui
