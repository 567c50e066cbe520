#pragma once
// The print job of a form view: what the platform's print loop once did.
// It prepares the view, starts a document on the application's printer
// (none in RTF output, which measures on the printer's measuring surface),
// runs the page loop inside the printing status box, hands the document to
// the printer (or drops it when Esc stopped the job before a page was
// output) and ends the view's printing, which may post the next copy.
class CBlankView;

inline constexpr int kMsgPrintPage = 61507;  // "Лист %u"

void RunPrintJob(CBlankView& view);
