// The Keyhive About box: its template in the user's language, shown modally
// by the control's AboutBox, and the web link driven with real mouse input
// through the dialog's window (press, drag out and back, release).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "interfaces/keyhive/keyhive_wrapper.h"
#include "platform/testing/test_support.h"
#include "platform/ui/push_button.h"
#include "platform/ui/test_desktop.h"
#include "tagstore/browser_resources.h"
#include "tagstore/keyhive_about_dlg.h"
#include "tagstore/keyhive_ctrl.h"
#include "tagstore/keyhive_dialog_resources.h"
#include "tagstore/tests/browser_test_support.h"
#include "tagstore/tests/page_test_support.h"

namespace res = keyhive_resources;

namespace {

// Sets (or, with null, removes) an environment variable while it lives.
class ScopedEnv {
 public:
  // The old value is saved before the change so the destructor can restore it. A variable that was
  // unset leaves previous_ empty and is removed again rather than set to an empty string.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_)
      setenv(name_, previous_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // This keeps the caller's pointer, not a copy, so the name must outlive the object; every use
  // here passes a string literal.
  const char* name_;
  std::optional<std::string> previous_;
};

// These are the link text colours expected in the tests below: blue at rest, red while the button
// is held with the pointer on the link.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

}  // namespace

TEST(KeyhiveAboutLanguage, NorwegianBokmalOrElseUsEnglish) {
  struct Row {
    const char* locale;
    WORD language;
  };
  // Only "nb" and "no" locales choose Bokmål. Nynorsk "nn", other languages, "C" and the empty
  // string give US English, and suffixes such as ".UTF-8" or "@euro" do not change the choice.
  const Row rows[] = {
      {"nb_NO.UTF-8", res::kLanguageNorwegianBokmal}, {"nb", res::kLanguageNorwegianBokmal},
      {"no_NO", res::kLanguageNorwegianBokmal},       {"nn_NO.UTF-8", res::kLanguageUsEnglish},
      {"en_US.UTF-8", res::kLanguageUsEnglish},       {"de_DE@euro", res::kLanguageUsEnglish},
      {"C", res::kLanguageUsEnglish},                 {"", res::kLanguageUsEnglish},
  };
  for (const Row& row : rows) EXPECT_EQ(res::LanguageOfLocale(row.locale), row.language) << row.locale;

  // The message category decides: LC_ALL over LC_MESSAGES over LANG.
  ScopedEnv lang("LANG", "nb_NO.UTF-8");
  {
    // With LC_ALL and LC_MESSAGES both unset, LANG decides, which gives Bokmål.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    EXPECT_EQ(res::UserLanguage(), res::kLanguageNorwegianBokmal);
  }
  {
    ScopedEnv all("LC_ALL", nullptr);
    // A set LC_MESSAGES outranks LANG, so English wins here.
    ScopedEnv messages("LC_MESSAGES", "en_GB.UTF-8");
    EXPECT_EQ(res::UserLanguage(), res::kLanguageUsEnglish);
  }
  {
    // LC_ALL outranks LC_MESSAGES, so Bokmål wins despite the English LC_MESSAGES.
    ScopedEnv all("LC_ALL", "nb_NO.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "en_GB.UTF-8");
    EXPECT_EQ(res::UserLanguage(), res::kLanguageNorwegianBokmal);
  }
}

TEST(KeyhiveAboutBox, ShowsTheUsersTemplateModallyUntilClosed) {
  struct Row {
    const char* messages;
    const char* caption;
    const char* versionLine;
  };
  const Row rows[] = {
      {"nb_NO.UTF-8", "Om Keyhive OCX", "Keyhive versjon 1.0"},
      {"en_GB.UTF-8", "About Keyhive", "Keyhive version 1.0"},
      {"de_DE.UTF-8", "About Keyhive", "Keyhive version 1.0"},
  };
  // LC_ALL is removed for the whole test because it would override the LC_MESSAGES value set for
  // each row.
  ScopedEnv all("LC_ALL", nullptr);
  auto control = CKeyhiveCtrl::create();
  keyhive::KeyhiveWrapper wrapper(control.get());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.messages);
    ScopedEnv messages("LC_MESSAGES", row.messages);
    std::string caption, versionLine, link;
    QSize picture;
    bool linkIsOurs = false;
    // The action runs inside AboutBox's modal loop. It copies what it reads into the captures and
    // then clicks OK, which ends the loop so that wrapper.AboutBox() returns and the captures can
    // be checked.
    page_test::InsideNextModal inside([&](ui::Dialog& about) {
      caption = ui::fromQString(about.windowTitle());
      // The third control of the template is read as the version line; controls().front(), used
      // below, is the static that holds the 200x70 picture.
      versionLine = about.controls().at(2)->windowText();
      auto* aboutDlg = dynamic_cast<CAboutDlg*>(&about);
      // The item with IDC_WEB_LINK must be the dialog's own m_link, so the CLinkStatic behaviour
      // tested in KeyhiveLink is what the About box shows.
      linkIsOurs = aboutDlg && about.item(res::IDC_WEB_LINK) == &aboutDlg->m_link;
      link = about.itemText(res::IDC_WEB_LINK);
      picture = dynamic_cast<ui::StaticText*>(about.controls().front())->label()->pixmap().size();
      about.itemAs<ui::PushButton>(IDOK)->click();
    });
    wrapper.AboutBox();
    EXPECT_EQ(wrapper.lastResult(), S_OK);
    EXPECT_TRUE(inside.ran()) << "AboutBox returns once the dialog closed";
    EXPECT_EQ(caption, row.caption);
    EXPECT_EQ(versionLine, row.versionLine);
    EXPECT_TRUE(linkIsOurs);
    EXPECT_EQ(link, res::kWebAddress);
    EXPECT_EQ(picture, QSize(200, 70));
  }
}

class KeyhiveLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The English template is built directly rather than through AboutBox. It is shown without a
    // modal loop and awaited until exposed, so mouse events can go through its window.
    ASSERT_TRUE(about_.create(res::AboutTemplate(res::kLanguageUsEnglish)));
    about_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about_));
    window_ = about_.windowHandle();
    ASSERT_NE(window_, nullptr);
    link_ = &about_.m_link;
    ASSERT_EQ(about_.item(res::IDC_WEB_LINK), link_);
    inside_ = link_->geometry().center();
    // outside_ is 20 pixels left of and above the link's top-left corner, so it lies off the link,
    // while inside_ is the link's centre.
    outside_ = QPoint(link_->geometry().left() - 20, link_->geometry().top() - 20);
  }

  [[nodiscard]] QColor textColour() const { return link_->label()->palette().color(QPalette::WindowText); }

  ui::TestDesktop desktop_;
  // desktop_ records the links it is asked to open. Members are built in declaration order, so the
  // override is in place before about_ is created and stays in place until after about_ is
  // destroyed.
  ui::DesktopOverride useDesktop_{desktop_};
  CAboutDlg about_;
  QWindow* window_ = nullptr;
  CLinkStatic* link_ = nullptr;
  QPoint inside_;
  QPoint outside_;
};

// Trace: a press inside turns the text red; a drag out turns it blue but the link stays pressed; a
// drag back turns it red again; a release outside clears the press, leaves the text blue and opens
// nothing.
TEST_F(KeyhiveLink, RedWhilePressedInsideAndOpensNothingOnAReleaseOutside) {
  EXPECT_EQ(textColour(), kBlue);
  QTest::mousePress(window_, Qt::LeftButton, {}, inside_);
  EXPECT_TRUE(link_->isPressed());
  EXPECT_EQ(textColour(), kRed);
  QTest::mouseMove(window_, outside_);
  EXPECT_FALSE(link_->isInside()) << "the link keeps the mouse while pressed";
  EXPECT_EQ(textColour(), kBlue);
  QTest::mouseMove(window_, inside_);
  EXPECT_EQ(textColour(), kRed);
  QTest::mouseMove(window_, outside_);
  QTest::mouseRelease(window_, Qt::LeftButton, {}, outside_);
  EXPECT_FALSE(link_->isPressed());
  EXPECT_EQ(textColour(), kBlue);
  EXPECT_TRUE(desktop_.openedLinks.empty());
}

TEST_F(KeyhiveLink, ReleaseInsideOpensExactlyTheShownText) {
  // The opener reports that it failed to start. The press state, colour and visible dialog must
  // still come out as after a normal click.
  desktop_.linkOpenerStarts = false;  // a failing opener changes nothing
  QTest::mousePress(window_, Qt::LeftButton, {}, inside_);
  QTest::mouseRelease(window_, Qt::LeftButton, {}, inside_);
  EXPECT_EQ(desktop_.openedLinks, std::vector<std::string>{link_->windowText()});
  EXPECT_EQ(link_->windowText(), res::kWebAddress);
  EXPECT_FALSE(link_->isPressed());
  EXPECT_EQ(textColour(), kBlue);
  EXPECT_TRUE(about_.isVisible());
}

TEST_F(KeyhiveLink, ShowsTheHandWhetherOrNotTheButtonIsDown) {
  // The hand is a bitmap cursor whose hot spot and square size come from the resources. It is
  // checked at rest and again while the button is held.
  const auto expectHand = [this] {
    const QCursor cursor = link_->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(res::kHandCursorHotX, res::kHandCursorHotY));
    EXPECT_EQ(cursor.pixmap().size(), QSize(res::kHandCursorSize, res::kHandCursorSize));
  };
  expectHand();
  QTest::mousePress(window_, Qt::LeftButton, {}, inside_);
  expectHand();
  // Releasing outside the link ends the press without opening anything.
  QTest::mouseRelease(window_, Qt::LeftButton, {}, outside_);
}

// The About box and the browser's dialogs have no owner of their own: with
// no active window (no window manager activates one) they go over the
// window that holds the control, centred on it and inside the screen's free
// area, wherever that window stands.
TEST(KeyhiveAboutBox, OpensCentredOnTheWindowHoldingTheControl) {
  const std::string folder = testing_support::freshDir("about-placement");
  browser_test::writeFile(folder + "/tags.ini", "[A]\nt=1\n");
  browser_test::HostedControl c;
  c.activate();
  c.wrapper().SetIniFile(folder + "/tags.ini");
  // Clicking gives the tree a selected node, A, before the New node and New tag buttons are
  // clicked below.
  c.clickItem("A");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* what;
    std::function<void()> open;
  } opens[] = {
      {"About box", [&] { c.wrapper().AboutBox(); }},
      {"New node", [&] { c.clickButton(browser_resources::IDC_ADDNODE); }},
      {"New tag", [&] { c.clickButton(browser_resources::IDC_ADDTAG); }},
  };
  // The host is placed at two spots: near the top-left of the free area, and 200 by 120 pixels
  // inside its bottom-right corner, where a dialog centred on the host may not fit.
  for (const QPoint at : {QPoint(30, 20), QPoint(area.right() - 200, area.bottom() - 120)}) {
    c.host().move(at);
    // With no active window, the dialogs must place themselves over the window that holds the
    // control.
    QApplication::setActiveWindow(nullptr);
    for (const auto& open : opens) {
      SCOPED_TRACE(std::string(open.what) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
      QRect frame;
      // The action records the modal window's frame and presses Escape to end its loop, so
      // open.open() returns.
      browser_test::OnNextModal grab([&](QWidget* window) {
        frame = window->frameGeometry();
        QTest::keyClick(window, Qt::Key_Escape);
      });
      open.open();
      ASSERT_TRUE(grab.ran());
      EXPECT_TRUE(area.contains(frame)) << "on the screen";
      QRect centred(QPoint(0, 0), frame.size());
      centred.moveCenter(c.host().frameGeometry().center());
      // If the centred frame fits in the free area, the dialog must stand exactly there; otherwise
      // it is pushed back until its bottom-right corner meets the area's bottom-right corner.
      if (area.contains(centred))
        EXPECT_EQ(frame.topLeft(), centred.topLeft()) << "centred on the host";
      else
        EXPECT_EQ(frame.bottomRight(), area.bottomRight()) << "moved just inside";
    }
  }
}
