#pragma once
// CWndBase: one window of the windows register, one object per window
// number for the whole run. It holds the description read from the register
// (code blocks, colours, rectangle, font, flags), its working state and its
// links to other windows, the usage scope of its bases and its view
// behaviour. The register reader fills the description; lengths stay in
// tenths of a millimetre until the window is first scaled to the screen
// (scale pending), which the writers respect when they write them back.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MenuData.h"
#include "core/CodeArray.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Font.h"
#include "platform/Rect.h"
#include "wnd/ViewHandler.h"

class CWndBase {
 public:
  CWndBase(int number = 0, int kind = 0);
  virtual ~CWndBase();
  CWndBase(const CWndBase&) = delete;
  CWndBase& operator=(const CWndBase&) = delete;

  // W_BASES: entries "base[,order]" separated by ';' replace the bases of
  // the usage scope; the window's base is the first one. Entries that do not
  // read as numbers are skipped.
  void SetBases(std::string_view text);
  // W_MENU: entries "popup|state,state,..." separated by ';' give the item
  // states bound while the window is shown. Entries without a popup of that
  // number, or that do not split so, are skipped.
  void SetMenuStates(std::string_view text);

  // The key of the window's records in the registers: the number with at
  // least two digits.
  std::string RegisterKey() const;

  plat::LogFont m_font;
  CTableUseScope m_scope;
  CTableUseScope m_auxScope;
  CValue m_workValue;
  CValue m_startKey;
  CValue m_argument;
  CValue m_lastFound;
  CValue m_savedStartKey;

  CCodeArray m_initCode;      // W_INIT
  CCodeArray m_keyCode;       // W_KEY
  CCodeArray m_headCode;      // W_BHEAD
  CCodeArray m_inCode;        // W_BIN
  CCodeArray m_outCode;       // W_BOUT
  CCodeArray m_addCode;       // W_BADD
  CCodeArray m_afterAddCode;  // W_BAPOST
  CCodeArray m_delCode;       // W_BDEL
  CCodeArray m_dispCode;      // W_BDISP
  CCodeArray m_postCode;      // W_BPOST
  CCodeArray m_resetCode;     // W_BRESET
  CCodeArray m_firstCode;     // W_BFIRST

  std::unique_ptr<CViewHandler> m_pViewHandler;
  CDbTable* m_pTable = nullptr;  // the first base of W_BASES; not owned
  CWndBase* m_pChild = nullptr;
  CWndBase* m_pCaller = nullptr;
  std::vector<int> m_moveList;
  int m_regRecord = 0;  // the record in the windows register, 0 for none
  int m_lastMenuCmd = 0;
  int m_statusMode = 0;
  int m_savedStatusMode = 0;
  int m_pendingAction = 0;
  std::vector<CMenuPos> m_menuStates;
  plat::Rect m_rect;

  // 0x00BBGGRR.
  std::uint32_t m_bkColor = 0;      // W_BKCOLOR
  std::uint32_t m_textColor = 0;    // W_PANCOLOR
  std::uint32_t m_bkSelColor = 0;   // W_BKSLT
  std::uint32_t m_txtSelColor = 0;  // W_TXTSLT
  std::uint32_t m_bkFixColor = 0;   // W_BKFIX
  std::uint32_t m_txtFixColor = 0;  // W_TXTFIX
  std::uint32_t m_gridColor = 0;    // W_GRIDCLR
  std::uint32_t m_bkDelColor = 0;   // W_BKDEL
  std::uint32_t m_txtDelColor = 0;  // W_TXTDEL

  std::string m_heading;   // W_HEAD
  std::string m_caption;
  std::string m_prompt;    // W_PROMPT
  std::string m_fontText;  // W_FONT, kept as read even when it does not parse

  int m_access = 3;
  int m_curRow = 0;
  int m_curCol = 0;
  int m_prevRow = 0;
  int m_prevCol = 0;
  int m_selCount = 0;
  std::int16_t m_rightsNumber = 0;  // W_SAF, the window number for 0
  std::int16_t m_windowMenu = 0;    // W_CONTEXT
  std::uint8_t m_innerWindow = 0;   // W_INWIND
  std::uint8_t m_number = 0;
  std::uint8_t m_formsNumber = 0;   // W_BLK
  std::uint8_t m_kind = 0;          // W_TTYPE

  bool m_scalePending = true;
  bool m_keepPosition = false;
  bool m_widthOnlyAutosize = false;  // W_AWT
  bool m_panelSwitching = false;
  bool m_offersSubstitution = false;
  bool m_multiSelect = true;
  bool m_rowLoopRunning = false;
  bool m_stopRowLoop = false;
  bool m_reloadPending = false;
  bool m_reopenPending = false;
  bool m_editing = false;
  bool m_addingRows = false;
  bool m_choiceChildRunning = false;
  bool m_closing = false;
  bool m_endEditGuard = false;
  bool m_open = false;
  bool m_readOnly = false;
  bool m_regReadOnly = false;  // W_SAFETY
  bool m_movable = false;      // W_MOVE
  bool m_modified = false;
  bool m_loaded = false;
  bool m_layoutChanged = false;
  bool m_loadAtStart = false;  // W_START
  bool m_captionBar = true;    // W_TITLE
  bool m_forChoice = false;
  bool m_autoChoice = false;
  bool m_openInner = false;
  bool m_endOfRows = true;
  bool m_autosize = false;     // W_ASIZE
  bool m_vScroll = false;      // W_VSCROLL
  bool m_modalRun = false;
  bool m_helpTopic = false;    // W_HELP
  bool m_system = false;       // W_SYS
  bool m_statusUpdate = true;
  bool m_deferredAction = false;
  bool m_openingOther = false;
};
