#pragma once
// CViewHandler: the behaviour a window number gives its window object. The
// window owns it and asks it at fixed points; every default keeps the window
// as its register description says. A column with a display or set number
// reads, shows and stores its cell through GetDisplayValue and OnColumn.
// A behaviour lives as long as its window object and keeps its fields across
// openings: CanShow is where it resets itself for a new opening.
#include <string>

class CValue;
class CWndBase;

class CViewHandler {
 public:
  CViewHandler() = default;
  virtual ~CViewHandler() = default;
  CViewHandler(const CViewHandler&) = delete;
  CViewHandler& operator=(const CViewHandler&) = delete;

  // The slots in their order. The defaults answer true, false or 0, return
  // the argument or do nothing.
  virtual bool CanShow(int mode);
  virtual bool CanReopen();
  virtual int FilterAction(int action);
  virtual bool AddRecord(bool duplicate, int* recordNumber);
  virtual bool WarnReadOnly();
  virtual bool CanDelete();
  virtual bool AfterAdd(bool duplicate);
  virtual void RowChanged();
  virtual void GetStatusText(std::string& out);
  virtual bool AcceptRecord();
  // At the start of a reload, after the last-told row was reset; false stops it.
  virtual bool BeforeReload();
  virtual bool AfterReload();
  virtual bool CanReload();
  virtual void OnPrepared(CValue* startKey);
  // May fill text (0xFF first: appended to the heading, else it replaces
  // it); false keeps the head block from running and is the caption's result.
  virtual bool AdjustCaption(std::string& text);
  virtual bool CanDeleteRow(bool* goOn);
  virtual void OnClose();
  // True when the owner names an inner window.
  virtual bool CanGoIn();
  // The value a column with display number n shows.
  virtual void GetDisplayValue(int displayNumber, CValue* out);
  // A column with set number n: reads the cell into out when in is empty,
  // stores in otherwise.
  virtual void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing);
  virtual bool CanShowPopup(int menu);
  // True claims the command: neither the window's DoCommand nor AfterMenuCommand runs.
  virtual bool HandleCommand(int id);
  virtual void AfterCommand(int id);
  // A window action that ends a choice, 0 for the window's own rule.
  virtual int GetChoiceAction();
  virtual bool CanEdit(bool clear);
  virtual void OnEndEdit();
  virtual void OnShown();
  virtual void OnFrameCreated();
  // Whether it switched (the engine's callers ignore it).
  virtual bool SwitchPanel();
  virtual void OnChildClosed();
  virtual void OnIdleUpdate();
  virtual bool LoadRow(bool next);
  // The mark that the window's column widths after the first count
  // characters, which the grid turns into pixels and clears; null when the
  // behaviour keeps none.
  virtual bool* CharacterWidths() { return nullptr; }
  // Whether the in-place editor of the current cell hides what is typed.
  virtual bool HidesTypedText() { return false; }

  CWndBase* m_pOwner = nullptr;  // set by the window that creates the behaviour
  int m_lastToldRow = -1;        // the row RowChanged was last told of
  bool m_statusText = false;     // the status text comes from the behaviour
  bool m_rowAdded = false;       // the behaviour added the record of a new row
  bool m_loadRows = false;       // rows come from LoadRow, not from the base
};
