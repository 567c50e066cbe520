#pragma once
// The DBF tools: window 6 browses any DBF file, opened as base 10, and
// carries the index and append tools that every table window's commands
// use on its own base; window 10 edits the browsed file's structure as rows
// and restructures the file when it closes and the user agrees.
#include <string>

#include "wnd/ViewHandler.h"

class CDbTable;

class CDbfBrowseView : public CViewHandler {
 public:
  CDbfBrowseView();

  // Prepared again while open, the file is asked anew, starting at the one
  // browsed last.
  bool CanShow(int mode) override;
  // Shows or hides the deleted records, and rebuilds the columns when
  // another file is browsed.
  bool CanReload() override;
  // 0xFF and the browsed file's path: appended to the heading.
  bool AdjustCaption(std::string& text) override;
  bool* CharacterWidths() override { return &m_characterWidths; }

  // Column 0 as the register gives it, then one column a field of base 10.
  void RebuildColumns();
  // Chooses an index file of base: an open one becomes the order or is
  // built anew, an existing one is opened, a new one is created with a
  // typed key. True when the window on base is to be reloaded.
  bool EditIndex(CDbTable* base);
  // Appends the records of a chosen DBF file to base, with their deleted
  // marks, those satisfying a typed condition only.
  bool AppendFromFile(CDbTable* base);

  CDbTable* m_pBrowsed = nullptr;  // base 10; not owned
  std::string m_condition;        // the last condition typed for an append
  std::string m_keyText;          // the last key typed for a new index
  std::string m_filePath;         // the file browsed last
  bool m_showDeleted = true;
  bool m_characterWidths = true;  // the widths after column 0 count characters
};

// Window 10: a row a field, {name, type letter, length, decimals}, read and
// written through set numbers 1 to 4. What the engine could not create is
// refused as it is typed, with a message naming the rule; the file changes
// only at close.
class CDbfToolsView : public CViewHandler {
 public:
  CDbfToolsView();

  bool CanShow(int mode) override;
  void OnClose() override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

  CDbTable* m_pBrowsed = nullptr;  // base 10; not owned
};
