// The resources of the scheduler's About box: the form descriptions of the
// frame TFrameAbout and of the form TTimekeepXAbout, the product logo, the
// link's design caption and hint. The box's Norwegian texts are in the
// library's string table (IDS_ABOUT_VERSION, IDS_ABOUT_PRODUCT_VERSION and
// IDS_ABOUT_PROJECT in LibraryResources.h).
#pragma once
#include "platform/com/types.h"
#include "platform/ui/form.h"

namespace timekeep_resources {

// The web address the link shows (and opens) when the version resource has
// no "WebAddress" value.
inline constexpr const char* kAboutWebAddress = "https://timekeep.example.org";
// The link's hint.
inline constexpr const char* kAboutWebLinkHint = "gå til internettsiden";

// Size of the frame as designed, and of the logo picture.
inline constexpr int kFrameAboutWidth = 260;
inline constexpr int kFrameAboutHeight = 192;
inline constexpr int kAboutLogoWidth = 200;
inline constexpr int kAboutLogoHeight = 70;

// The frame: ImageLogo (a label that shows the picture), the labels
// LabelName, LabelVersion, LabelProductVersion, LabelCopyright, LabelProject
// (each with its own name as caption) and LabelWebLink (the web address, its
// OnClick bound to "LabelWebLinkClick").
[[nodiscard]] ui::FormDescription FrameAboutForm();

// The About form: OkBtn (OK, default and cancel, modal result OK) on a
// 359 by 203 client area; the frame is placed by the form's code.
[[nodiscard]] ui::FormDescription TimekeepXAboutForm();

// Where the form places its frame (FrameAbout1): left, top and width; the
// height is the frame's design height.
inline constexpr int kFrameAbout1Left = 8;
inline constexpr int kFrameAbout1Top = 8;
inline constexpr int kFrameAbout1Width = 257;

// The product logo, 200 by 70, as XPM data.
[[nodiscard]] const char* const* AboutLogoXpm();

}  // namespace timekeep_resources
