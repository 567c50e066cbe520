#pragma once
// CWaybillHandler: the handler of base 53, the waybills of one day file of
// the goods-keeping side. The goods-keeping program writes its day files
// into G_DIR + year [+ ".TMP"] + "\" + MMDD + "d.DBF"; this program never
// creates them, it lists the ones of the working period, opens one at a
// time (the base's path names CLK_DNAME) and marks the waybills it has
// transferred into the register of documents (D_CLOSED, B_CODE).
//
// What it keeps true:
// - the list holds full paths in the program's form, in month and day
//   order; the index is 0 after every listing and only window 58 moves it;
// - listing has no effect beyond the list (the register's and the
//   payments' delete checks call it too);
// - the requester is set only while window 58 transfers a selection.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/TblHandler.h"

// "Накладная %s от %s не перенесена: документ не создан"
inline constexpr int kMsgWaybillNotAppended = 2500;
// "Журнал уже содержит накладную %s от %s"
inline constexpr int kMsgWaybillInRegister = 2501;
// "Документ %s от %s внесен в Журнал Проводок!"
inline constexpr int kMsgWaybillDocPosted = 2502;
// "Накладная %s: товары %s не найдены ни в каталоге, ни в базе товаров склада и не перенесены"
inline constexpr int kMsgWaybillGoodsMissing = 2503;
// "Вносить оплату в Расчеты?"
inline constexpr int kMsgWaybillPayIn = 2504;
// The four buttons of the replace question.
inline constexpr int kMsgWaybillReplace = 2505;     // "Заменить"
inline constexpr int kMsgWaybillReplaceAll = 2506;  // "Заменить Все"
inline constexpr int kMsgWaybillSkip = 2507;        // "Пропустить"
inline constexpr int kMsgWaybillCancel = 2508;      // "Отменить"

class CGoodsHandler;

// What the window that transfers a selection tells the transfer of each
// waybill, and what it learns back.
struct CWaybillRequest {
  enum Answer : int { kNone = 0, kReplace = 1, kReplaceAll = 2, kSkip = 3, kCancel = 4 };
  std::string m_registerType;  // the register's class ("1", "2", "0")
  int m_answer = kNone;        // the last answer to the replace question
  bool m_payIn = false;        // the waybills' payments go into base 47
};

class CWaybillHandler : public CTblHandler {
 public:
  static constexpr int kBase = 53;
  enum Field : int {
    D_TYPE, D_NUM, D_INSUM, D_SUM, D_TSUM, D_USUM, B_CODE, D_DOC, D_DATE, D_RSUM,
    D_MEMO, L_CODE, D_SALL, D_NPSUM, D_CLOSED, YES_OPL, D_NPP, D_OPL, D_CSUM, D_FROM,
    kFieldCount
  };

  explicit CWaybillHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;
  // The period title of the day file just opened.
  void OnOpened() override;

  // Lists the day files of the working period from the year folder or its
  // temporary folder; false (an empty list) when there are none.
  bool ListDayFiles(bool fromTemporary);
  // The current day file, "" when the list is empty.
  std::string GetCurrentName() const;
  const std::string& GetTitle() const { return m_title; }
  // Whether a day file follows (forward) or precedes the current one.
  bool CanStep(bool forward) const;
  // Moves to the next or the previous day file; false, nothing moved, at
  // either end.
  bool Step(bool forward);
  bool FromTemporary() const { return m_fromTemporary; }
  int Count() const { return m_count; }
  int Index() const { return m_index; }
  const std::vector<std::string>& Files() const { return m_files; }

  // Transfers the waybill of the current record into the register of
  // documents; false only when one of its payments could not be added.
  bool TransferToRegister();
  // The register's kind of a waybill's operation code and origin.
  static std::string MapKind(std::string_view type, std::string_view from);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  std::string Raw(Field f) const;

  CWaybillRequest* m_pRequester = nullptr;  // not owned; set during a transfer

 private:
  bool TransferPayments(const std::string& number, const std::string& code);

  std::array<std::int16_t, kFieldCount> m_fields{};
  std::vector<std::string> m_files;
  std::string m_title;
  int m_index = 0;
  int m_count = 0;
  bool m_fromTemporary = false;
};
