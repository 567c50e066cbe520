/*
 * Two fixtures stand here for printing a table window through a form. MakeFormBases sizes the
 * table list and hands each structure to MakeBase, which writes the file and its index through the
 * engine and then opens them again as a numbered base. TableUnderGeneralForm fills only the
 * window, form and view its caller passes in. Nothing here maps drive B, so the caller does that
 * before MakeFormBases.
 */
#pragma once
// The form bases of the benchmarks: base 15 (headers) and base 16 (rows and
// cells) made empty on drive B, each with its index and handler, and open.
#include <string>
#include <tuple>

#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "tableengine/Engine.h"
#include "wnd/TblWnd.h"

namespace blankbench {

// path comes without an extension: the engine calls get .DBF or .NTX added, while CreateTable and
// CDbTable::Open take it bare.
inline void MakeBase(const std::string& path, const CValue& structure, const char* key, int base,
                     CTblHandler* handler) {
  CreateTable(path, &structure, false);
  tbl::Open(path + ".DBF", "MAKE", 2);
  tbl::CreateIndex(path + ".NTX", key);
  // The engine lets go of the file here, because the same table is opened again below under its
  // base number.
  tbl::Close();
  CDbTable& t = *GetTable(base);
  // Attached before Open, so the base is never open without its handler.
  t.m_pHandler = handler;
  t.Open(path, "B" + std::to_string(base), true, false, 1);
}

inline void MakeFormBases() {
  // Numbers start at 0, so 17 slots are the fewest that make base 16 valid.
  SetTableCount(17);
  MakeBase("B:\\BLANKS", dbi::MakeStructure({{"CODE", "C", 6, 0}, {"FML", "C", 250, 0},
                                             {"FML2", "C", 250, 0}, {"N_OBJ", "C", 2, 0},
                                             {"FONT", "C", 100, 0}, {"SCALE", "N", 5, 0},
                                             {"WIDTH", "N", 6, 0}, {"HEIGHT", "N", 6, 0},
                                             {"LEFT", "N", 6, 0}, {"TOP", "N", 6, 0},
                                             {"RIGHT", "N", 6, 0}, {"BOTTOM", "N", 6, 0},
                                             {"COUNT", "N", 3, 0}, {"F_INC", "N", 1, 0},
                                             {"BSYS", "N", 1, 0}, {"EMPH", "N", 3, 0},
                                             {"W_INC", "C", 80, 0}, {"F_LABEL", "C", 60, 0},
                                             {"BRD", "N", 1, 0}, {"BLK", "C", 6, 0}}),
           "CODE", 15, new CBlankHeadHandler);
  // CODE and N_PP are both six characters wide, so each key has 12: the rows of one form stay
  // together, ordered by N_PP as text.
  MakeBase("B:\\BLROWS", dbi::MakeStructure({{"CODE", "C", 6, 0}, {"N_PP", "C", 6, 0},
                                             {"TYPE", "N", 1, 0}, {"TEXT", "M", 10, 0},
                                             {"FORMULA", "C", 254, 0}, {"FONT", "C", 100, 0},
                                             {"VFORMAT", "N", 1, 0}, {"HFORMAT", "N", 1, 0},
                                             {"BORDER", "N", 3, 0}, {"BSTYLE", "N", 1, 0},
                                             {"SIZE", "N", 6, 0}, {"SYM", "C", 1, 0},
                                             {"DIR", "N", 4, 0}, {"WRT", "L", 1, 0},
                                             {"BKCLR", "N", 10, 0}, {"PANCLR", "N", 10, 0},
                                             {"PAT", "N", 1, 0}, {"SCNT", "N", 3, 0}}),
           "CODE+N_PP", 16, new CBlankItemHandler);
}

// The table window over base 1 (CODE, AMT and NAME, those three columns
// rounds times over), open with its rows, printed under the general form of
// view: the form's font linked to the window, a header row and the '*' row.
inline void TableUnderGeneralForm(CTblWnd& window, CBlankWnd& form, CBlankView& view, int rounds) {
  for (int k = 0; k < 3 * rounds; ++k) {
    // Each branch deduces the same tuple of const char*, char, int, int, which the conditional
    // needs. With rounds at 2, k runs from 0 to 5 and gives CODE, AMT, NAME twice.
    const auto [name, type, len, dec] =
        k % 3 == 0 ? std::tuple{"CODE", 'C', 8, 0} : k % 3 == 1 ? std::tuple{"AMT", 'N', 10, 2}
                                                             : std::tuple{"NAME", 'C', 12, 0};
    CColumn c;
    c.Fill(&window, name, name, type, len, dec, "", "", "", "", "", -1);
    // The size before the push is the column's zero-based position. It must fit a byte: from an
    // empty window, 85 rounds give ordinals 0 to 254, and 86 would wrap.
    c.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size());
    c.m_width = 60;
    window.m_columns.push_back(std::move(c));
  }
  window.Reload(nullptr, false, false);
  window.m_open = true;
  form.m_linkedFont = true;
  form.m_font.height = -16;
  form.m_pLinked = &window;
  form.m_rows.resize(2);
  // The rows point back at this very form, so it must stay at its address while they are in use.
  for (CBlankRow& row : form.m_rows) row.m_pOwner = &form;
  form.m_rows[1].m_function = kRowRepeatStart;
  view.OnCreate();
  // Set after OnCreate, so these cell sizes stand whatever it put there.
  view.m_charWidth = 7;
  view.m_charHeight = 16;
}

}  // namespace blankbench
