#pragma once
// CTreeSource: a tree kept in a base by node and parent-node keys. The table
// owns its tree source and deletes it through this virtual destructor.
class CDbTable;

class CTreeSource {
 public:
  CTreeSource() = default;
  explicit CTreeSource(CDbTable* table) : m_pTable(table) {}
  virtual ~CTreeSource() = default;
  CTreeSource(const CTreeSource&) = delete;
  CTreeSource& operator=(const CTreeSource&) = delete;

  CDbTable* m_pTable = nullptr;  // not owned
};
