// Forms: dialogs described in pixels with named components (size, caption,
// font, colour; each component's kind, parent, geometry, text, anchors, tab
// order and the handlers of its events by name), built from the same
// controls as the templates.
//
// A component's events run the handler bound to the name the description
// gives (setHandler); a name that nothing bound runs nothing, and
// unboundHandlers() lists such names for the tests of each form. The events:
// OnClick (buttons, check boxes, list and tree clicks, menu items), OnChange
// (edits, combo boxes, pickers, a tree's selection), OnDblClick, OnSelectItem
// (a list row selected or deselected), OnEnter and OnExit (focus), OnKeyDown,
// OnResize; the form's OnCreate runs at the end of create(). Enter presses
// the Default button and Escape the Cancel button when they are enabled and
// visible. A button with a modal result ends a modal form with it after its
// OnClick; the title bar's close box ends it with mrCancel and runs no
// handler. A right click anywhere on the form (on its controls too, except
// edits) opens the form's pop-up menu, whose chosen item's OnClick runs from
// the loop afterwards.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QColor>

#include "platform/ui/dialog.h"
#include "platform/ui/popup_menu.h"

namespace ui {

inline constexpr int mrNone = 0;
inline constexpr int mrOk = IDOK;
inline constexpr int mrCancel = IDCANCEL;

enum class ComponentKind {
  Label,
  Button,
  CheckBox,
  Edit,
  ComboBox,      // editable drop-down
  DropDownList,  // choose an item only
  GroupBox,
  ListView,
  TreeView,
  DatePicker,
  TimePicker,
  Panel,  // a surface for hosted controls, in the Tab order where it stands
};

struct FormFont {
  std::string name = "Tahoma";
  int pixelHeight = 11;  // character height in pixels (a font Height of -11)
};

struct ListColumn {
  std::string caption;
  int width = 50;
};

struct ComponentDescription {
  std::string name;
  ComponentKind kind = ComponentKind::Label;
  std::string parent;  // a group box named before; empty: the form
  int left = 0;
  int top = 0;
  int width = -1;  // -1 (labels): the text's own size
  int height = -1;
  std::string text;
  unsigned anchors = kAnchorLeft | kAnchorTop;
  int tabOrder = 0;  // order among the components of the same parent
  bool tabStop = true;
  bool visible = true;
  bool enabled = true;
  bool isDefault = false;  // buttons
  bool isCancel = false;   // buttons
  int modalResult = mrNone;
  bool checked = false;                 // check boxes
  std::vector<std::string> items;       // combo boxes
  std::vector<ListColumn> columns;      // list views
  bool checkBoxes = false;              // list views
  // Event name to handler name, e.g. {"OnClick", "btnOKClick"}.
  std::vector<std::pair<std::string, std::string>> events;
};

struct MenuItemDescription {
  std::string name;
  std::string caption;
  bool enabled = true;
  std::string onClick;  // handler name
};

struct FormDescription {
  std::string name;
  std::string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  FormFont font;
  QColor colour;  // invalid: the style's window colour
  bool sizeable = true;
  std::vector<ComponentDescription> components;
  std::vector<MenuItemDescription> popupMenu;
  std::string onCreate;  // handler name
};

// What a handler is told: who sent the event, and the notification behind
// it when there is one (a list row's ListViewNotify for OnSelectItem, ...).
struct FormEvent {
  std::string_view sender;
  Control* control = nullptr;  // null for menu items and OnCreate
  const NotifyHeader* notify = nullptr;
};

class Form : public Dialog {
 public:
  using Handler = std::function<void(const FormEvent& event)>;

  explicit Form(QWidget* parent = nullptr);

  // Binds a handler name; set them before create() for OnCreate to run.
  void setHandler(std::string name, Handler handler);
  // The handlers the built form names (its components' events, its pop-up
  // menu items and OnCreate) that are not bound now, each as
  // "handler (sender event)", in the order the description names them.
  [[nodiscard]] std::vector<std::string> unboundHandlers() const;

  // Builds the form: a child of parent at (0, 0), or a top-level window
  // when parent is null. False when built already or a component names a
  // parent that is no group box described before it (nothing is built).
  bool create(const FormDescription& description, QWidget* parent = nullptr);

  [[nodiscard]] Control* component(std::string_view name) const;
  template <class T>
  [[nodiscard]] T* componentAs(std::string_view name) const {
    return dynamic_cast<T*>(component(name));
  }

  [[nodiscard]] PopupMenu& popupMenu() { return menu_; }
  // The id of a pop-up menu item, 0 for none.
  [[nodiscard]] int menuItemId(std::string_view name) const;
  bool setMenuItemEnabled(std::string_view name, bool enabled);
  [[nodiscard]] bool isMenuItemEnabled(std::string_view name) const;

  // The control that gets the focus (now, and when the form is shown).
  void setActiveControl(Control* control);
  [[nodiscard]] Control* activeControl() const;

  // Shows the form application-modal (owned by owner) and runs until a
  // modal result is set or the form is closed; returns the result (mrCancel
  // when closed without one, also when the application quit).
  int showModal(QWidget* owner = nullptr);
  // A result other than mrNone ends a modal run.
  void setModalResult(int result);
  [[nodiscard]] int modalResult() const { return modalResult_; }
  // Ends a modal run with mrCancel (unless a result is set); hides a
  // modeless form.
  void close();

 protected:
  bool onCommand(int id, UINT code, HWND control) override;
  LRESULT onNotify(const NotifyHeader& header) override;
  void onContextMenu(HWND window, int x, int y) override;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam,
                        std::unique_ptr<PostedRecord> record) override;

 private:
  struct Component {
    Control* control = nullptr;
    std::map<std::string, std::string> events;
    int modalResult = mrNone;
  };

  Control* makeComponent(const ComponentDescription& description, QWidget* parent);
  void fire(std::string_view sender, Control* control, const std::string& handlerName,
             const NotifyHeader* notify);
  void fireEvent(int id, const char* event, const NotifyHeader* notify);
  [[nodiscard]] const Component* byId(int id) const;

  std::map<std::string, Handler, std::less<>> handlers_;
  std::map<std::string, Component, std::less<>> components_;
  std::map<int, std::string> names_;
  std::map<int, std::string> menuHandlers_;
  // Every handler name the description gives, with who names it for what.
  struct HandlerUse {
    std::string handler;
    std::string sender;
    std::string event;
  };
  std::vector<HandlerUse> handlerUses_;
  PopupMenu menu_;
  QPointer<Control> active_;
  int modalResult_ = mrNone;
  bool built_ = false;
  bool modal_ = false;
};

}  // namespace ui
