/*
 * Drives the view's callbacks in a fixed order: prepare, begin, then prepare and print for each
 * page, then end. The CPrintInfo passed along is shared state, and the loop rereads its page
 * limits and its go-on flag on each pass. RTF output runs the same loop without a document.
 */
#include "forms/PrintJob.h"

#include <memory>
#include <string>

#include "core/SysVars.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PrintInfo.h"
#include "forms/RtfWriter.h"
#include "platform/Printer.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "wnd/Doc.h"

namespace {

// PRT_TITLE, else the application's title.
std::string DocumentTitle() {
  TheDoc().UpdateTitle();
  return TheDoc().Title();
}

}  // namespace

void RunPrintJob(CBlankView& view) {
  CBlankWnd* w = view.Window();
  if (!w) return;
  CPrintInfo info;
  if (!view.OnPreparePrinting(info)) {
    SetSysVarText(SysVar::PRT_TITLE, "");
    TheDoc().UpdateTitle();
    return;
  }
  const std::string title = DocumentTitle();
  const bool rtf = w->m_rtfOutput;
  std::unique_ptr<plat::IPrintDocument> doc;
  std::unique_ptr<plat::ISurface> measure;
  if (rtf) {
    measure = plat::Printer().MeasuringSurface();
  } else {
    doc = plat::Printer().StartDocument(title);
    if (!doc) {
      // No copy follows a job the printer refused.
      view.m_copiesLeft = 0;
      view.OnEndPrinting(info);
      return;
    }
  }
  plat::ISurface& dc = doc ? doc->Surface() : *measure;
  plat::Ui().RunProgressBox(title, "", [&](plat::IProgressBox& box) {
    info.status = &box;
    view.OnBeginPrinting(dc, info);
    if (rtf && w->m_rtfWriter) box.SetText(w->m_rtfWriter->Target());
    bool first = true;
    for (info.curPage = info.minPage; info.continuePrinting && info.curPage <= info.maxPage;
         ++info.curPage) {
      view.OnPrepareDC(dc, info);
      // Tested again because OnPrepareDC may end the job; leaving before NewPage avoids a trailing
      // blank page.
      if (!info.continuePrinting) break;
      if (!first) dc.NewPage();
      first = false;
      box.SetText(plat::LoadTemplate(kMsgPrintPage, {info.curPage}));
      view.OnPrint(dc, info);
    }
    // Cleared while the box still exists, so OnEndPrinting finds no status box to use.
    info.status = nullptr;
    if (doc) {
      // A stop after at least one output page still ends the document normally, keeping those
      // pages.
      if (view.m_stopped && view.m_pagesOutput == 0) doc->Abort();
      else doc->End();
    }
    view.OnEndPrinting(info);
  });
}
