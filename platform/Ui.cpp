/*
 * Keeps the one installed IUi pointer and falls back to a headless instance, built on first use,
 * while that pointer is null.
 */
#include "platform/Ui.h"

#include "platform/HeadlessUi.h"

namespace plat {
namespace {

IUi* g_ui = nullptr;

HeadlessUi& DefaultUi() {
  static HeadlessUi ui;
  return ui;
}

}  // namespace

namespace {

struct SilentProgressBox : IProgressBox {
  void SetCaption(std::string_view) override {}
  void SetText(std::string_view) override {}
  void SetStep(int) override {}
  void StepProgress() override {}
};

}  // namespace

void IUi::RunProgressBox(std::string_view, std::string_view,
                         const std::function<void(IProgressBox&)>& work) {
  SilentProgressBox box;
  // Calling an empty std::function would throw, so it is skipped.
  if (work) work(box);
}

bool IUi::RunWaitBox(std::string_view, std::string_view, int,
                     const std::function<bool(IProgressBox&)>&) {
  return false;
}

IUi& Ui() { return g_ui ? *g_ui : DefaultUi(); }

// Passing the returned pointer back in restores the earlier state, null included.
IUi* SetUi(IUi* ui) {
  IUi* previous = g_ui;
  g_ui = ui;
  return previous;
}

}  // namespace plat
