#pragma once
// A form view's widget that shows nothing: its screen is a recording
// surface at 96 dpi; what it is asked to post goes into posted (frame
// commands negative). For tests and benchmarks that print without a screen.
#include <vector>

#include "forms/BlankView.h"
#include "platform/RecordingSurface.h"

namespace blanktest {

struct NullBlankWidget : IBlankViewWidget {
  plat::Rect ClientRect() override { return {0, 0, 800, 600}; }
  int ScrollX() override { return 0; }
  int ScrollY() override { return 0; }
  void SetScrollPosition(int, int) override {}
  void SetScrollSizes(int, int, int, int, int, int) override {}
  void Invalidate(const plat::Rect&, bool) override {}
  void InvalidateAll() override {}
  void RepaintNow() override {}
  void SetCursorShape(int) override {}
  plat::ISurface& ScreenSurface() override { return screen; }
  void ShowDragLine(bool, int) override {}
  void HideDragLine() override {}
  void PostViewCommand(int command) override { posted.push_back(command); }
  void PostKeyToView(int) override {}
  void PostFrameCommand(int command) override { posted.push_back(-command); }
  plat::RecordingSurface screen{96, 96, false};
  std::vector<int> posted;
};

}  // namespace blanktest
