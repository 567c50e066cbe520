#pragma once
// CViewHandler: the behaviour a window number gives its window object. The
// window owns it and asks it at fixed points; every default keeps the window
// as its register description says. A column with a display or set number
// reads, shows and stores its cell through GetDisplayValue and OnColumn.
class CValue;
class CWndBase;

class CViewHandler {
 public:
  CViewHandler() = default;
  virtual ~CViewHandler() = default;
  CViewHandler(const CViewHandler&) = delete;
  CViewHandler& operator=(const CViewHandler&) = delete;

  // The value a column with display number n shows.
  virtual void GetDisplayValue(int displayNumber, CValue* out);
  // A column with set number n: reads the cell into out when in is empty,
  // stores in otherwise.
  virtual void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing);

  CWndBase* m_pOwner = nullptr;  // set by the window that creates the behaviour
  int m_lastToldRow = -1;        // the row RowChanged was last told of
  bool m_statusText = false;     // the status text comes from the behaviour
  bool m_rowAdded = false;       // the behaviour added the record of a new row
  bool m_loadRows = false;       // rows come from LoadRow, not from the base
};
