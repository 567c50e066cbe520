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

IUi& Ui() { return g_ui ? *g_ui : DefaultUi(); }

IUi* SetUi(IUi* ui) {
  IUi* previous = g_ui;
  g_ui = ui;
  return previous;
}

}  // namespace plat
