#include "scheduler/FrameAbout.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <initializer_list>

#include "platform/rtl/messages.h"
#include "platform/ui/desktop.h"
#include "platform/ui/messages.h"
#include "scheduler/AboutResources.h"
#include "scheduler/FileUtil.h"
#include "scheduler/LibraryResources.h"
#include "scheduler/ModuleFile.h"
#include "scheduler/VersionInfo.h"

namespace res = timekeep_resources;

namespace {

constexpr const char* kClassName = "TFrameAbout";
constexpr uint16_t kNorwegian = 1044;
constexpr uint16_t kPortugueseFallback = 2068;
constexpr int kPrereleaseFlag = 3;
constexpr int kFileDescription = 1;
constexpr int kLegalCopyright = 4;
constexpr int kDate = 0;
constexpr int kProject = 1;
constexpr int kWebAddress = 2;

// An address inside this module, for the module's file name.
const char kInThisModule = 0;

// Formats a table text: each "%d" takes the next number (0 when none is
// left), "%%" gives "%", everything else is copied.
std::string formatNumbers(std::string_view format, std::initializer_list<uint16_t> numbers) {
  std::string text;
  auto next = numbers.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == '%')) {
      if (format[++i] == '%')
        text += '%';
      else
        text += std::to_string(next != numbers.end() ? *next++ : 0);
      continue;
    }
    text += format[i];
  }
  return text;
}

// A left click on a label (press and release inside it) reported to the
// frame as NM_CLICK, so that the form runs the label's OnClick handler.
class LabelClicks final : public QObject {
 public:
  LabelClicks(ui::StaticText* label, HWND frame) : QObject(label), label_(label), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != label_) return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      pressed_ = true;
      return true;
    }
    const bool click = pressed_ && label_->rect().contains(mouse->position().toPoint());
    pressed_ = false;
    if (click)
      ui::SendMessage(frame_, WM_NOTIFY, static_cast<WPARAM>(label_->id()), 0,
                      std::make_unique<ui::NotifyHeader>(label_->hwnd(), label_->id(), NM_CLICK));
    return true;
  }

 private:
  ui::StaticText* label_;
  HWND frame_;
  bool pressed_ = false;
};

}  // namespace

TFrameAbout::TFrameAbout(QWidget* Owner) : ui::Form(nullptr) {
  setHandler("LabelWebLinkClick", [this](const ui::FormEvent& event) { LabelWebLinkClick(event.control); });
  (void)create(res::FrameAboutForm(), Owner);
  // A frame has no Enter or Escape handling of its own: its form has.
  setDialogKeysEnabled(false);
  ImageLogo = componentAs<ui::StaticText>("ImageLogo");
  LabelName = componentAs<ui::StaticText>("LabelName");
  LabelVersion = componentAs<ui::StaticText>("LabelVersion");
  LabelProductVersion = componentAs<ui::StaticText>("LabelProductVersion");
  LabelCopyright = componentAs<ui::StaticText>("LabelCopyright");
  LabelProject = componentAs<ui::StaticText>("LabelProject");
  LabelWebLink = componentAs<ui::StaticText>("LabelWebLink");
  DressComponents();
  SetProgramName(ModuleFileNameOf(&kInThisModule));
}

TFrameAbout::~TFrameAbout() = default;

void TFrameAbout::DressComponents() {
  // The picture, the label sized to it.
  const QPixmap logo(res::AboutLogoXpm());
  ImageLogo->label()->setPixmap(logo);
  ImageLogo->resize(logo.size());

  // The design's own fonts for these labels (the frame's font for the rest).
  QFont sansSerif(QStringLiteral("MS Sans Serif"));
  sansSerif.setPixelSize(11);
  for (ui::StaticText* label : {LabelName, LabelVersion, LabelCopyright, LabelWebLink}) {
    label->setFont(sansSerif);
    label->setWindowText(label->windowText());  // sized to the text in its font
  }

  // The link: blue, the hand over it, its hint, and clicks of its own.
  QPalette palette = LabelWebLink->label()->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  LabelWebLink->label()->setPalette(palette);
  LabelWebLink->setCursor(Qt::PointingHandCursor);
  LabelWebLink->setToolTip(ui::toQString(res::kAboutWebLinkHint));
  LabelWebLink->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  LabelWebLink->installEventFilter(new LabelClicks(LabelWebLink, hwnd()));
}

void TFrameAbout::SetProgramName(const std::string& Name) {
  FProgramName = Name;
  try {
    FillLabels();
  } catch (...) {
    // Never shown: the labels tell what is known.
    LabelName->setWindowText(FProgramName);
    ClearVersionLabels();
  }
}

void TFrameAbout::ClearVersionLabels() {
  for (ui::StaticText* label : {LabelVersion, LabelProductVersion, LabelCopyright, LabelProject})
    label->setWindowText("");
}

void TFrameAbout::FillLabels() {
  std::string path;
  if (!FileUtil::FindFile(FProgramName, path))
    throw std::runtime_error(
        rtl::formatMessage("%s.SetProgramName - %s not found", {kClassName, FProgramName}));
  // Released on every path out of here.
  const auto info = std::make_unique<TVersionInfo>(path);
  if (!info->HasVersionInfo())
    throw std::runtime_error(
        rtl::formatMessage("%s.SetProgramName - %s has no versioninfo", {kClassName, FProgramName}));

  // Throws its overflow error when the table is empty.
  const uint16_t first = info->GetLocaleID(0);
  const uint16_t language = info->HasLocale(kNorwegian)            ? kNorwegian
                            : info->HasLocale(kPortugueseFallback) ? kPortugueseFallback
                                                                   : first;

  LabelName->setWindowText(info->GetStandardString(kFileDescription, language));

  const std::string version =
      formatNumbers(res::LoadText(res::IDS_ABOUT_VERSION),
                    {info->GetFileVersionPart(0), info->GetFileVersionPart(1),
                     info->GetFileVersionPart(2), info->GetFileVersionPart(3)});
  const std::string date = info->GetCustomString(kDate, language);
  LabelVersion->setWindowText(rtl::formatMessage(
      info->HasFileFlag(kPrereleaseFlag) ? "%s Beta, %s" : "%s, %s", {version, date}));

  LabelProductVersion->setWindowText(
      formatNumbers(res::LoadText(res::IDS_ABOUT_PRODUCT_VERSION),
                    {info->GetProductVersionPart(0), info->GetProductVersionPart(1),
                     info->GetProductVersionPart(2)}));

  LabelCopyright->setWindowText(info->GetStandardString(kLegalCopyright, language));

  const std::string project = info->GetCustomString(kProject, language);
  LabelProject->setWindowText(
      project.empty() ? std::string() : rtl::formatMessage(res::LoadText(res::IDS_ABOUT_PROJECT), {project}));

  const std::string webAddress = info->GetCustomString(kWebAddress, language);
  if (!webAddress.empty()) LabelWebLink->setWindowText(webAddress);
}

void TFrameAbout::LabelWebLinkClick(ui::Control* Sender) {
  if (!Sender) return;
  (void)ui::OpenLink(Sender->windowText());
}
