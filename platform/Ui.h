#pragma once
// Everything a person sees or answers goes through IUi: message boxes and
// questions, the choice box, Esc polling, the file, colour and font dialogs,
// font metrics, the clipboard, help and launching programs. The GUI installs
// its implementation with SetUi; until then (and in tests) the headless one
// answers. All texts are CP1251; paths are in the program's form.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Font.h"

namespace plat {

enum class MsgIcon { Warning, Information, Question, Error };
// RetryCancel buttons read strings 535 "Повторить" and 536 "Отменить".
enum class MsgButtons { Ok, YesNo, RetryCancel };
// The button pressed; the values are the classic dialog result numbers.
enum class MsgResult { None = 0, Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct MessageRequest {
  std::string text;
  std::string caption;  // "" means the application's caption
  MsgIcon icon = MsgIcon::Warning;
  MsgButtons buttons = MsgButtons::Ok;
  int defaultButton = 0;  // 0-based: 0 the first button (Yes, Retry), 1 the second
};

struct OpenFileRequest {
  std::string defaultExtension;  // without the dot, e.g. "DBF"
  std::string filter;            // "Desc (*.ext) |*.ext|Desc2 |*.x|"
  std::string initialFile;       // program form, may be ""
  std::string initialFolder;     // program form, may be ""
  bool createPrompt = false;     // offer to create a file that does not exist
  // The save dialog: any name, and no question about an existing file (the
  // caller asks it).
  bool save = false;
};

// Virtual-key numbers polled by long loops.
inline constexpr int kVkReturn = 13;
inline constexpr int kVkEscape = 27;
// The ones the windows' key map reads.
inline constexpr int kVkBack = 8;
inline constexpr int kVkTab = 9;
inline constexpr int kVkPrior = 33;  // PgUp
inline constexpr int kVkNext = 34;   // PgDn
inline constexpr int kVkEnd = 35;
inline constexpr int kVkHome = 36;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;
inline constexpr int kVkInsert = 45;
inline constexpr int kVkDelete = 46;
inline constexpr int kVkN = 78;
inline constexpr int kVkS = 83;
inline constexpr int kVkAdd = 107;       // keypad +
inline constexpr int kVkSubtract = 109;  // keypad -
inline constexpr int kVkF2 = 113;
inline constexpr int kVkF6 = 117;
inline constexpr int kVkF7 = 118;
inline constexpr int kVkF8 = 119;
inline constexpr int kVkF11 = 122;
inline constexpr int kVkF12 = 123;

// The progress box while its work runs: a caption, a text (at most 255
// characters are shown) and a bar of the range 0 to 100 (or as set), stepped
// by its step; past the end the bar starts again.
inline constexpr std::size_t kProgressTextMax = 255;
inline constexpr int kProgressRange = 100;
struct IProgressBox {
  virtual ~IProgressBox() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void SetStep(int step) = 0;
  virtual void StepProgress() = 0;
  // The bar's range 0 to range (at least 1); the bar goes back to 0. A box
  // that shows no bar ignores it.
  virtual void SetRange(int range) { (void)range; }
};

struct IUi {
  virtual ~IUi() = default;

  // A modal message box; the result is the button pressed (None when closed
  // without one, which callers treat as the last button: No, Cancel).
  virtual MsgResult MessageBox(const MessageRequest& request) = 0;

  // The choice box: up to five captions (more are not shown), defaultIndex
  // 0-based; returns the 1-based number of the button pressed, 0 when closed.
  virtual int ChoiceBox(std::string_view title, std::string_view question, int defaultIndex,
                        const std::vector<std::string>& captions) = 0;

  // True when the first pending key-down is virtualKey, which is taken out of
  // the queue; other pending key-downs are dispatched (window code may run).
  virtual bool PollKey(int virtualKey) = 0;
  // Whether a PollKey is processing events now (a paint then runs inside a
  // long loop).
  virtual bool IsPollRunning() { return false; }

  // Shows the progress box modally (no other window takes input) and runs
  // work once it is shown; the box closes when work returns. Neither Esc nor
  // the close box closes it: a work that can be stopped polls Esc (PollKey).
  // Without a display the work runs at once on a box that shows nothing.
  virtual void RunProgressBox(std::string_view caption, std::string_view text,
                              const std::function<void(IProgressBox&)>& work);

  // The wait box: the progress box in its wait mode, modal, with no close
  // box, the bar's range 0 to range and its step 1. tick runs once a second
  // (again while an earlier tick still runs, when that one opened a box) and
  // answers whether the wait goes on; Esc closes the box as cancelled. True
  // when a tick ended the wait; false when it was cancelled or no box could
  // be shown. The default runs no tick.
  virtual bool RunWaitBox(std::string_view caption, std::string_view text, int range,
                          const std::function<bool(IProgressBox&)>& tick);

  // The open dialog (createPrompt: one that offers to create a new file), or
  // the save dialog (save): the chosen path in the program's form, "" on
  // cancel.
  virtual std::string OpenFileDialog(const OpenFileRequest& request) = 0;

  // The colour dialog opened in full from rgb (0x00BBGGRR); true on OK with
  // the chosen colour stored.
  virtual bool ChooseColor(std::uint32_t& rgb) = 0;

  // The font dialog from font (its height in device units, negative for a
  // character height). On OK font receives the choice and pointSizeTenths the
  // chosen size in tenths of a point; on cancel both stay as they were.
  virtual bool ChooseFont(LogFont& font, bool showEffects, int& pointSizeTenths) = 0;

  // Metrics of the screen.
  virtual IFontMetrics& ScreenMetrics() = 0;

  virtual std::string ClipboardText() = 0;
  virtual bool SetClipboardText(std::string_view text) = 0;

  // The default warning sound.
  virtual void Beep() = 0;

  // Help by context number; popup shows the topic in a small window.
  virtual bool ShowHelp(int context, bool popup) = 0;

  // Starts a program with its arguments, never through a shell; program is
  // a path in the program's form or a name found on the search path.
  virtual bool RunProgram(std::string_view program, const std::vector<std::string>& args) = 0;
  // Opens a document with the desktop's handler for its type.
  virtual bool OpenDocument(std::string_view path) = 0;
};

// The installed implementation; the headless one until SetUi is called.
IUi& Ui();
// Installs ui (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IUi* SetUi(IUi* ui);

}  // namespace plat
