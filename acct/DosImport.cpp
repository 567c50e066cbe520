/*
 * Brings DOS-version data files into the program's own bases. ImportDosBases asks which group of
 * files to take, FillDosBases turns the DOS_NAME expressions of base 1 into paths and picks those
 * of the chosen group, and ImportDosTable fills one base from one path. How a base is filled
 * depends on its number: base 14 is merged variable by variable, base 51 goes through its handler,
 * and the bases Replaced names are emptied and loaded again. The outcomes gather in one
 * CDosFillReport, from which the closing message is built.
 */
#include "acct/DosImport.h"

#include <cctype>

#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/InvRegHandler.h"
#include "acct/JournalHandler.h"
#include "app/Period.h"
#include "core/ChoiceBox.h"
#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace {

constexpr int kMsgReport = 2580;     // "... Заполнены: %s ... Не заполнены: %s"
constexpr int kMsgNoFiles = 2581;    // "Файлы DOS-версии не найдены в папке %s"
constexpr int kMsgQuestion = 2582;
constexpr int kMsgThisYear = 2583;   // "Файлы текущего года"
constexpr int kMsgCommon = 2584;     // "Общие файлы"
constexpr int kMsgDosCancel = 2508;     // "Отменить"
constexpr int kMsgDone = 2585;       // "Базы успешно заменены."
constexpr int kMsgDosBusy = 2586;
constexpr int kMsgNotOpened = 2587;
constexpr int kMsgMissing = 2588;
constexpr int kMsgVarsLeft = 2589;   // "не перенесены переменные %s"
constexpr int kMsgUpgradeFailed = 2590;
constexpr int kMsgCaption = 2591;
constexpr int kMsgFilling = 2592;    // "Заполняется база %s"
constexpr int kMsgNone = 2593;       // "нет"

constexpr int kJournal = 30;
constexpr int kRegisterBase = 51;

void Leave(CDosFillReport* report, const std::string& alias, const std::string& reason) {
  if (report) report->left.push_back(alias + ": " + reason);
}
void Missing(CDosFillReport* report, const std::string& alias) {
  if (report) report->missing.push_back(alias + ": " + plat::LoadString(kMsgMissing));
}

// Whether the record's expression field evaluates to true; blank counts as
// true.
bool Applies(const CDbTable& bases, int field) {
  // A register without the condition field puts no condition on its rows.
  if (field < 0) return true;
  const std::string text(plat::Trim(bases.GetFieldRaw(field)));
  if (text.empty()) return true;
  CValue v;
  // An expression that fails, or gives something other than a logical, excludes the row.
  return EvalText(text, &v) && v.Deref().Type() == VT_LOGICAL && v.Deref().GetLogical();
}

// A quoted piece, a run of pieces joined by '+' as the text literals are
// written.
bool QuotedPieces(std::string_view s) {
  // Each turn takes one quoted piece and the '+' after it. 'a' + "b" passes: 'a' is cut off, then
  // '+', then "b" leaves nothing. 'a' + fails for want of a second piece, and 'a' + F() fails
  // because F opens no quote.
  while (!s.empty()) {
    const char q = s[0];
    if (q != '\'' && q != '"' && q != '&' && q != '[') return false;
    // Square brackets are the one pair whose closing sign differs from the opening one.
    const char close = q == '[' ? ']' : q;
    const std::size_t end = s.find(close, 1);
    if (end == std::string_view::npos) return false;
    s.remove_prefix(end + 1);
    s = plat::Trim(s);
    if (s.empty()) return true;
    if (s[0] != '+') return false;
    s = plat::Trim(s.substr(1));
    if (s.empty()) return false;
  }
  return true;
}

// An optional sign, then digits with at most one point. -12.5 passes; 1.2.3 fails on the second
// point, and a lone point fails because a digit is required.
bool Number(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

// {dd.mm.yyyy} or {} as the dates are written.
bool DateLiteral(std::string_view s) {
  // The characters alone are checked, not the calendar: {99.99.9999} passes. That is enough here,
  // since a letter or a bracket, which a name or a call would need, is refused.
  if (s.size() < 2 || s.front() != '{' || s.back() != '}') return false;
  for (char c : s.substr(1, s.size() - 2))
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '/' && c != '-' && c != ' ')
      return false;
  return true;
}

// Base 14: the values of the variables both files have, taken untrimmed
// from the DOS file; a value that is no literal is left out and named.
bool MergeVariables(CDbTable& vars, CDbTable& dos, const std::string& alias, CDosFillReport* report) {
  // The variables are found by key in the DOS file, so it needs an index of its own; without one
  // nothing is merged.
  if (!dos.OpenOwnIndexes(true) || dos.GetIndexCount() == 0) {
    Leave(report, alias, plat::LoadString(kMsgNotOpened));
    return false;
  }
  dos.SetOrder(1);
  const int name = vars.FieldIndex("VAR_NAME"), value = vars.FieldIndex("VAR_VALUE");
  const int dosValue = dos.FieldIndex("VAR_VALUE");
  if (name < 0 || value < 0 || dosValue < 0) {
    Leave(report, alias, plat::LoadString(kMsgNotOpened));
    return false;
  }
  std::string refused;
  bool ok = true;
  // The loop runs over the program's variables, not those of the DOS file. A variable known to the
  // DOS file alone is therefore not added, and one it lacks keeps its value. The first failed
  // commit ends the loop.
  for (vars.GoTop(false); ok && !vars.IsEof(); vars.Skip(1, false)) {
    const std::string key(plat::Trim(vars.GetFieldRaw(name)));
    if (key.empty() || !dos.Seek(key, false, tbl::kSeekExact)) continue;
    const std::string text = dos.GetFieldRaw(dosValue);
    // A refused value does not stop the merge: its name is collected for the report and the old
    // value stays. A blank DOS value counts as a literal and so blanks the variable.
    if (!IsDosLiteral(text)) {
      if (!refused.empty()) refused += ", ";
      refused += key;
      continue;
    }
    // The stored value comes back padded to the field's width, so the DOS text is padded alike
    // before comparing. In a field of 4, "5" is compared as "5" and three blanks, and an equal
    // value costs no write.
    if (vars.GetFieldRaw(value) == plat::PadRight(text, vars.FieldLen(value))) continue;
    vars.SetFieldText(value, text);
    ok = vars.Commit();
  }
  if (!refused.empty()) Leave(report, alias, plat::LoadTemplate(kMsgVarsLeft, {refused}));
  return ok;
}

// The bases whose records are thrown away and loaded whole from the DOS file. Bases 14 and 51 must
// stay out of this list, as ImportDosTable tests it before it comes to 51 and has its own way for
// both.
bool Replaced(int base) {
  return (base >= 25 && base <= 30) || base == 33 || (base >= 35 && base <= 37) || base == 60 ||
         base == 61;
}

}  // namespace

// Blank text passes as a literal. Logicals are compared in upper case, so .t. passes as .T. does;
// a bare T is refused.
bool IsDosLiteral(std::string_view text) {
  const std::string_view s = plat::Trim(text);
  if (s.empty()) return true;
  if (Number(s) || DateLiteral(s) || QuotedPieces(s)) return true;
  const std::string upper = plat::UpperAnsi(s);
  return upper == ".T." || upper == ".F." || upper == ".Y." || upper == ".N.";
}

// Both sides are opened before anything is changed, so a busy base or an unreadable file ends the
// call with the records untouched. The report may be null; the reasons are then dropped.
bool ImportDosTable(int base, const std::string& path, CDosFillReport* report) {
  CDbTable* table = GetTable(base);
  if (!table) return false;
  const std::string alias = table->m_alias.empty() ? std::to_string(base) : table->m_alias;
  CTableUseScope scope(base, 1);
  if (!scope.Open(false)) {
    Leave(report, alias, plat::LoadString(kMsgNotOpened));
    return false;
  }
  CDbTable dos;
  if (!dos.Open(path, "TEMP", true, true, 0)) {
    Leave(report, alias, plat::LoadString(kMsgNotOpened));
    return false;
  }
  bool ok = true;
  if (base == 14) {
    ok = MergeVariables(*table, dos, alias, report);
  } else if (Replaced(base)) {
    // Opening the file has shown that it can be read, which must be known before Zap empties the
    // base. It is closed again because AppendFrom takes the path, not the open table.
    dos.Close();
    if (!table->Zap()) {
      Leave(report, alias, plat::LoadString(kMsgDosBusy));
      return false;
    }
    ok = table->AppendFrom(path, false, "");
    if (!ok) Leave(report, alias, plat::LoadString(kMsgNotOpened));
  } else if (base == kRegisterBase) {
    auto* reg = dynamic_cast<CInvRegHandler*>(table->m_pHandler);
    std::string failure;
    // The handler may give its own reason for a failure; when it gives none, the general busy text
    // stands in.
    ok = reg && reg->FillFromDos(dos, &failure);
    if (!ok) Leave(report, alias, failure.empty() ? plat::LoadString(kMsgDosBusy) : failure);
  }
  // The replacing branch has closed the file already, hence the test.
  if (dos.IsOpen()) dos.Close();
  if (!ok) return false;
  // The old key conventions apply to the filled records too (version 0).
  bool failed = false;
  if (g_pSystemApp) g_pSystemApp->UpgradeTable(table, base, 0, 0, &failed);
  if (failed) {
    Leave(report, alias, plat::LoadString(kMsgUpgradeFailed));
    return false;
  }
  if (report) report->filled.push_back(alias);
  return true;
}

// Works in two passes: the paths are all worked out first, then the bases are filled. The report
// must not be null here, unlike in ImportDosTable.
void FillDosBases(int answer, CDosFillReport* report) {
  CTableUseScope scope(1, 1);
  if (!scope.Open(false)) return;
  CDbTable* bases = GetTable(1);
  const int dosName = bases ? bases->FieldIndex("DOS_NAME") : -1;
  if (dosName < 0) return;
  const int id = bases->FieldIndex("BS_ID"), inc = bases->FieldIndex("BS_INC");
  const std::string year = g_pPeriod ? DocYearText(g_pPeriod->m_year) : std::string();

  // The bases open for exclusive use meanwhile; IsMono comes back on every path.
  struct MonoScope {
    // The initialiser reads the old value before the constructor's body sets the new one.
    bool was = SysVarLogical(SysVar::IsMono);
    MonoScope() { SetSysVarLogical(SysVar::IsMono, true); }
    ~MonoScope() { SetSysVarLogical(SysVar::IsMono, was); }
    MonoScope(const MonoScope&) = delete;
    MonoScope& operator=(const MonoScope&) = delete;
  } mono;

  std::vector<std::pair<int, std::string>> files;
  {
    // Evaluation errors are kept quiet for this block alone; a DOS_NAME that fails to evaluate
    // merely skips its row.
    CQuietEvalErrors quiet;
    for (bases->GoTop(false); !bases->IsEof(); bases->Skip(1, false)) {
      const std::string expr(plat::Trim(bases->GetFieldRaw(dosName)));
      if (expr.empty() || !Applies(*bases, inc)) continue;
      CValue v;
      if (!EvalText(expr, &v) || !v.Deref().IsText()) continue;
      // Upper case lets the search for CUSTM below match however the path was written.
      const std::string path = plat::UpperAnsi(plat::TrimRight(v.Deref().TextView()));
      if (path.empty()) continue;
      // With the year 1999, a path holding 1999 anywhere, folder names included, belongs to answer
      // 1 and the others to answer 2. Without a working period no path is of the year, so answer 1
      // finds nothing and answer 2 takes them all.
      const bool ofYear = !year.empty() && path.find(year) != std::string::npos;
      if (ofYear != (answer == 1)) continue;
      files.emplace_back(static_cast<int>(bases->GetFieldDouble(id)), path);
    }
  }
  plat::Ui().RunProgressBox(plat::LoadString(kMsgCaption), "", [&](plat::IProgressBox& box) {
    for (auto& [base, path] : files) {
      CDbTable* table = GetTable(base);
      if (!table) continue;
      box.SetText(plat::LoadTemplate(kMsgFilling, {table->m_alias}));
      if (!FileExists(path + ".DBF")) {
        if (base != 27) {
          Missing(report, table->m_alias);
          continue;
        }
        std::string other = path;
        // Base 27 may lie under a second spelling. The search goes on 6 characters further, past
        // the CUSTOM just written: D:\CUSTM\CUSTM matches at 3, goes on from 9, matches at 10 and
        // ends as D:\CUSTOM\CUSTOM.
        for (std::size_t at = other.find("CUSTM"); at != std::string::npos;
             at = other.find("CUSTM", at + 6))
          other.replace(at, 5, "CUSTOM");
        if (!FileExists(other + ".DBF")) {
          Missing(report, table->m_alias);
          continue;
        }
        path = other;
      }
      // Set before the import, so that a file which was there but could not be taken leads to the
      // report and not to the message that no files were found.
      report->found = true;
      ImportDosTable(base, path, report);
      box.StepProgress();
    }
    // The linking waits until the loop is over, when the journal and the document bases have all
    // had their turn. It is done for the files of the year alone.
    if (answer == 1 && report->found) {
      CDbTable* journal = GetTable(kJournal);
      auto* handler = journal ? dynamic_cast<CJournalHandler*>(journal->m_pHandler) : nullptr;
      if (handler) {
        CTableUseScope use(kJournal, 1);
        if (use.Open(false)) handler->LinkImportedDocuments();
      }
    }
  });
}

void ImportDosBases() {
  // The folder serves as a switch and as text for the message; the paths themselves come from
  // DOS_NAME.
  const std::string folder(plat::Trim(AcctSettingText(AcctSetting::DOS_DIR)));
  if (folder.empty()) return;
  const int answer = ShowChoiceBox(plat::LoadString(kMsgQuestion).c_str(), 1, 3,
                                   plat::LoadString(kMsgThisYear), plat::LoadString(kMsgCommon),
                                   plat::LoadString(kMsgDosCancel));
  if (answer != 1 && answer != 2) return;
  CDosFillReport report;
  FillDosBases(answer, &report);
  if (!report.found) {
    ShowMessage(plat::LoadTemplate(kMsgNoFiles, {folder}), 0, true);
    return;
  }
  if (report.left.empty()) {
    ShowMessage(nullptr, kMsgDone, true);
    return;
  }
  auto join = [](const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : "; ") + s;
    return out.empty() ? plat::LoadString(kMsgNone) : out;
  };
  std::vector<std::string> left = report.left;
  left.insert(left.end(), report.missing.begin(), report.missing.end());
  ShowMessage(plat::LoadTemplate(kMsgReport, {join(report.filled), join(left)}));
}
