#pragma once
// CCellEdit: the value editor over a grid cell or inside a dialog, as a
// model over a text and a selection. Numbers with decimals and dates keep
// a fixed entry template ("  .  .  ", "     .00"); the model filters what
// is typed and does the edit control's own work for them, so the widget
// shows the model's text and selection after each key. Acceptance (32996)
// and cancellation (32995) go to the host, which may close the editor: the
// model touches no member after telling it.
#include <functional>
#include <string>

class CCodeArray;
class CWndBase;
class CValue;

inline constexpr int kCmdEditCancel = 32995;
inline constexpr int kCmdEditAccept = 32996;
inline constexpr int kCmdEditFind = 32896;

// What the editor asks of the widget that shows it.
struct ICellEditHost {
  virtual ~ICellEditHost() = default;
  virtual void Beep() = 0;
  // 32995 or 32996, handled before the call returns.
  virtual void SendToParent(int command) = 0;
  // Inside a dialog: the focus goes to the next control; Esc goes to the dialog.
  virtual void NextDialogControl() = 0;
  virtual void EscapeToDialog() = 0;
};

class CCellEdit {
 public:
  explicit CCellEdit(ICellEditHost* host = nullptr);
  ~CCellEdit();
  CCellEdit(const CCellEdit&) = delete;
  CCellEdit& operator=(const CCellEdit&) = delete;

  // The main frame's active editor follows the focus: an editor that gets
  // it remembers the one before, which is active again when it leaves.
  void OnSetFocus();
  void OnKillFocus();
  static CCellEdit* Active();

  // Prepares the editor for a value of the type letter, width and decimals.
  void SetValue(const CValue& value, char type, int width, int decimals);
  // Keys and characters as the widget receives them (CP1251 characters,
  // virtual keys). OnKeyDown answers whether the model did the key's work.
  void OnChar(char ch);
  bool OnKeyDown(int key);
  bool Validate();
  void ApplyTemplate(bool caretToEnd);
  void GetStatusText(std::string& out) const;
  // The column's search (command 32896).
  void OnFind();
  // Text that arrives at once (a paste): each character as if typed.
  void InsertTyped(const std::string& text);

  bool HasTemplate() const { return m_sep1 > 0; }
  // Whether the model does the editing itself (the widget otherwise).
  bool Filters() const { return m_type == 'N' || m_type == 'D'; }
  // The widget's text and selection before a key, when it edited itself.
  void TakeWidgetState(const std::string& text, int selStart, int selEnd);
  void SetSelection(int start, int end);
  // The text limit: the width when there is no template, else none (0).
  int TextLimit() const { return HasTemplate() ? 0 : m_width; }

  // ---- fields --------------------------------------------------------------
  char m_type = 'C';
  bool m_autoDelete = false;
  bool m_wordWrap = false;
  CCodeArray* m_pValidCode = nullptr;  // the column's validation block
  std::function<bool(const std::string&)> m_validFunc;  // takes the code's place
  CWndBase* m_pOwner = nullptr;
  CCodeArray* m_pSearchCode = nullptr;
  bool m_accepted = false;
  bool m_changed = false;
  int m_width = 0;
  int m_decimals = 0;
  int m_sep1 = -1;
  int m_sep2 = -1;
  std::string m_template;
  bool m_password = false;
  CCellEdit* m_pPrevEditor = nullptr;
  bool m_inDialog = false;
  // The control's own state.
  std::string m_text;
  int m_selStart = 0;
  int m_selEnd = 0;
  bool m_modified = false;  // the user edited since the text was set

 private:
  void SetText(const std::string& text);
  void ReplaceSelection(const std::string& with);
  // F11: the calculator's result replaces the selection when substituted.
  void OnCalculator();
  void DefaultChar(char ch);
  void DeleteForward();
  int Caret() const { return m_selEnd; }
  void Beep();
  ICellEditHost* m_pHost;
};
