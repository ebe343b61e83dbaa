// TFrameAbout: the frame of the scheduler's About box. Its labels show the
// version resource of a file (by default the scheduler library's own file):
// the file description, the file version with its date (and "Beta" for a
// pre-release), the product version, the legal notice, the project, and a
// web link that opens in the desktop's opener when clicked. The strings are
// read in Norwegian (1044) when the file has it, else in 2068, else in the
// language of the file's first translation.
//
// Filling never fails outward: a file that cannot be found, has no version
// resource or no translation leaves the file name in LabelName and empties
// the version, product version, copyright and project labels; the link and
// the picture keep what they had. Single-threaded: UI thread only.
#pragma once
#include <string>

#include "platform/ui/form.h"
#include "platform/ui/static_text.h"

class TFrameAbout final : public ui::Form {
 public:
  // Builds the frame as a child of Owner (a top-level window without one),
  // then sets ProgramName to the full file name of the module this code is
  // in (the scheduler library, or the program it is linked into).
  explicit TFrameAbout(QWidget* Owner);
  ~TFrameAbout() override;

  [[nodiscard]] const std::string& ProgramName() const { return FProgramName; }
  // Stores the name and fills the labels from the version resource of the
  // file that FindFile finds for it.
  void SetProgramName(const std::string& Name);

  // Hands the clicked label's caption to the desktop's link opener; the
  // opener's answer is not looked at.
  void LabelWebLinkClick(ui::Control* Sender);

  // The components.
  ui::StaticText* ImageLogo = nullptr;
  ui::StaticText* LabelName = nullptr;
  ui::StaticText* LabelVersion = nullptr;
  ui::StaticText* LabelProductVersion = nullptr;
  ui::StaticText* LabelCopyright = nullptr;
  ui::StaticText* LabelProject = nullptr;
  ui::StaticText* LabelWebLink = nullptr;

 private:
  // Steps of SetProgramName that may fail; throws on the first failure.
  void FillLabels();
  void ClearVersionLabels();
  void DressComponents();

  std::string FProgramName;
};
