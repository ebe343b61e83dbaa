/*
 * Builds and runs the modal property frame: showPropertyFrame checks its arguments, wraps the
 * pages in a PropertyFrameDialog and runs it from a template that holds only the OK, Cancel and
 * Apply buttons. onInitDialog gives each page a FrameSite and the objects, then sizes every tab to
 * the largest page. showPage activates a page the first time its tab is shown. Pages report
 * changes through their FrameSite, which calls back into the frame so Apply can be enabled, and
 * applyAll asks each active dirty page to apply. closePages undoes this set-up and detaches each
 * site, so a page that still holds its site can no longer reach the frame.
 */
#include "platform/control/property_frame.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QTabWidget>

#include "platform/com/object.h"
#include "platform/com/object_creation.h"
#include "platform/ui/dialog.h"

namespace control {
namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

class PropertyFrameDialog;

// A page's site: passes the page's status on to the frame while it is open.
class FrameSite final : public com::ComObject<FrameSite, IPropertyPageSite> {
 public:
  static constexpr bool kCountsForServer = false;

  explicit FrameSite(PropertyFrameDialog* frame) : frame_(frame) {}
  // Called by closePages; OnStatusChange then does nothing, so a late status report from a page
  // that kept the site goes nowhere.
  void detach() { frame_ = nullptr; }
  HRESULT OnStatusChange(DWORD flags) override;

 private:
  PropertyFrameDialog* frame_;
};

// One tab's state. Only an active entry (one whose page was activated) is deactivated, applied or
// counted as dirty.
struct FramePage {
  com::ComPtr<IPropertyPage> page;
  com::ComPtr<FrameSite> site;
  QWidget* container = nullptr;
  PropertyPageInfo info;
  bool active = false;
};

class PropertyFrameDialog final : public ui::Dialog {
 public:
  PropertyFrameDialog(const std::vector<IUnknown*>& objects, const std::vector<com::ComPtr<IPropertyPage>>& pages)
      : objects_(objects) {
    // Null pages are dropped here, so every entry starts with a page. Entries lose their page only
    // in closePages.
    for (const auto& page : pages)
      if (page) pages_.push_back({page, nullptr, nullptr, {}, false});
  }
  // showPropertyFrame has usually closed the pages already; this second run finds every page reset
  // and skips each entry.
  ~PropertyFrameDialog() override { closePages(); }

  // A page reported its status: Apply follows whether any page has changes.
  void pageStatusChanged() { updateApply(); }

  // Deactivates every page and takes back objects and site; the pages are
  // released with the frame.
  void closePages() {
    for (FramePage& entry : pages_) {
      if (!entry.page) continue;
      // Deactivate comes before SetObjects(0) because a page answers SetObjects with E_UNEXPECTED
      // while it is active.
      if (entry.active) (void)entry.page->Deactivate();
      entry.active = false;
      (void)entry.page->SetObjects(0, nullptr);
      (void)entry.page->SetPageSite(nullptr);
      if (entry.site) entry.site->detach();
      entry.site.reset();
      entry.page.reset();
    }
  }

 protected:
  bool onInitDialog() override {
    tabs_ = new QTabWidget(this);
    LONG width = 0;
    LONG height = 0;
    for (FramePage& entry : pages_) {
      // Site, then objects, then page info: the order property_page.h gives for a frame.
      entry.site = FrameSite::create(this);
      (void)entry.page->SetPageSite(entry.site.get());
      (void)entry.page->SetObjects(static_cast<ULONG>(objects_.size()), objects_.data());
      // A page whose info fails gets an empty title and a zero size, so it adds nothing to the
      // common size.
      if (FAILED(entry.page->GetPageInfo(&entry.info))) entry.info = {};
      // Every tab gets the largest width and height of all the pages. For example, pages of
      // 300x200 and 250x260 give each tab a minimum size of 300x260.
      width = std::max(width, entry.info.width);
      height = std::max(height, entry.info.height);
    }
    for (FramePage& entry : pages_) {
      entry.container = new QWidget;
      entry.container->setMinimumSize(width, height);
      tabs_->addTab(entry.container, ui::toQString(entry.info.title));
    }
    layOut();
    // Tabs chosen later are activated through currentChanged. The first tab is activated directly
    // because it is already current before this connection exists.
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { showPage(index); });
    showPage(0);
    return false;
  }

  // Closes only when every dirty page applied; otherwise applyAll has shown the refusing page's
  // tab.
  void onOK() override {
    if (applyAll()) endDialog(IDOK);
  }

  // Apply applies but keeps the frame open; every other command goes to the base dialog.
  bool onCommand(int id, UINT code, HWND control) override {
    if (id == kApplyButtonId && code == BN_CLICKED) {
      (void)applyAll();
      return true;
    }
    return ui::Dialog::onCommand(id, code, control);
  }

 private:
  // Worked example: tabs of 400x300 and buttonsWidth 3*75+2*6 = 237 give frameWidth 414, buttons
  // starting at x 170 with their top at 314, and a 414x344 frame.
  void layOut() {
    const QSize tabsSize = tabs_->minimumSizeHint();
    tabs_->setGeometry(kMargin, kMargin, tabsSize.width(), tabsSize.height());
    const int buttonsWidth = 3 * kButtonWidth + 2 * kButtonGap;
    const int frameWidth = std::max(tabsSize.width(), buttonsWidth) + 2 * kMargin;
    const int buttonTop = kMargin + tabsSize.height() + kMargin;
    int x = frameWidth - kMargin - buttonsWidth;
    for (int id : {IDOK, IDCANCEL, kApplyButtonId}) {
      // A missing button still advances x, so the other buttons keep their places.
      if (ui::Control* button = item(id)) button->setGeometry(x, buttonTop, kButtonWidth, kButtonHeight);
      x += kButtonWidth + kButtonGap;
    }
    setFixedSize(frameWidth, buttonTop + kButtonHeight + kMargin);
  }

  // Activates the page of a tab the first time it is shown.
  void showPage(int index) {
    // currentChanged passes -1 when no tab is current; any index outside the pages is ignored.
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    FramePage& entry = pages_[static_cast<size_t>(index)];
    // A page is activated only once; returning to its tab neither reloads nor reactivates it.
    if (entry.active || !entry.page) return;
    const Rect rect{0, 0, entry.info.width, entry.info.height};
    // A page that fails to activate stays inactive, so it is tried again when its tab is next
    // shown and is never applied meanwhile.
    if (FAILED(entry.page->Activate(entry.container, &rect, TRUE))) return;
    entry.active = true;
    (void)entry.page->Show(SW_SHOW);
    // The focus goes into the page (the window classes have no Qt meta
    // object of their own, hence dynamic_cast rather than findChild).
    for (QWidget* child : entry.container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (auto* pageDialog = dynamic_cast<ui::Dialog*>(child)) {
        pageDialog->gotoControl(pageDialog->firstTabStop());
        break;
      }
    }
    updateApply();
  }

  // Applies every page with changes; false (that page's tab shown) when one
  // refused.
  bool applyAll() {
    // Pages apply in tab order. The first refusal stops the loop: earlier pages stay applied and
    // later ones stay dirty.
    for (size_t i = 0; i < pages_.size(); ++i) {
      FramePage& entry = pages_[i];
      if (!entry.active || entry.page->IsPageDirty() != S_OK) continue;
      if (FAILED(entry.page->Apply())) {
        tabs_->setCurrentIndex(static_cast<int>(i));
        updateApply();
        return false;
      }
    }
    updateApply();
    return true;
  }

  // Recomputed from every active page's IsPageDirty on each call; the flags passed to
  // OnStatusChange are not used.
  void updateApply() {
    bool dirty = false;
    for (const FramePage& entry : pages_)
      if (entry.active && entry.page && entry.page->IsPageDirty() == S_OK) dirty = true;
    if (ui::Control* apply = item(kApplyButtonId)) apply->setEnabled(dirty);
  }

  std::vector<IUnknown*> objects_;
  std::vector<FramePage> pages_;
  QTabWidget* tabs_ = nullptr;
};

HRESULT FrameSite::OnStatusChange(DWORD) {
  if (frame_) frame_->pageStatusChanged();
  return S_OK;
}

ui::DialogItemTemplate button(int id, const char* text, ui::WindowStyle extra) {
  ui::DialogItemTemplate b;
  b.controlClass = ui::ControlClass::Button;
  b.id = id;
  b.text = text;
  b.rect = {0, 0, 50, 14};
  b.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | extra;
  return b;
}

ui::DialogTemplate frameTemplate(std::string_view caption) {
  ui::DialogTemplate t;
  // An empty caption gives just "Properties"; "Font" gives "Font Properties".
  t.caption = caption.empty() ? std::string("Properties") : std::string(caption) + " Properties";
  // layOut later sets the frame's real size and the buttons' geometry from the tabs.
  t.cx = 200;
  t.cy = 100;
  t.items = {button(IDOK, "OK", ui::BS_DEFPUSHBUTTON | ui::WS_GROUP), button(IDCANCEL, "Cancel", ui::BS_PUSHBUTTON),
             button(kApplyButtonId, "&Apply", ui::BS_PUSHBUTTON | ui::WS_DISABLED)};
  return t;
}

}  // namespace

HRESULT showPropertyFrame(QWidget* owner, std::string_view caption, const std::vector<IUnknown*>& objects,
                          const std::vector<com::ComPtr<IPropertyPage>>& pages) {
  if (objects.empty() || pages.empty()) return E_INVALIDARG;
  for (IUnknown* object : objects)
    if (!object) return E_INVALIDARG;
  // doModal's result is ignored: S_OK only means the frame was shown, whichever button closed it.
  PropertyFrameDialog frame(objects, pages);
  (void)frame.doModal(frameTemplate(caption), owner ? owner->window() : nullptr);
  frame.closePages();
  return S_OK;
}

HRESULT showPropertyFrame(QWidget* owner, std::string_view caption, const std::vector<IUnknown*>& objects,
                          const std::vector<CLSID>& pageIds) {
  if (objects.empty() || pageIds.empty()) return E_INVALIDARG;
  std::vector<com::ComPtr<IPropertyPage>> pages;
  HRESULT firstFailure = S_OK;
  for (const CLSID& id : pageIds) {
    com::ComPtr<IPropertyPage> page;
    // A failed creation, or a success that gives no page, is skipped. Only the first such failure
    // is kept, as E_NOINTERFACE when there was no failure code.
    const HRESULT hr = com::createObject(id, page);
    if (SUCCEEDED(hr) && page)
      pages.push_back(std::move(page));
    else if (SUCCEEDED(firstFailure))
      firstFailure = FAILED(hr) ? hr : E_NOINTERFACE;
  }
  // That failure is returned only when no page at all could be created; otherwise the frame shows
  // the pages that were created.
  if (pages.empty()) return firstFailure;
  return showPropertyFrame(owner, caption, objects, pages);
}

}  // namespace control
