#pragma once
// CPrintInfo: what a print job and the view's print callbacks share: the
// page range, the page being output, whether pages go on, and whether a
// preview asks the pages (it asks them one by one and goes on past the
// data's end). The callbacks may grow the highest page and move the
// current page; the job (or the preview) reads them back.
namespace plat {
struct IProgressBox;
}

struct CPrintInfo {
  int minPage = 1;
  int maxPage = 1;
  int curPage = 1;
  bool continuePrinting = true;
  bool preview = false;
  // The printing status box while a job runs; null in a preview.
  plat::IProgressBox* status = nullptr;
};
