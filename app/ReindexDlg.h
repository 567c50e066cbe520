#pragma once
// CReindexDlg: the work that runs under the progress box, in one of two
// modes: the reindex of the bases an earlier run left marked open in the
// register of open bases, or the update of the bases (the database test or
// rebuild). Its caption is 742 in the reindex mode, else 743; the update
// prefixes it to each organisation's name. It is the progress that the
// conversions report the file being converted and their steps to.
//
// The work runs once, after the box is shown; a second start while it runs
// is ignored. The box closes when the work returns.
#include <string>
#include <string_view>

#include "db/UpdateRegisters.h"

class CBsReg;
namespace plat {
struct IProgressBox;
}

// "Переиндексация баз после ошибки ..." and "Обновление Баз"
inline constexpr int kMsgReindexCaption = 742;
inline constexpr int kMsgUpdateCaption = 743;

class CReindexDlg : public CUpgradeProgress {
 public:
  CReindexDlg() = default;
  ~CReindexDlg() override = default;

  // Shows the box and runs the work; the done flag afterwards.
  bool DoModal();

  // The box's caption (empty while it is not shown).
  const std::string& Caption() const { return m_caption; }
  void SetCaption(std::string_view caption);
  // The text of the box, the file being converted.
  void SetText(std::string_view text);
  // Steps the bar by its step (1).
  void StepProgress();

  // CUpgradeProgress
  void ShowName(std::string_view name) override { SetText(name); }
  void Step() override { StepProgress(); }

  // Reindexes every base marked open whose file exists, and clears its
  // mark; a missing file or a number without a table has its mark cleared,
  // a file another station holds keeps it. Esc stops the walk.
  void ReindexOpenBases();
  // The update of the bases by the application.
  bool RunUpdate();

  CBsReg* m_pRegister = nullptr;  // set for the reindex mode; not owned
  bool m_running = false;
  bool m_done = false;
  bool m_allOrganisations = true;
  bool m_test = true;
  // 1 all bases, 2 the local bases, 0 no update.
  int m_updateChoice = 0;

 private:
  void OnInitDialog();
  void OnRunCommand();

  plat::IProgressBox* m_pBox = nullptr;  // while the work runs
  std::string m_caption;
};
