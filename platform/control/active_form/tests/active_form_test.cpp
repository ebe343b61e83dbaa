// The form of an active form: its notifications as real input makes them,
// the key-press notification changing or swallowing keys, and the checks
// of its standard properties.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/control/active_form/active_form.h"
#include "platform/control/active_form/ole_color.h"
#include "platform/ui/edit.h"
#include "platform/ui/push_button.h"

namespace {

using control::ActiveForm;
using control::FormNotification;

// Each test gets a shown, active host holding one form with an edit and a button.
class ActiveFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    host_->resize(300, 200);
    form_ = new ActiveForm(host_.get());
    ui::FormDescription d;
    d.name = "TestForm";
    d.clientWidth = 300;
    d.clientHeight = 200;
    ui::ComponentDescription edit;
    edit.name = "edName";
    edit.kind = ui::ComponentKind::Edit;
    edit.left = 10;
    edit.top = 10;
    edit.width = 120;
    edit.height = 22;
    ui::ComponentDescription button;
    button.name = "btnGo";
    button.kind = ui::ComponentKind::Button;
    button.text = "Go";
    button.left = 10;
    button.top = 40;
    button.width = 70;
    button.height = 22;
    d.components = {edit, button};
    // The form is a child of the host, which owns it; destroying host_ destroys the form.
    ASSERT_TRUE(form_->create(d, host_.get()));
    form_->show();
    host_->show();
    host_->activateWindow();
    // Focus and key tests need the window truly active, or setFocus would not move focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    // Every listed notification appends itself to heard_ in arrival order, for count() and the
    // order checks.
    for (FormNotification n : {FormNotification::Activate, FormNotification::Deactivate, FormNotification::Click,
                               FormNotification::DblClick, FormNotification::Paint})
      form_->setNotification(n, [this, n] { heard_.push_back(n); });
  }

  // The host goes first: closing it still reports to `heard_`.
  void TearDown() override { host_.reset(); }

  QLineEdit* edit() const { return form_->componentAs<ui::Edit>("edName")->lineEdit(); }
  int count(FormNotification n) const { return static_cast<int>(std::count(heard_.begin(), heard_.end(), n)); }

  std::unique_ptr<QWidget> host_;
  ActiveForm* form_ = nullptr;
  std::vector<FormNotification> heard_;
};

// With KeyPreview the form hears keys typed into its controls first; the
// handler's answer changes the key the control gets, or swallows it.
TEST_F(ActiveFormTest, KeyPreviewChangesOrSwallowsTheControlsKeys) {
  std::vector<int> reported;
  form_->setKeyPressNotification([&](BYTE& key) {
    reported.push_back(key);
    // Changing the key reference alters what the edit receives: 'a' arrives as 'b'.
    if (key == 'a') key = 'b';
    // A key set to 0 is swallowed: the edit gets nothing.
    if (key == 'x') key = 0;
  });
  edit()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit());

  QTest::keyClicks(edit(), "axc");
  EXPECT_EQ(edit()->text(), "axc") << "without KeyPreview the form hears nothing";
  EXPECT_TRUE(reported.empty());

  edit()->clear();
  form_->setKeyPreview(true);
  QTest::keyClicks(edit(), "axc");
  // "axc" becomes 'b', nothing, 'c', giving "bc", while the handler still saw all three original
  // keys.
  EXPECT_EQ(edit()->text(), "bc");
  EXPECT_EQ(reported, (std::vector<int>{'a', 'x', 'c'}));

  form_->setKeyPreview(false);
  QTest::keyClicks(edit(), "a");
  // With preview off again, 'a' reaches the edit unchanged and is appended to the earlier "bc".
  EXPECT_EQ(edit()->text(), "bca");
}

// A key typed to the form itself is the form's, KeyPreview or not.
TEST_F(ActiveFormTest, KeysTypedToTheFormItself) {
  std::vector<int> reported;
  form_->setKeyPressNotification([&](BYTE& key) { reported.push_back(key); });
  form_->setFocusPolicy(Qt::StrongFocus);
  form_->setFocus();
  ASSERT_TRUE(form_->hasFocus());
  QTest::keyClick(form_, Qt::Key_Q);
  QTest::keyClick(form_, Qt::Key_Return);
  QTest::keyClick(form_, Qt::Key_Shift);  // types no character
  // Return is reported as character 13; Shift types nothing and is not reported.
  EXPECT_EQ(reported, (std::vector<int>{'q', 13}));
}

TEST_F(ActiveFormTest, ClickAndDoubleClickOnTheFormsOwnSurface) {
  // The point (200, 150) lies outside both the edit (10..130, 10..32) and the button (10..80,
  // 40..62), so it hits the form's own surface.
  QTest::mouseClick(form_, Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(count(FormNotification::Click), 1);
  QTest::mouseClick(form_, Qt::RightButton, {}, QPoint(200, 150));
  EXPECT_EQ(count(FormNotification::Click), 1) << "a right click is no click";
  QTest::mouseDClick(form_, Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(count(FormNotification::DblClick), 1);
  auto* button = form_->componentAs<ui::PushButton>("btnGo");
  const int clicks = count(FormNotification::Click);
  QTest::mouseClick(button->widget(), Qt::LeftButton);
  EXPECT_EQ(count(FormNotification::Click), clicks) << "a click on a control is the control's";
}

TEST_F(ActiveFormTest, ActivateAndDeactivateFollowTheFocus) {
  QLineEdit outside(host_.get());
  outside.move(200, 10);
  outside.show();
  outside.setFocus();
  // Cleared so only the transitions from here on are checked.
  heard_.clear();
  edit()->setFocus();
  EXPECT_TRUE(form_->isActiveForm());
  // Moving focus between the form's own controls must add no Deactivate/Activate pair; the
  // expected list holds exactly one of each.
  form_->componentAs<ui::PushButton>("btnGo")->widget()->setFocus();  // still inside
  outside.setFocus();
  EXPECT_FALSE(form_->isActiveForm());
  std::vector<FormNotification> focus;
  // Other notifications such as Paint may interleave, so only the focus ones are compared.
  for (FormNotification n : heard_)
    if (n == FormNotification::Activate || n == FormNotification::Deactivate) focus.push_back(n);
  EXPECT_EQ(focus, (std::vector<FormNotification>{FormNotification::Activate, FormNotification::Deactivate}));
}

TEST_F(ActiveFormTest, PaintIsReportedAfterPainting) {
  heard_.clear();
  // repaint paints synchronously, so the notification has arrived by the next line.
  form_->repaint();
  EXPECT_GE(count(FormNotification::Paint), 1);
}

TEST_F(ActiveFormTest, NotificationsBoundByNameAndUnbound) {
  int created = 0;
  form_->bindHandler("FormCreate", [&](const ui::FormEvent&) { ++created; });
  form_->bindNotification(FormNotification::Create, "FormCreate");
  // A name with no bound handler is accepted and does nothing when notified.
  form_->bindNotification(FormNotification::Destroy, "NoSuchHandler");
  form_->notify(FormNotification::Create);
  form_->notify(FormNotification::Destroy);
  EXPECT_EQ(created, 1);
  // After clearing, neither by-name handlers nor the callbacks from SetUp fire.
  form_->clearNotifications();
  form_->notify(FormNotification::Create);
  form_->notify(FormNotification::Click);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(count(FormNotification::Click), 0);
}

TEST_F(ActiveFormTest, SettersRefuseValuesOutsideTheirRange) {
  // Valid values are set first, so the later checks prove that refused setters left them
  // unchanged.
  form_->setAxBorderStyle(control::afbRaised);
  form_->setPrintScale(control::poPrintToFit);
  form_->setPixelsPerInch(120);
  form_->setColor(control::rgbColor(1, 2, 3));
  EXPECT_THROW(form_->setAxBorderStyle(4), control::InvalidPropertyValue);
  EXPECT_THROW(form_->setAxBorderStyle(-1), control::InvalidPropertyValue);
  EXPECT_THROW(form_->setPrintScale(3), control::InvalidPropertyValue);
  EXPECT_THROW(form_->setPixelsPerInch(35), control::InvalidPropertyValue);
  // A high byte of 0x01 is neither an RGB value (0x00) nor the system flag (0x80).
  EXPECT_THROW(form_->setColor(0x01000000), control::InvalidPropertyValue);
  EXPECT_THROW(form_->setColor(control::systemColor(31)), control::InvalidPropertyValue);
  com::FontAttributes noName;
  noName.name.clear();
  EXPECT_THROW(form_->setFontAttributes(noName), control::InvalidPropertyValue);
  EXPECT_EQ(form_->axBorderStyle(), control::afbRaised);
  EXPECT_EQ(form_->printScale(), control::poPrintToFit);
  EXPECT_EQ(form_->pixelsPerInch(), 120);
  EXPECT_EQ(form_->color(), control::rgbColor(1, 2, 3));
  EXPECT_EQ(form_->palette().color(QPalette::Window), QColor(1, 2, 3));
  // 0 is accepted although 35 was refused above.
  form_->setPixelsPerInch(0);
  EXPECT_EQ(form_->pixelsPerInch(), 0);
}

TEST_F(ActiveFormTest, FontAttributesReachTheShownFont) {
  com::FontAttributes font;
  font.name = "Tahoma";
  font.size = 12;  // 16 pixels at 96 pixels per inch
  font.weight = com::kFontWeightBold;
  font.italic = true;
  form_->setFontAttributes(font);
  // 12 points at 96 pixels per inch is 12 × 96 / 72 = 16 pixels.
  EXPECT_EQ(form_->font().pixelSize(), 16);
  EXPECT_TRUE(form_->font().bold());
  EXPECT_TRUE(form_->font().italic());
  EXPECT_EQ(form_->fontAttributes(), font);
}

TEST_F(ActiveFormTest, VisibleEnabledCaptionAndCursorAreTheWidgets) {
  form_->setVisibleProperty(false);
  EXPECT_FALSE(form_->visibleProperty());
  EXPECT_FALSE(form_->isVisible());
  form_->setVisibleProperty(true);
  form_->setEnabledProperty(false);
  EXPECT_FALSE(form_->enabledProperty());
  EXPECT_FALSE(edit()->isEnabled());
  form_->setCaption("Planner");
  EXPECT_EQ(form_->windowTitle(), "Planner");
  form_->setCursorNumber(control::crHandPoint);
  EXPECT_EQ(form_->cursor().shape(), Qt::PointingHandCursor);
  form_->setCursorNumber(17);  // no cursor of that number: the default
  EXPECT_EQ(form_->cursorNumber(), 17);
  // With WA_SetCursor clear the form shows the cursor it inherits rather than one of its own.
  EXPECT_FALSE(form_->testAttribute(Qt::WA_SetCursor));
}

TEST(OleColor, RgbAndSystemColours) {
  EXPECT_TRUE(control::isValidOleColor(0x00FFFFFF));
  EXPECT_TRUE(control::isValidOleColor(control::systemColor(30)));
  EXPECT_FALSE(control::isValidOleColor(control::systemColor(31)));
  // A high byte of 0x40 is neither 0x00 nor the system flag, so the value is invalid.
  EXPECT_FALSE(control::isValidOleColor(0x40000000));
  // rgbColor puts red in the low byte, matching the 0x00BBGGRR layout that toQColor unpacks.
  EXPECT_EQ(control::toQColor(control::rgbColor(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56));
  // System colour 15, button face, draws with the palette's Button role.
  EXPECT_EQ(control::toQColor(control::systemColor(control::COLOR_BTNFACE)),
            QApplication::palette().color(QPalette::Button));
  EXPECT_FALSE(control::toQColor(0x40000000).isValid());
}

}  // namespace
