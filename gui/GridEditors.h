#pragma once
// The grid's in-place editors and its quick-search bar. Each shows a model
// of wnd/ (CCellEdit, CCellCombo, CQuickSearchBar) and forwards its keys to
// it. An editor that accepted or cancelled is only hidden; it is deleted
// once its own handler has returned.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "wnd/CellEdit.h"
#include "wnd/QuickSearch.h"

class CTblView;
class CTblWnd;
class QKeyEvent;

namespace gui {

// The key event of a Tab or Backtab press, which the grid and its editors
// keep instead of moving the focus; null for any other event.
QKeyEvent* TabPress(QEvent* event);

// The value editor's key handling, shared by the single- and multi-line
// widgets: they give it their text and selection and show what it returns.
class CCellEditDriver : public ICellEditHost {
 public:
  explicit CCellEditDriver(CTblView* view) : m_model(this), m_pView(view) {}
  ~CCellEditDriver() override = default;
  CCellEdit& Model() { return m_model; }
  void Close() { m_closed = true; }
  bool Closed() const { return m_closed; }
  // Shows the model's text and selection.
  virtual void ShowModel() = 0;
  // The widget's own text and selection.
  virtual std::string WidgetText() const = 0;
  virtual void WidgetSelection(int& start, int& end) const = 0;

  // True when the key was served (the widget then does nothing more).
  bool HandleKey(QKeyEvent* event);
  // The model takes the widget's text and selection (for the status text).
  void TakeWidget();

  // ICellEditHost
  void Beep() override;
  void SendToParent(int command) override;
  void NextDialogControl() override {}
  void EscapeToDialog() override {}

 protected:
  bool m_showing = false;  // the widget shows the model: its signals are no edits

 private:
  CCellEdit m_model;
  CTblView* m_pView;
  bool m_closed = false;
};

class CCellLineEdit : public QLineEdit, public CCellEditDriver {
  Q_OBJECT
 public:
  CCellLineEdit(CTblView* view, bool password, QWidget* parent);
  void ShowModel() override;
  std::string WidgetText() const override;
  void WidgetSelection(int& start, int& end) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;  // Tab reaches the editor
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class CCellTextEdit : public QPlainTextEdit, public CCellEditDriver {
  Q_OBJECT
 public:
  CCellTextEdit(CTblView* view, QWidget* parent);
  void ShowModel() override;
  std::string WidgetText() const override;
  void WidgetSelection(int& start, int& end) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The code list: Esc cancels (also while the list is dropped down), Enter
// and a choice in the list accept.
class CCellListBox : public QComboBox, public ICellComboHost {
  Q_OBJECT
 public:
  CCellListBox(CTblView* view, QWidget* parent);
  CCellCombo& Model() { return m_model; }
  void SendToParent(int command) override;
  void PostToParent(int command) override;
  void Close() { m_closed = true; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Key(int virtualKey);
  CCellCombo m_model;
  CTblView* m_pView;
  bool m_closed = false;
};

// The quick-search bar: "ПОИСК:" and an edit that shows the window's typed
// text; run modally over the current cell.
class CQuickSearchDialog : public QDialog, public IQuickSearchHost {
  Q_OBJECT
 public:
  CQuickSearchDialog(CTblWnd* window, QWidget* parent);
  CQuickSearchBar& Model() { return m_model; }
  QLineEdit* Edit() const { return m_pEdit; }
  void CloseBar() override;
  void ShowText(const std::string& text) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CQuickSearchBar m_model;
  QLineEdit* m_pEdit;
};

}  // namespace gui
