#pragma once
// The copy buffers of form windows, held by the application object: one
// copied cell and the copied rows. The form window's copy fills them; until
// form windows exist they stay empty.

class CBlankCell {
 public:
  CBlankCell() = default;
  virtual ~CBlankCell() = default;

  long m_record = -1;  // the cell's record; -1 while nothing is copied
};

class CBlankRow {
 public:
  CBlankRow() = default;
  virtual ~CBlankRow() = default;
};
