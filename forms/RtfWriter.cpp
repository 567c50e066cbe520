/*
 * Turns form rows and grid rows into RTF table rows, each gathered in three strings: row
 * definition, cell definitions and cell texts. Open must succeed before rows can be kept, and
 * Reset must come before BeginDocument, which appends to the head. Each row is a Begin call, its
 * cells, then EndRow, which sends the strings to the body file. AddFont may still extend the font
 * table in m_head while rows are written, so Finish writes the head last in time but first in the
 * target.
 */
#include "forms/RtfWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Units.h"
#include "forms/BlankWnd.h"
#include "platform/DrawFlags.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/StringTable.h"

using namespace plat::literals;

namespace {

// The bytes 0x80 to 0xFF as two lower-case hexadecimal digits.
struct HexTable {
  // Two digits and a closing zero, so that EscapeText can append an entry as a C string.
  char text[128][3];
  HexTable() {
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 128; ++i) {
      text[i][0] = digits[(0x80 + i) >> 4];
      text[i][1] = digits[(0x80 + i) & 15];
      text[i][2] = 0;
    }
  }
};
const HexTable kHex;

// An empty paragraph one point high: Writer needs a paragraph between two
// tables and after the last, and a taller one would push a full sheet over.
constexpr std::string_view kPageBreak = "{\\pard\\fs2\\sl-20\\slmult0\\par\\page}";
constexpr std::string_view kLastParagraph = "{\\pard\\fs2\\sl-20\\slmult0\\par}";

// An inch is 1440 twips or 2540 hundredths of a millimetre, so 1270 gives 720.
int Twips(int hundredthsMm) { return MulDiv(hundredthsMm, 1440, 2540); }

// For a file in the root the result is empty, and the "/" that MakeUniqueFile adds makes the path
// right again.
std::string FolderOf(const std::string& disk) {
  const std::size_t slash = disk.rfind('/');
  return slash == std::string::npos ? std::string(".") : disk.substr(0, slash);
}

// A new file of a unique name in folder, opened for writing; "" on failure.
std::FILE* MakeUniqueFile(const std::string& folder, std::string& disk) {
  disk = folder + "/.rtfXXXXXX";
  // mkstemp replaces the X's in place, so disk holds the real name afterwards.
  const int fd = ::mkstemp(disk.data());
  if (fd < 0) {
    disk.clear();
    return nullptr;
  }
  // The mode allows reading too, because Finish reads the body back through the same stream. On
  // failure the descriptor still belongs to this function and must be closed by hand.
  std::FILE* f = ::fdopen(fd, "w+b");
  if (!f) {
    ::close(fd);
    ::unlink(disk.c_str());
    disk.clear();
  }
  return f;
}

}  // namespace

CRtfWriter::~CRtfWriter() { CloseBody(); }

// Can be called repeatedly: the handle, name and failure flag are all cleared, ready for the next
// Open.
void CRtfWriter::CloseBody() {
  if (m_body) std::fclose(m_body);
  m_body = nullptr;
  if (!m_bodyDisk.empty()) ::unlink(m_bodyDisk.c_str());
  m_bodyDisk.clear();
  m_bodyFailed = false;
}

bool CRtfWriter::Open() {
  const std::string filter("Файлы RTF (*.rtf) |*.rtf|"_w);
  const std::string path =
      AskTargetFileName("RTF", filter.c_str(), m_target.empty() ? nullptr : m_target.c_str());
  if (path.empty()) return false;
  std::string disk;
  if (!plat::MapPath(path, disk)) return false;
  // The earlier body is dropped only now, so cancelling the file question leaves it in place.
  CloseBody();
  m_body = MakeUniqueFile(FolderOf(disk), m_bodyDisk);
  if (!m_body) {
    CheckTargetWritable(path);
    return false;
  }
  m_target = path;
  return true;
}

void CRtfWriter::Reset() {
  m_fonts.clear();
  // The outer group opened here stays open until the last brace that Finish writes.
  m_head = "{\\rtf1\\ansi ";
  m_colors = "{\\colortbl\\red0\\green0\\blue0;}";
  m_page.clear();
}

void CRtfWriter::BeginDocument(const CBlankWnd& form) {
  const CBlankMargins& m = form.m_margins;
  m_page = "\\paperw" + std::to_string(Twips(form.m_paperWidth)) + "\\paperh" +
           std::to_string(Twips(form.m_paperHeight)) + "\\margl" + std::to_string(Twips(m.left)) +
           "\\margr" + std::to_string(Twips(m.right)) + "\\margt" + std::to_string(Twips(m.top)) +
           "\\margb" + std::to_string(Twips(m.bottom));
  if (form.m_paperHeight < form.m_paperWidth) m_page += "\\landscape";
  m_page += ' ';
  // The font table group is left open for AddFont to append to; Finish closes it.
  m_head += "\\deff0\\deflang1049{\\fonttbl";
  m_linkedFont = form.m_linkedFont;
  m_fontScale = form.m_fontScale;
  m_defaultFont = form.m_font;
  // After Reset the font list is empty, so this font gets number 0, which \deff0 and the grid
  // cells' \f0 rely on.
  AddFont(form.m_font);
}

int CRtfWriter::AddFont(const plat::LogFont& font) {
  const int pf = font.pitchAndFamily;
  // The low two bits hold the pitch and the bits above them the family: 0x22 is pitch 2 with
  // family 0x20, giving \fswiss and \fprq2.
  const int pitch = (pf & 1) ? 1 : (pf & 2) ? 2 : 0;
  std::string entry;
  if (pf == (pitch | 0x50)) entry = "\\fdecor";
  else if (pf == (pitch | 0x30)) entry = "\\fmodern";
  else if (pf == (pitch | 0x10)) entry = "\\froman";
  else if (pf == (pitch | 0x40)) entry = "\\fscript";
  else if (pf == (pitch | 0x20)) entry = "\\fswiss";
  // Readers decode \'xx by the font's character set: the ANSI and default
  // sets would show the program's Cyrillic texts as Latin letters.
  const int charSet = font.charSet <= 1 ? 204 : font.charSet;
  entry += "\\fcharset" + std::to_string(charSet) + "\\fprq" + std::to_string(pitch) + " " +
           EscapeText(font.faceName) + ";}";
  // Size, weight and italics are not part of the entry, so fonts differing only in those share a
  // number.
  for (std::size_t i = 0; i < m_fonts.size(); ++i)
    if (m_fonts[i] == entry) return static_cast<int>(i);
  m_fonts.push_back(entry);
  const int n = static_cast<int>(m_fonts.size()) - 1;
  m_head += "{\\f" + std::to_string(n) + entry;
  return n;
}

// Positive 105 means 10.5 points and gives 21. Negative heights go through printer pixels: -16 at
// 96 dpi is -100 at 600 dpi, then -12 points, and so 24.
int CRtfWriter::HalfPoints(int height, int referenceDpi) const {
  if (height >= 0) return 2 * height / 10;
  const int r = referenceDpi > 0 ? referenceDpi : FormScreenDpiY();
  const int d = MulDiv(height, m_dpiY, r);
  const int p = MulDiv(d, 72, m_dpiY);
  return std::abs(2 * p);
}

void CRtfWriter::BeginBlankRow(const CBlankRow& row, int height) {
  m_rowDef = "{\\trowd\\trgaph24";
  m_rowText = "\\intbl ";
  m_cellDefs.clear();
  const bool linked = row.m_pOwner ? row.m_pOwner->m_linkedFont : m_linkedFont;
  // With a linked font the row height comes from the printer pixels passed in, otherwise from the
  // row's own hundredths of a millimetre.
  const int twips = linked ? MulDiv(height, 1440, m_dpiY) : Twips(row.m_height);
  // In RTF a negative \trrh sets an exact height, so the text cannot stretch the row.
  m_rowDef += "\\trrh-" + std::to_string(twips) + "\\trleft-24";
}

void CRtfWriter::AddBlankCell(std::string_view text, const CBlankCell& cell, int& right,
                              int textOffset) {
  // A row end adds neither a \cellx nor a \cell; the two counts must agree within a row.
  if (cell.IsRowEnd()) return;
  // The low four bits choose the sides, so 9 draws top and bottom. The border words must stand
  // before the \cellx of their cell.
  if (cell.m_borders & 15) {
    const char* word = cell.m_lineType == 2   ? "\\brdrth"
                       : cell.m_lineType == 1 ? "\\brdrdot"
                       : cell.m_lineType == 3 ? "\\brdrdb"
                                              : "\\brdrs";
    const struct {
      int bit;
      const char* side;
    } sides[] = {{8, "\\clbrdrt"}, {4, "\\clbrdrl"}, {1, "\\clbrdrb"}, {2, "\\clbrdrr"}};
    for (const auto& s : sides)
      if (cell.m_borders & s.bit) m_cellDefs += std::string(s.side) + word;
  }
  // \cellx takes the cell's right edge, not its width, so the caller's right adds up across the
  // row: from 0, widths 2540 and 1270 give 1440 and 2160.
  right += Twips(cell.m_width);
  m_cellDefs += "\\cellx" + std::to_string(right);

  const CBlankWnd* form = cell.m_pOwner;
  const bool linked = form ? form->m_linkedFont : m_linkedFont;
  const plat::LogFont& font = linked ? (form ? form->m_font : m_defaultFont) : cell.m_font;
  const int n = AddFont(font);
  m_rowText += "\\f" + std::to_string(n) + "\\fs" +
               std::to_string(HalfPoints(font.height, form ? form->m_fontScale : m_fontScale));
  if (textOffset >= 0) m_rowText += "\\sb" + std::to_string(MulDiv(textOffset, 1440, m_dpiY));
  m_rowText += cell.m_hAlign == 1 ? "\\qr" : cell.m_hAlign == 2 ? "\\qc" : "\\ql";
  const bool bold = font.weight > 400;
  if (bold) m_rowText += "\\b";
  if (font.italic) m_rowText += "\\i";
  if (font.underline) m_rowText += "\\ul";
  // The blank ends the last control word, which would otherwise swallow the first letters of the
  // text.
  m_rowText += ' ';
  // A picture cell gets no text but still its \cell, keeping the cell count right.
  if (cell.m_kind != kCellPicture) m_rowText += EscapeText(text);
  // Switched off again because character formatting would carry on into the next cell.
  if (bold) m_rowText += "\\b0";
  if (font.italic) m_rowText += "\\i0";
  if (font.underline) m_rowText += "\\ul0";
  m_rowText += "\\cell";
}

void CRtfWriter::BeginGridRow(const plat::Rect& line) {
  const std::string gap = std::to_string(MulDiv(2, 1440, m_dpiY));
  m_rowDef = "{\\trowd\\trgaph" + gap;
  m_rowText = "\\intbl ";
  m_cellDefs.clear();
  m_rowDef += "\\trrh-" + std::to_string(MulDiv(line.bottom - line.top, 1440, m_dpiY)) +
              "\\trleft-" + gap;
}

void CRtfWriter::AddGridCell(int right, int drawFlags, bool framed, std::string_view text,
                             int fontHeight) {
  if (framed)
    for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
      m_cellDefs += std::string(side) + "\\brdrs\\brdrw12";
  // Here right is already an edge in printer pixels, not a running sum: 1200 at 600 dpi gives
  // 2880.
  m_cellDefs += "\\cellx" + std::to_string(MulDiv(right, 1440, m_dpiX));
  m_rowText += "\\f0\\fs" + std::to_string(HalfPoints(fontHeight, FormScreenDpiY()));
  m_rowText += (drawFlags & plat::kDrawRight)    ? "\\qr"
               : (drawFlags & plat::kDrawCenter) ? "\\qc"
                                                 : "\\ql";
  m_rowText += ' ';
  m_rowText += EscapeText(text);
  m_rowText += "\\cell";
}

void CRtfWriter::EndRow() {
  m_rowText += "\\row\\pard }";
  // RTF wants the row's properties and cell edges ahead of its contents. The brace at the end of
  // m_rowText closes the group opened by the Begin call.
  WriteBody(m_rowDef);
  WriteBody(m_cellDefs);
  WriteBody(m_rowText);
  m_rowDef.clear();
  m_cellDefs.clear();
  m_rowText.clear();
}

void CRtfWriter::PageBreak() { WriteBody(kPageBreak); }

void CRtfWriter::WriteBody(std::string_view bytes) {
  if (!m_body || bytes.empty()) return;
  // The row calls return nothing, so a short write is remembered here and makes Finish fail.
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_body) != bytes.size()) m_bodyFailed = true;
}

std::string CRtfWriter::EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would miss the hexadecimal
    // branch.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\t': out += "\\tab "; break;
      // The blank ends the control word: "\par" would run into the letter after it.
      case '\n': out += "\\par "; break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          // CR LF counts as one break. \sb0 keeps the space before the cell's first line, set from
          // textOffset, from being repeated on the next paragraph.
          out += "\\par\\sb0 ";
          ++i;
        } else {
          out += '\r';
        }
        break;
      case '\\':
      case '{':
      case '}':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c >= 0x80) {
          out += "\\'";
          out += kHex.text[c - 0x80];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

bool CRtfWriter::Finish() {
  if (!m_body) return false;
  std::string disk;
  std::string newDisk;
  bool ok = !m_bodyFailed && plat::MapPath(m_target, disk);
  std::FILE* out = ok ? MakeUniqueFile(FolderOf(disk), newDisk) : nullptr;
  ok = out != nullptr;
  // After the first failure this does nothing, so the calls below need no checks of their own.
  const auto put = [&](std::string_view s) {
    if (ok && std::fwrite(s.data(), 1, s.size(), out) != s.size()) ok = false;
  };
  put(m_head);
  put("}");
  put(m_colors);
  put(m_page);
  // The stream was last written to, so it must be flushed and repositioned before it can be read.
  if (ok && (std::fflush(m_body) != 0 || std::fseek(m_body, 0, SEEK_SET) != 0)) ok = false;
  char chunk[4096];
  while (ok) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, m_body);
    if (n == 0) {
      if (std::ferror(m_body)) ok = false;
      break;
    }
    put(std::string_view(chunk, n));
  }
  put(kLastParagraph);
  put("}");
  if (out) {
    // The data is forced to disk before the rename, so the target's name does not come to stand
    // for contents still unwritten.
    if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) ok = false;
    if (std::fclose(out) != 0) ok = false;
    // mkstemp makes the file for its owner only; a document is for all.
    if (ok) ::chmod(newDisk.c_str(), 0644);
    if (ok && std::rename(newDisk.c_str(), disk.c_str()) != 0) ok = false;
    if (!ok) ::unlink(newDisk.c_str());
  }
  // The body goes on success and failure alike, so a second Finish without a new Open returns
  // false.
  CloseBody();
  if (!ok) {
    ShowMessage(plat::LoadTemplate(kMsgRtfNotWritten, {m_target}));
    return false;
  }
  SetSysVarText(SysVar::LASTRTF, m_target);
  return true;
}
