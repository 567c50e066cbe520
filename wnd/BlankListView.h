#pragma once
// CBlankListView: the behaviour of window 17, the forms list from which one
// form is chosen for printing, preview or export. The window list fills its
// request before it runs the window; without a request the window does not
// show. Printing or previewing lists the included forms whose label begins
// with the name pattern and whose condition holds; export lists every form.
// A print request that lists none falls back on the form "00", and a single
// form is taken without a choice.
#include <cstdint>
#include <string>

#include "wnd/ViewHandler.h"

class CTblHandler;

class CBlankListView : public CViewHandler {
 public:
  CBlankListView();

  bool CanShow(int mode) override;
  // The new form belongs to the requesting window.
  bool AddRecord(bool duplicate, int* recordNumber) override;
  bool AcceptRecord() override;
  bool AfterReload() override;
  // Ends the print request.
  void OnClose() override;

  std::string m_namePattern;      // the forms whose label begins with it
  CTblHandler* m_pHeaders = nullptr;  // the handler of base 15; not owned
  std::uint8_t m_windowCode = 0;  // the number whose forms are listed; 0: no request
  bool m_export = false;
  bool m_print = false;
  bool m_preview = false;
};
