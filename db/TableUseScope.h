#pragma once
// CTableUseScope: the bases one operation works on. Opening takes every base
// in turn (open condition, file, creation of a missing file from its
// templates, order, relations, filter) and makes the first one current;
// releasing gives every base back as it was found: order, record, relations
// and filter for a base that others still hold, closed when nobody does. The
// destructor releases, so a scope on the stack restores on every way out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DbInterface.h"
#include "db/DbTable.h"

// Message of the creation question: "Файл '%s'\n%s не найден.\n Создать?"
inline constexpr int kMsgCreateMissing = 788;

// One base of a scope. Entries live by value in the scope's array; a move
// hands the holding over, so that a reallocation never gives a table back.
class CTableUse {
 public:
  CTableUse(int base, int order, const char* filter = nullptr,
            const std::vector<CDbRelation>* relations = nullptr);
  virtual ~CTableUse();
  CTableUse(const CTableUse&) = delete;
  CTableUse& operator=(const CTableUse&) = delete;
  CTableUse(CTableUse&& other) noexcept;
  CTableUse& operator=(CTableUse&& other) noexcept;

  // Takes the table. offerCreate asks question 788 for a missing file of a
  // base with templates; createWithoutAsking creates it (and its folders);
  // reopen switches an open table to the file its path gives now; path
  // replaces the path expression's result (the dialog's start file for a
  // base without one).
  bool Open(bool offerCreate, bool createWithoutAsking, bool reopen, const char* path = nullptr);
  // Gives the table back when this entry holds it.
  void Leave();
  bool IsTable(int base) const;
  // Creates the missing data file of the entry's base (and of the bases of
  // its part) from the templates.
  bool CreateMissingFiles(bool noPathExpression, const char* path);

  CDbTable* m_pTable = nullptr;
  long m_savedRecord = 0;
  std::vector<CDbRelation> m_relations;
  std::vector<CDbRelation> m_savedRelations;
  std::string m_filter;
  std::string m_savedFilter;
  // Used once instead of the open-file dialog, emptied by the next Open.
  std::string m_presetFile;
  std::uint8_t m_order = 0;
  std::uint8_t m_savedOrder = 0;
  bool m_taken = false;
  bool m_restoreRecord = true;
  // The table was open when this entry took it: Leave puts its state back.
  // Kept apart from the saved record, which is 0 on an empty table.
  bool m_foundOpen = false;

 private:
  bool OpenTaken(bool offerCreate, bool createWithoutAsking, bool reopen, const char* path,
                 bool wasTaken);
  void TakeOver(CTableUse& other) noexcept;
};

// Implements the evaluator's scope interface so that the evaluator can own
// one and release it at exit.
class CTableUseScope : public CEvalUseScope {
 public:
  CTableUseScope() = default;
  CTableUseScope(int base, int order);
  ~CTableUseScope() override;
  CTableUseScope(const CTableUseScope&) = delete;
  CTableUseScope& operator=(const CTableUseScope&) = delete;

  // Appends an entry, unless the scope is active or holds the base already.
  void Add(int base, int order, bool restoreRecord = true, const char* filter = nullptr,
           const std::vector<CDbRelation>* relations = nullptr);
  bool Open(bool offerCreate = true, bool createWithoutAsking = false, bool reopen = false,
            const char* path = nullptr);
  // Gives every base back; on an inactive scope only clears the taken flags.
  // Always true.
  bool Release() override;

  bool IsActive() const { return m_active; }
  // The entry of a base, or null.
  CTableUse* Find(int base);

  std::vector<CTableUse> m_entries;
  int m_savedCurBase = 0;
  bool m_active = false;
};
