#pragma once
// CMyPrev: the print preview of a form. It runs the view's print callbacks
// itself, page by page, on the printer's measuring surface and on the
// surface the host draws the page on, so that the pages break where the
// printout breaks; no document is started. The preview shows in place of
// the work area through the frame host's RunPreview. While a CMyPrev lives
// the application's idle-time command post is suspended; every way out
// (close, print, an orientation change, the program's exit) ends the
// preview's loop first and the view's print job after it, outside the loop:
// the job's end may close a form window opened only to be previewed, post
// the print or the preview again, and none of that may run inside the loop
// that still shows the form.
#include <memory>

#include "forms/PrintInfo.h"
#include "platform/FrameHost.h"
#include "platform/Printer.h"

class CBlankView;

inline constexpr int kPreviewPopup = 6;

class CMyPrev : public plat::IPreviewClient {
 public:
  static constexpr int kCmdFont = 33027;
  static constexpr int kCmdPrintParams = 33042;
  static constexpr int kCmdPageSetup = 33046;
  static constexpr int kCmdPageGuides = 33047;
  static constexpr int kCmdCalculator = 33068;

  explicit CMyPrev(CBlankView& view);
  ~CMyPrev() override;
  CMyPrev(const CMyPrev&) = delete;
  CMyPrev& operator=(const CMyPrev&) = delete;

  // Prepares the pages; false when the preview cannot start (no form, no
  // page on the printer).
  bool Start();
  // Draws the current page: the callbacks of its page on dc.
  void OnDraw(plat::ISurface& dc);
  void OnContextMenu();
  void OnPreviewPrint();
  // 33000 to 34000: the listed commands; any other does nothing.
  void OnPreviewCommand(int id);
  void ChangeFont();
  void EditPrintParams();
  void EditPageSetup();
  // The pages laid out again from the first page.
  void Relayout(bool full, bool resetZoom);
  // Ends the preview: its loop stops; the job ends with EndJob.
  void Close();
  // The view's print job ended, once.
  void EndJob();
  // The view is being destroyed: nothing of it is touched any more.
  void ViewGone();

  // ---- the client --------------------------------------------------------
  int PageWidth() const override { return m_geometry.physicalWidth; }
  int PageHeight() const override { return m_geometry.physicalHeight; }
  int DpiX() const override { return m_geometry.dpiX; }
  int DpiY() const override { return m_geometry.dpiY; }
  int CurrentPage() const override { return m_page; }
  int Zoom() const override { return m_zoom; }
  bool IsOpen() const override { return m_open; }
  void DrawPage(plat::ISurface& surface) override { OnDraw(surface); }
  bool IsEnabled(int command) const override;
  void Command(int command) override;
  void ContextMenu() override { OnContextMenu(); }

  const CPrintInfo& Info() const { return m_info; }
  // The frame of the form previewed.
  plat::FrameHandle Frame() const { return m_frame; }
  const CBlankView* View() const { return m_viewGone ? nullptr : &m_view; }
  // The preview that shows, null when none does.
  static CMyPrev* Running();

 private:
  // The callbacks of the current page on dc.
  void LayOut(plat::ISurface& dc);
  void LayOutUnseen();

  CBlankView& m_view;
  CPrintInfo m_info;
  plat::PageGeometry m_geometry;
  std::unique_ptr<plat::ISurface> m_dc;  // the printer's: what the pages are measured on
  plat::FrameHandle m_frame = 0;
  int m_page = 1;
  int m_zoom = kWholePage;
  bool m_open = false;
  bool m_jobOpen = false;
  bool m_viewGone = false;
  bool m_painting = false;
  bool m_closeAfterPainting = false;  // a close asked while a page was laid out
};

// The preview of the form view, run until it closes; false when it could
// not start. The form view's preview hook.
bool RunFormPreview(CBlankView& view);
