/*
 * Builds the About form from its description, puts a new About frame on it at a fixed place and
 * centres it. ShowAbout owns the form through a unique_ptr and watches it with a QPointer. If the
 * modal loop destroyed the window, ownership is released so that the unique_ptr does not delete it
 * a second time.
 */
#include "scheduler/AboutBox.h"

#include <QPointer>
#include <memory>

#include "scheduler/AboutResources.h"

namespace res = timekeep_resources;

TTimekeepXAbout::TTimekeepXAbout() : ui::Form(nullptr) {
  (void)create(res::TimekeepXAboutForm(), nullptr);
  OkBtn = componentAs<ui::PushButton>("OkBtn");
  FrameAbout1 = new TFrameAbout(this);
  FrameAbout1->setGeometry(res::kFrameAbout1Left, res::kFrameAbout1Top, res::kFrameAbout1Width,
                           res::kFrameAboutHeight);
  FrameAbout1->show();
  ui::centreOn(*this, nullptr);
}

TTimekeepXAbout::~TTimekeepXAbout() = default;

void ShowAbout() {
  auto about = std::make_unique<TTimekeepXAbout>();
  QPointer<TTimekeepXAbout> alive(about.get());
  (void)about->showModal(nullptr);
  // Something in the loop may have destroyed the window already.
  if (!alive) (void)about.release();
}
