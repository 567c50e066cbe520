#pragma once
// CRtfWriter: a printout as an RTF file. The printout measures and places
// everything on the printer's surface as for paper; the writer turns every
// printed form row and grid row into one RTF table row. The head (fonts,
// page) is known only at the end, so the rows go into a body file first and
// Finish puts head and body together.
//
// What the writer keeps true:
// - the body is a file of its own, made new and unique in the target's
//   folder; it never touches another file, and it goes at Finish and when
//   the writer is destroyed;
// - the target is replaced whole: Finish writes a new file beside it and
//   renames it over the target, so an abandoned or failed printout leaves
//   the old file as it was (a failure is told, message 2320);
// - every text is escaped, so no text can break the document; the default
//   font is always \f0;
// - between pages the body gets one page break, none after the last.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "forms/BlankRowWriter.h"
#include "platform/Font.h"
#include "wnd/PrintParams.h"

class CBlankWnd;

inline constexpr int kMsgRtfNotWritten = 2320;  // "Файл %s не записан: ошибка записи"

class CRtfWriter : public IBlankRowWriter, public IGridRowWriter {
 public:
  CRtfWriter() = default;
  ~CRtfWriter() override;
  CRtfWriter(const CRtfWriter&) = delete;
  CRtfWriter& operator=(const CRtfWriter&) = delete;

  // Asks for the target (the last one proposed): 542 when it exists, 530
  // when it cannot be written. True when the body file is ready.
  bool Open();
  void Reset();
  // The page string of the form's page and margins; its default font
  // becomes font 0.
  void BeginDocument(const CBlankWnd& form);
  // The font's number, entering it in the font table when it is new.
  int AddFont(const plat::LogFont& font);

  void BeginBlankRow(const CBlankRow& row, int height) override;
  void AddBlankCell(std::string_view text, const CBlankCell& cell, int& right,
                    int textOffset) override;
  void BeginGridRow(const plat::Rect& line) override;
  void AddGridCell(int right, int drawFlags, bool framed, std::string_view text,
                   int fontHeight) override;
  void EndRow() override;
  // Between two pages.
  void PageBreak();

  static std::string EscapeText(std::string_view text);
  // A font height as half-points: positive tenths of a point, or negative
  // pixels at referenceDpi (0 counts as the screen's).
  int HalfPoints(int height, int referenceDpi) const;

  // Writes the target; false, with message 2320, when it could not be.
  bool Finish();

  const std::string& Target() const { return m_target; }
  bool IsOpen() const { return m_body != nullptr; }

  int m_dpiX = 600;  // the printer surface's resolutions
  int m_dpiY = 600;

 private:
  void WriteBody(std::string_view bytes);
  void CloseBody();

  std::string m_target;    // program form; proposed again by the next Open
  std::string m_bodyDisk;  // the body file on disk
  std::FILE* m_body = nullptr;
  bool m_bodyFailed = false;
  std::string m_head;
  std::string m_page;
  std::string m_colors;
  std::string m_rowDef;
  std::string m_rowText;
  std::string m_cellDefs;
  std::vector<std::string> m_fonts;
  bool m_linkedFont = false;
  int m_fontScale = 0;
  plat::LogFont m_defaultFont;
};
