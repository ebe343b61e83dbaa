// Every caption of the three deliverables shown whole: each dialog and form
// is opened as a user opens it (the TimekeepTest main form and its six
// dialogs, the hosted scheduler with its add/edit dialog in each layout and
// its About box, a Keyhive control's browser with its three dialogs, its
// property frame and page and its About box), and every visible label,
// check box, radio button, group box and button must hold its text within
// its rectangle, measured with the widget's own font (word wrap included).
// No control may lie on a group box's frame lines, and no button's focus
// rectangle may cross its text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/keyhive/keyhive_guids.h"
#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/com/object_creation.h"
#include "platform/control/in_place_control.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/form.h"
#include "platform/ui/group_box.h"
#include "platform/ui/list_view.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/push_button.h"
#include "platform/ui/tree_view.h"
#include "testprogram/TKTest.h"
#include "testprogram/tests/program_test_support.h"

namespace {

// The text as drawn: "&x" shows x (underlined), "&&" one "&".
QString shownText(QString text) {
  // Static, so the pattern is compiled only once.
  static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
  // Each "&" takes the next character literally. "Save && E&xit" becomes "Save & Exit".
  return text.replace(mnemonic, QStringLiteral("\\1"));
}

// Gives a line such as: QLabel "Name" needs 60x15, has 50x15.
std::string describe(const QWidget& widget, const QString& text, QSize needed, QSize room) {
  return std::string(widget.metaObject()->className()) + " \"" + text.toStdString() + "\" needs " +
         std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has " +
         std::to_string(room.width()) + "x" + std::to_string(room.height());
}

// The captions inside window that do not fit, one line each.
std::vector<std::string> cutCaptions(QWidget& window) {
  std::vector<std::string> cuts;
  const auto check = [&](const QWidget& widget, const QString& text, QRect room, int flags) {
    if (text.isEmpty()) return;
    const QFontMetrics metrics(widget.font());
    // The room's width is kept, so wrapping breaks where the widget would. The height of 10000
    // lets wrapped text grow downward, so the measured height shows how many lines it really
    // takes. Text that is wider than the room is a word too long to wrap, or single-line text.
    const QRect needed = metrics.boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)), flags, text);
    if (needed.width() > room.width() || needed.height() > room.height())
      cuts.push_back(describe(widget, text, needed.size(), room.size()));
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // Visibility is judged relative to the window, so hidden pages and controls are skipped even
    // before the window is shown.
    if (!widget->isVisibleTo(&window)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // The label's alignment is passed as layout flags, so the text is measured the way the label
      // lays it out.
      int flags = static_cast<int>(label->alignment());
      if (label->wordWrap()) flags |= Qt::TextWordWrap;
      // contentsRect leaves out the label's frame and margins.
      check(*label, label->text(), label->contentsRect(), flags);
    } else if (auto* box = dynamic_cast<ui::GroupBox*>(widget)) {
      // The caption's own rectangle follows the text; it must stay inside the box.
      check(*box->groupBox(), shownText(box->groupBox()->title()), box->captionRect().intersected(box->rect()),
            Qt::TextSingleLine);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // The option is filled as the button would fill it for painting, so the style returns the
      // same contents rectangle it draws into.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      // For check boxes and radio buttons the contents sub-element leaves out the indicator, so
      // only the caption's space is measured.
      const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                          : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                               : QStyle::SE_PushButtonContents;
      const QRect room = button->style()->subElementRect(contents, &option, button);
      // The mnemonic marker is stripped because the "&" is not drawn and takes no width.
      check(*button, shownText(button->text()), room, Qt::TextSingleLine);
    }
  }
  return cuts;
}

QRect inWindow(const QWidget& window, const QWidget& widget, const QRect& rect) {
  // Shifts a rectangle in widget coordinates by the widget's offset inside window, so rectangles
  // from different widgets can be compared.
  return rect.translated(widget.mapTo(&window, QPoint(0, 0)));
}

// Where the ink of a button's text lies, as its style places the text.
QRect buttonTextInk(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  // The area the style centres the caption in.
  const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  const QFontMetrics metrics = button.fontMetrics();
  // itemTextRect gives the rectangle of the centred text line, the same way the style places it
  // when painting.
  const QRect line = button.style()->itemTextRect(metrics, contents, Qt::AlignCenter | Qt::TextShowMnemonic,
                                                  button.isEnabled(), button.text());
  // tightBoundingRect is measured from the baseline, with negative y above it. Adding the line's
  // top plus the ascent moves it onto the drawn baseline, giving the ink in button coordinates.
  return metrics.tightBoundingRect(shownText(button.text())).translated(line.left(), line.top() + metrics.ascent());
}

// The controls inside window that lie on a group box's frame lines, and the
// buttons whose focus rectangle crosses their text, one line each.
std::vector<std::string> crossedLines(QWidget& window) {
  std::vector<std::string> crossed;
  const auto where = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  const auto shown = [&](const QWidget& widget) { return widget.isVisibleTo(&window); };
  // The ui::Control widgets are collected once, and both passes below walk this list.
  std::vector<ui::Control*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>())
    if (auto* control = dynamic_cast<ui::Control*>(widget)) controls.push_back(control);
  for (ui::Control* control : controls) {
    auto* box = dynamic_cast<ui::GroupBox*>(control);
    if (!box || !shown(*box)) continue;
    const QRect frame = box->frameRect();
    const int line = ui::GroupBox::kFrameLine;
    // The four strips, each kFrameLine thick: top, bottom, left and right. For a frame at 10,20 of
    // size 100x50 with a line of 1, the bottom strip is at y 69 and the right strip at x 109.
    const QRect lines[] = {
        {frame.left(), frame.top(), frame.width(), line},
        {frame.left(), frame.bottom() - line + 1, frame.width(), line},
        {frame.left(), frame.top(), line, frame.height()},
        {frame.right() - line + 1, frame.top(), line, frame.height()},
    };
    for (ui::Control* other : controls) {
      // The box itself and its ancestors are skipped, because their rectangles always cover its
      // frame.
      if (other == box || !shown(*other) || other->isAncestorOf(box)) continue;
      const QRect place = inWindow(window, *other, other->rect());
      for (const QRect& edge : lines) {
        if (!place.intersects(inWindow(window, *box, edge))) continue;
        crossed.push_back("the control \"" + other->windowText() + "\" at " +
                          where(place) + " lies on the frame of group box \"" + box->windowText() + "\" at " +
                          where(inWindow(window, *box, frame)));
        // Reports a control only once per box, even when it touches several edges.
        break;
      }
    }
  }
  for (ui::Control* control : controls) {
    auto* button = dynamic_cast<ui::PushButton*>(control);
    // A button with no text has no text that its focus rectangle could cross.
    if (!button || !shown(*button) || button->button()->text().isEmpty()) continue;
    // The text must lie inside the rectangle's dotted outline.
    const QRect focus = button->focusRect();
    const QRect text = buttonTextInk(*button->button());
    // The rectangle is shrunk by its one-pixel outline, so text that merely touches the dotted
    // line counts as crossing it.
    if (!focus.adjusted(1, 1, -1, -1).contains(text))
      crossed.push_back("the focus rectangle " + where(focus) + " of button \"" + button->windowText() +
                        "\" crosses its text at " + where(text));
  }
  return crossed;
}

// Runs inside on the window of the next modal loop that trigger starts,
// then closes that window.
bool whileModal(const std::function<void()>& trigger, const std::function<void(QWidget&)>& inside) {
  bool ran = false;
  // The callback is installed before trigger runs, so it fires as soon as the modal loop that
  // trigger starts is entered.
  ui::ModalLoop::setEnteredCallback([&](ui::ModalLoop& loop) {
    // The callback clears itself first, so modal loops opened by inside are not caught by it
    // again.
    ui::ModalLoop::setEnteredCallback(nullptr);
    ran = true;
    QWidget* window = loop.window();
    if (!window) return loop.end(IDCANCEL);
    // Pending events are processed so that layout and sizes are settled before inside measures
    // anything.
    ui::Application::processPending();
    inside(*window);
    window->close();
    // Ends the loop with cancel if closing the window did not end it already.
    if (loop.isRunning() && !loop.hasEnded()) loop.end(IDCANCEL);
  });
  trigger();
  // Clears the callback in case trigger never entered a modal loop. ran then stays false and the
  // caller's EXPECT fails.
  ui::ModalLoop::setEnteredCallback(nullptr);
  return ran;
}

template <class T>
T* findControl(QWidget& window, const std::function<bool(T&)>& match = nullptr) {
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    auto* control = dynamic_cast<T*>(widget);
    if (control && (!match || match(*control))) return control;
  }
  return nullptr;
}

ui::PushButton* buttonCalled(QWidget& window, const std::string& text) {
  return findControl<ui::PushButton>(window, [&](ui::PushButton& b) { return b.windowText() == text; });
}

class WholeCaptions : public timekeep_test_support::ProgramTest {
 protected:
  // Every cut caption of the window, under the window's name.
  void look(const std::string& name, QWidget& window) {
    ui::Application::processPending();
    // Counted so the test can check that every window it expected was actually looked at.
    ++looked;
    for (const std::string& cut : cutCaptions(window)) cuts.push_back(name + ": " + cut);
    for (const std::string& crossing : crossedLines(window)) cuts.push_back(name + ": " + crossing);
  }

  int looked = 0;
  std::vector<std::string> cuts;
};

TEST_F(WholeCaptions, InEveryDialogAndForm) {
  TTimekeepTestForm& main = *TimekeepTestForm;
  main.show();
  look("TimekeepTest main form (with the scheduler)", main);

  // Each of these six buttons opens one modal dialog of the main form.
  for (const char* button : {"btnAdd", "btnDelete", "btnSetEnable", "btnSetCaption", "btnIniRoot", "btnSetEvents"}) {
    auto* open = main.componentAs<ui::PushButton>(button);
    ASSERT_NE(open, nullptr) << button;
    EXPECT_TRUE(whileModal([&] { open->click(); }, [&](QWidget& dialog) { look(std::string("dialog of ") + button, dialog); }))
        << button;
  }
  EXPECT_TRUE(whileModal([&] { main.componentAs<ui::PushButton>("btnAbout")->click(); },
                         [&](QWidget& about) { look("scheduler About box", about); }));

  // The scheduler's add/edit dialog in the layout of each frequency.
  auto inPlace = com::queryInterface<IInPlaceControl>(main.Timekeep2X());
  ASSERT_TRUE(inPlace);
  HWND hwnd = 0;
  ASSERT_EQ(inPlace->GetWindow(&hwnd), S_OK);
  auto* scheduler = dynamic_cast<ui::Form*>(ui::Window::fromHandle(hwnd));
  ASSERT_NE(scheduler, nullptr);
  int layouts = 0;
  EXPECT_TRUE(whileModal([&] { scheduler->componentAs<ui::PushButton>("btnAdd")->click(); },
                         [&](QWidget& window) {
                           auto* form = dynamic_cast<ui::Form*>(&window);
                           auto* frequency = form ? form->componentAs<ui::ComboBox>("FrequencyComboBox") : nullptr;
                           // An ASSERT inside the lambda returns only from the lambda. layouts
                           // then stays 0, and the EXPECT_EQ below fails.
                           ASSERT_NE(frequency, nullptr);
                           // Indexes 0 to 7 are the eight frequency choices. Each one is looked at
                           // separately, as each may lay the dialog out differently.
                           for (int index = 0; index < 8; ++index) {
                             frequency->comboBox()->setCurrentIndex(index);
                             look("add/edit dialog, frequency " + std::to_string(index), window);
                             ++layouts;
                           }
                         }));
  EXPECT_EQ(layouts, 8);

  // A Keyhive control of its own, with nodes and tags to act on.
  {
    // The scope closes the stream, so the file is complete on disk before the control reads it.
    std::ofstream ini(folder + "/captions.ini");
    ini << "[Plant]\nName=Mill\n[Plant.Line1]\nSpeed=12\n";
  }
  com::ComPtr<IDispatch> keyhive;
  ASSERT_EQ(com::createObject(keyhive::kProgId, keyhive), S_OK);
  keyhive::KeyhiveWrapper wrapper;
  wrapper.attach(keyhive.get());
  QWidget host;
  host.resize(520, 340);
  auto keyhiveInPlace = com::queryInterface<IInPlaceControl>(keyhive.get());
  ASSERT_TRUE(keyhiveInPlace);
  const control::Rect position{0, 0, 520, 340};
  // The host is resized to the same 520x340 rectangle the control is activated with, so the
  // control fills it.
  ASSERT_EQ(keyhiveInPlace->InPlaceActivate(&host, &position), S_OK);
  host.show();
  wrapper.SetIniFile(folder + "/captions.ini");
  // These switches are turned on so that the add, delete and edit actions used below are
  // available.
  wrapper.SetEnableAddNode(true);
  wrapper.SetEnableDeleteNode(true);
  wrapper.SetEnableAddTag(true);
  wrapper.SetEnableDeleteTag(true);
  wrapper.SetAllowEditTag(true);
  ui::Application::processPending();
  auto* tree = findControl<ui::TreeView>(host);
  ASSERT_NE(tree, nullptr);
  // The ini file gives at least one root node to select.
  ASSERT_FALSE(tree->children(ui::TreeView::kRoot).empty());
  const ui::TreeItemId plant = tree->children(ui::TreeView::kRoot).front();
  // Clicks the first root node so that it becomes the browser's current node before the browser
  // and its dialogs are looked at.
  QTest::mouseClick(tree->treeWidget()->viewport(), Qt::LeftButton, {}, tree->itemRect(plant).center());
  ui::Application::processPending();
  look("Keyhive browser", host);

  for (const char* text : {"Add node...", "Add tag..."}) {
    ui::PushButton* button = buttonCalled(host, text);
    ASSERT_NE(button, nullptr) << text;
    EXPECT_TRUE(whileModal([&] { button->click(); }, [&](QWidget& dialog) { look(std::string("browser's ") + text, dialog); }))
        << text;
  }
  auto* list = findControl<ui::ListView>(host);
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->rowCount(), 0);
  EXPECT_TRUE(whileModal(
      [&] {
        QWindow* window = host.windowHandle();
        QWidget* viewport = list->treeWidget()->viewport();
        // The viewport point is mapped through global coordinates into the host's QWindow, because
        // this mouseDClick overload takes window coordinates.
        QTest::mouseDClick(window, Qt::LeftButton, {},
                           window->mapFromGlobal(viewport->mapToGlobal(list->rowRect(0).center())));
      },
      [&](QWidget& dialog) { look("browser's Edit value", dialog); }));

  // The properties verb opens the control's property frame as a modal window.
  EXPECT_TRUE(whileModal([&] { (void)keyhiveInPlace->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr); },
                         [&](QWidget& frame) { look("Keyhive property frame and page", frame); }));
  EXPECT_TRUE(whileModal([&] { wrapper.AboutBox(); }, [&](QWidget& about) { look("Keyhive About box", about); }));
  (void)keyhiveInPlace->InPlaceDeactivate();

  // The main form, its 6 dialogs, the scheduler's About box, 8 layouts, the browser, its 3
  // dialogs, the property frame and the Keyhive About box.
  EXPECT_EQ(looked, 1 + 6 + 1 + 8 + 1 + 3 + 2);
  // All findings are joined one per line, so a single failure lists every cut caption and
  // crossing.
  EXPECT_TRUE(cuts.empty()) << [&] {
    std::string all;
    for (const std::string& cut : cuts) all += cut + "\n";
    return all;
  }();
}

}  // namespace
