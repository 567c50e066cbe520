#pragma once
// The small state machines of the quick-search bar and of the code list
// over a cell; the widgets show them and forward keys to them.
#include <string>

class CTblWnd;

// What the quick-search bar asks of its dialog.
struct IQuickSearchHost {
  virtual ~IQuickSearchHost() = default;
  virtual void CloseBar() = 0;                          // ends the modal run
  virtual void ShowText(const std::string& text) = 0;   // caret at the end
};

class CQuickSearchBar {
 public:
  CQuickSearchBar(CTblWnd* window, IQuickSearchHost* host) : m_pWnd(window), m_pHost(host) {}
  // Shows the window's typed-search text.
  void Init();
  void OnChar(char ch);
  // Enter, the arrows, Delete and F6 close the bar keeping the key; Esc
  // closes it without one. False for the keys the edit handles itself.
  bool OnKeyDown(int key, bool ctrl, bool shift);

  CTblWnd* m_pWnd;
  int m_closeKey = 0;
  bool m_ctrl = false;
  bool m_shift = false;
  std::string m_text;  // the edit's text

 private:
  IQuickSearchHost* m_pHost;
};

// What the code list asks of its widget: the commands go to the grid view.
struct ICellComboHost {
  virtual ~ICellComboHost() = default;
  virtual void SendToParent(int command) = 0;
  virtual void PostToParent(int command) = 0;
};

class CCellCombo {
 public:
  explicit CCellCombo(ICellComboHost* host) : m_pHost(host) {}
  // Esc cancels (and no later selection end accepts); Enter accepts.
  bool OnKeyDown(int key);
  // The list closed on a choice.
  void OnSelEndOk();
  bool m_active = true;

 private:
  ICellComboHost* m_pHost;
};
