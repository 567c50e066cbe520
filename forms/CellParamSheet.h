#pragma once
// CClParam: the rules of the cell parameters sheet ("Параметры ячейки") and
// of its four pages: the size and alignment (CClSize), the formula and kind
// (CClProp), the borders (CClBord) and the fill (CClrCell). The pages open on
// the values of the first cell; for a group of cells each page's apply boxes
// say which of them the other cells take. The sheet on the screen (or the
// headless answers) works the pages through the client calls; the rules
// keep every value as typed and check them on OK, so a refused value keeps
// the sheet open and no cell changes before OK.
//
// Widths are millimetres here, hundredths in the cell.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WndDialogs.h"
#include "wnd/WndDialogRules.h"

class CBlankCell;

class CClSize {
 public:
  static constexpr double kMinWidth = 0.5;  // mm
  static constexpr double kMaxWidth = 500;
  static constexpr int kMaxLines = 60;

  // The apply boxes only for a group, the lines only for one cell.
  void OnSetActive();
  // The typed width and lines; false with the range message, refused naming
  // the edit.
  bool DoDataExchange(int* refused);

  double m_width = 0;  // mm
  int m_hAlign = 0;
  int m_vAlign = 0;
  bool m_applyHAlign = false;
  bool m_applyVAlign = false;
  bool m_applyWidth = false;
  int m_lines = 1;
  bool m_group = false;
  std::string m_widthText;
  std::string m_linesText;
  bool m_applyEnabled = false;
  bool m_linesEnabled = true;
};

class CClProp {
 public:
  static constexpr int kOrdinary = 0;
  static constexpr int kPicture = 1;

  void OnSetActive();
  // "Рисунок": the file dialog for a BMP; a file that loads becomes the
  // formula and the type, one that does not is named in a message and the
  // type stays.
  void OnPictureType();
  void OnOrdinaryType();
  bool DoDataExchange(int* refused);

  std::string m_formula;  // a picture's BMP path
  int m_type = kOrdinary;
  int m_display = 0;
  bool m_applyDisplay = false;
  bool m_group = false;
  bool m_allPictures = false;  // every cell of the group is a picture
  int m_maxFormula = 255;
  bool m_formulaReadOnly = false;
  bool m_typeEnabled = true;
  bool m_displayEnabled = true;
  bool m_applyEnabled = false;
};

class CClBord {
 public:
  // One of the six boxes 1047 to 1052 clicked.
  void OnSideClicked(int control);
  void OnSetActive();
  // The sides from the cell's bits and back.
  void SetBits(int bits);
  int Bits() const;

  bool m_bottom = false;
  bool m_around = false;
  bool m_left = false;
  bool m_none = true;
  bool m_right = false;
  bool m_top = false;
  int m_lineType = 0;
  bool m_applyBorders = false;
  bool m_applyLineType = false;
  bool m_group = false;
  bool m_applyEnabled = false;
};

class CClrCell {
 public:
  // The lists on the first activation; the colours selected in them, each
  // joining its list when it is none of the 16.
  void OnSetActive();
  void OnTextColorChange(int item);
  void OnBackColorChange(int item);
  void OnPatternChange(int item);
  // "Другой": the colour dialog from the list's colour; its choice is
  // selected, joining the list when new.
  void OnOtherColor(bool text);

  std::uint32_t m_back = 0xFFFFFF;
  std::uint32_t m_text = 0;  // the cell's pattern colour
  int m_pattern = 0;
  bool m_applyBack = false;
  bool m_applyText = false;
  bool m_applyPattern = false;
  bool m_group = false;
  CColorList m_textList;
  CColorList m_backList;
  std::vector<int> m_patterns;
  int m_textItem = -1;
  int m_backItem = -1;
  bool m_filled = false;
};

class CClParam : public plat::ICellParamSheetClient {
 public:
  // The pages from the first of cells (at least one).
  explicit CClParam(const std::vector<CBlankCell*>& cells);
  // Runs the sheet over cells; true on OK with them changed. A read-only
  // form refuses with a message.
  static bool EditCells(std::vector<CBlankCell*>& cells);
  // OK's values into the cells: the first takes the pages, the others what
  // the apply boxes say.
  void Apply(const std::vector<CBlankCell*>& cells) const;

  // ---- the client --------------------------------------------------------
  std::vector<int> Pages() const override;
  std::string PageCaption(int page) const override;
  void Activate(int page) override;
  std::string Text(int page, int control) const override;
  void Typed(int page, int control, const std::string& text) override;
  int MaxFormulaLength() const override { return m_prop.m_maxFormula; }
  bool FormulaReadOnly() const override { return m_prop.m_formulaReadOnly; }
  int Choice(int group) const override;
  void Chosen(int group, int index) override;
  bool Checked(int control) const override;
  void CheckSet(int control, bool on) override;
  bool IsEnabled(int control) const override;
  const std::vector<std::uint32_t>& ColorItems(int list) const override;
  int SelectedItem(int list) const override;
  const std::vector<int>& PatternItems() const override { return m_fill.m_patterns; }
  int Pattern() const override { return m_fill.m_pattern; }
  void ItemChosen(int list, int item) override;
  void OtherColor(int button) override;
  std::uint32_t SampleBackground() const override { return m_fill.m_back; }
  std::uint32_t SampleText() const override { return m_fill.m_text; }
  bool Ok(int* refusedPage, int* refused) override;
  void Cancel() override {}

  CClSize m_size;
  CClProp m_prop;
  CClBord m_border;
  CClrCell m_fill;
  bool m_group = false;

 private:
  bool* BoxOf(int control);
};
