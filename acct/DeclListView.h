#pragma once
// CDeclListView: the behaviour of the list of declarations (window 47), over
// base 44 with each declaration's result (base 43 under its root key). With
// SAF_DOCS set the list is read-only and calculates every declaration as it
// opens, keeping the results while it is open; otherwise it shows the last
// results. References that a calculation could not resolve open window 48.
#include "wnd/ViewHandler.h"

class CDeclHandler;

class CDeclListView : public CViewHandler {
 public:
  static constexpr int kWindow = 47;
  static constexpr int kRefsWindow = 48;

  bool CanShow(int mode) override;
  void OnClose() override;
  void OnIdleUpdate() override;

  static CDeclHandler* Handler();
};
