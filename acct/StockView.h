#pragma once
// CStockView: the behaviour of window 84, the goods stock statement (base
// 69). The statement is rebuilt for the working period before the window
// shows, under its busy scope; a rebuild that fails or is broken off keeps
// the window shut.
#include "wnd/ViewHandler.h"

class CStockView : public CViewHandler {
 public:
  static constexpr int kWindow = 84;

  bool CanShow(int mode) override;
  // Computes the statement again when the write-off order changed since.
  bool Recompute();
};
