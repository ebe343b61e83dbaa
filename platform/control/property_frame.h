// The property frame: a modal dialog with one tab per property page, and
// OK, Cancel and Apply buttons, in which the user edits the properties of
// one or more objects.
//
// The frame gives each page a site and the objects, activates the page of
// the tab shown (the first at the start, others when their tab is chosen)
// and shows it. Apply is enabled while a page reports changes; it asks every
// changed page to apply and stays open. OK does the same and closes when
// every page applied; a page that refused its values keeps the frame open
// with that page's tab shown (the page has told the user why). Cancel, the
// Escape key and the close box close without applying. On closing the
// frame deactivates every page, takes back the objects and the site, and
// releases the pages. The frame runs in the platform's modal loop, so
// posted messages and timers go on meanwhile.
// Single-threaded: UI thread only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/control/property_page.h"

class QWidget;

namespace control {

// The command id of the Apply button.
inline constexpr int kApplyButtonId = 0x3021;

// Shows the frame for objects with the given pages, modally, owned by the
// window of owner (may be null), titled caption followed by " Properties";
// returns when it closes. S_OK when it was shown (whether OK or Cancel
// closed it); E_INVALIDARG without objects or pages.
[[nodiscard]] HRESULT showPropertyFrame(QWidget* owner, std::string_view caption,
                                        const std::vector<IUnknown*>& objects,
                                        const std::vector<com::ComPtr<IPropertyPage>>& pages);

// The same with pages created by class identifier through the object model
// (the registered library of each). A page that cannot be created is left
// out; when none can, nothing is shown and the first creation's failure is
// returned.
[[nodiscard]] HRESULT showPropertyFrame(QWidget* owner, std::string_view caption,
                                        const std::vector<IUnknown*>& objects, const std::vector<CLSID>& pageIds);

}  // namespace control
