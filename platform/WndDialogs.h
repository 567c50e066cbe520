#pragma once
// The dialogs of the window engine that change a window or a column. The
// caller fills a request, the dialog shows it and, on OK, gives the edited
// fields back in the same request; a cancel leaves the request as it was and
// gives false. The GUI installs its implementation with SetWndDialogs; until
// then (and in tests) the headless one answers. Texts are CP1251.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"

namespace plat {

// The table column dialog ("Столбец Таблицы").
struct ColumnDialogRequest {
  char typeLetter = 'C';  // selects the type text and the controls enabled
  int maxLength = 255;
  int maxDecimals = 0;
  int length = 0;         // 1 .. maxLength
  int decimals = 0;       // 0 .. maxDecimals
  std::string name;       // the column's heading
  std::string fieldName;  // read-only
  std::string separator;  // at most one character
  bool wordWrap = false;
  bool totals = false;
  bool disabled = false;
  int alignment = -1;     // radio index: 0 left, 1 right, 2 centre
  int number = 0;         // the column's number in its table, read-only
  bool hideZeros = false;
};

// The window parameters dialog ("Параметры Окна"): the column checks are
// offered only when columnChecks is set (table windows).
struct WndParamRequest {
  bool title = false;          // W_TITLE
  bool autosize = false;       // W_ASIZE
  bool columnNames = false;    // the header band
  bool columnFooters = false;  // the footer band
  bool columnChecks = false;
};

// One screen element of the colour dialog ("Настройка Цвета"): its text's
// string number and its colours (0x00BBGGRR), each changeable or not.
struct ColorElement {
  int textId = 0;
  std::uint32_t background = 0;
  std::uint32_t text = 0;
  bool backgroundChangeable = true;
  bool textChangeable = true;
};
struct ColorDialogRequest {
  std::vector<ColorElement> elements;
};

// The calculator ("Калькулятор") as its dialog drives it: the rules keep the
// fields and the state between runs; the dialog shows them and forwards input.
struct ICalculatorRules {
  virtual ~ICalculatorRules() = default;
  virtual std::string& Expression() = 0;
  virtual const std::string& ResultText() const = 0;
  virtual int Decimals() const = 0;
  virtual bool SubstitutionAllowed() const = 0;
  // The rectangle kept from the last run, empty without one.
  virtual Rect SavedRect() const = 0;
  // The fields' font as W_FONT text; empty for the default.
  virtual std::string FontText() const = 0;
  // "Шрифт": keeps the chosen font for the next runs.
  virtual void SetFontText(const std::string& text) = 0;
  virtual bool Evaluate() = 0;
  virtual void SpinDecimals(int step) = 0;
  // "Подставить" and Ctrl+Enter: true when the dialog is to close.
  virtual bool Substitute() = 0;
  virtual bool CtrlEnter() = 0;
  // Every close, with the dialog's rectangle.
  virtual void Close(const Rect& rect) = 0;
};

// The About box ("О программе"): its caption, the icon's resource number
// and its two texts (the second of three lines).
struct AboutRequest {
  std::string caption;
  int icon = 0;
  std::string title;
  std::string text;
};

// The working-period dialog ("Установка Периода") as its rules drive it: the
// rules apply each change at once and keep the copy for Cancel; the dialog
// shows the values after every call and forwards the user's input.
struct IPeriodDialogClient {
  static constexpr int kYearEditor = 2001;
  static constexpr int kQuarterList = 2002;
  static constexpr int kMonthList = 2003;

  virtual ~IPeriodDialogClient() = default;
  virtual const std::vector<std::string>& QuarterItems() const = 0;
  virtual const std::vector<std::string>& MonthItems() const = 0;
  virtual int Year() const = 0;
  virtual int QuarterIndex() const = 0;
  virtual int MonthIndex() const = 0;
  // The year editor's text changed (digits only; "" while empty).
  virtual void YearTyped(const std::string& text) = 0;
  // The user chose item index in the quarter or the month list.
  virtual void ComboChanged(int control, int index) = 0;
  // The year editor accepted its modified text (32996); focus is the
  // control that has the focus, 0 for none of the three.
  virtual void YearAccepted(int focus) = 0;
  virtual void Ok() = 0;
  virtual void Cancel() = 0;
  // F1 on a control.
  virtual void Help(int control) = 0;
};

// The row parameters dialog ("Параметры строки") and the page setup dialog
// ("Параметры страницы") as their rules drive them: the rules keep every
// value as typed and answer every control; the dialog shows the values and
// the enabling after every call and forwards each input. Ok gives false
// when a value is refused (the rules said why), refused then naming the edit
// that gets the focus; the dialog stays open.
struct IRowParamDialogClient {
  static constexpr int kHeight = 1039;
  static constexpr int kPrintAll = 1041;    // 1041 to 1043: print on 0, 1, 2
  static constexpr int kPrintFirst = 1042;
  static constexpr int kPrintLast = 1043;
  static constexpr int kFormula = 1044;
  static constexpr int kFunction = 1045;
  static constexpr int kRepeat = 1046;
  static constexpr int kHeightForSelected = 1097;

  virtual ~IRowParamDialogClient() = default;
  virtual const std::vector<std::string>& FunctionItems() const = 0;
  // The text of the height, the formula or the repeat edit.
  virtual std::string Text(int control) const = 0;
  virtual int PrintOn() const = 0;  // 0 to 2, -1 for none
  virtual int FunctionIndex() const = 0;
  virtual bool HeightForSelected() const = 0;
  virtual bool IsEnabled(int control) const = 0;
  virtual int MaxFormulaLength() const = 0;
  virtual void Typed(int control, const std::string& text) = 0;
  virtual void PrintOnChosen(int printOn) = 0;
  virtual void FunctionChosen(int index) = 0;
  virtual void HeightForSelectedSet(bool on) = 0;
  virtual bool Ok(int* refused) = 0;
  virtual void Cancel() = 0;
};

struct IPageSetupDialogClient {
  static constexpr int kPortrait = 1033;
  static constexpr int kLandscape = 1034;
  static constexpr int kLeft = 1035;
  static constexpr int kRight = 1036;
  static constexpr int kTop = 1037;
  static constexpr int kBottom = 1038;

  virtual ~IPageSetupDialogClient() = default;
  // The text of a margin's edit, in millimetres.
  virtual std::string Text(int control) const = 0;
  virtual bool Landscape() const = 0;
  virtual void Typed(int control, const std::string& text) = 0;
  // A radio button: false when a margin holds no number in its range (the
  // paper is then not turned).
  virtual bool OrientationChosen(bool landscape, int* refused) = 0;
  virtual bool Ok(int* refused) = 0;
  virtual void Cancel() = 0;
};

// The print options ("Параметры печати"): the page range, the copies and
// the four printing options, kept by the rules as typed and checked on OK.
struct IPrintParamDialogClient {
  static constexpr int kEconomy = 1025;
  static constexpr int kNoForm = 1026;
  static constexpr int kSubLevels = 1027;
  static constexpr int kCalledTable = 1028;
  static constexpr int kFirstPage = 1029;
  static constexpr int kLastPage = 1030;
  static constexpr int kCopies = 1031;
  static constexpr int kAllPages = 1032;

  virtual ~IPrintParamDialogClient() = default;
  // The text of a page or copies edit.
  virtual std::string Text(int control) const = 0;
  virtual bool Checked(int control) const = 0;
  virtual bool IsEnabled(int control) const = 0;
  virtual void Typed(int control, const std::string& text) = 0;
  virtual void CheckSet(int control, bool on) = 0;
  // A help request on control (0 for the dialog itself).
  virtual void Help(int control) = 0;
  virtual bool Ok(int* refused) = 0;
  virtual void Cancel() = 0;
};

// The cell parameters ("Параметры ячейки"): a sheet of four pages, each a
// dialog of its own (so two pages use the number 1058), over the values of
// one cell or of the first of a group. The rules keep every value as typed
// and answer every control; the sheet shows the page's values and enabling
// after every call. A page is activated each time it is shown; Ok gives
// false when a value is refused, naming the page and the edit.
struct ICellParamSheetClient {
  static constexpr int kSizePage = 105;    // "Выравнивание"
  static constexpr int kPropPage = 106;    // "Параметры"
  static constexpr int kBorderPage = 109;  // "Рамка"
  static constexpr int kFillPage = 118;    // "Заливка"
  // The size page.
  static constexpr int kWidth = 1057;
  static constexpr int kLines = 1058;
  static constexpr int kHAlign = 1059;  // radios: 0 left, 1 right, 2 centre
  static constexpr int kVAlign = 1062;  // radios: 0 bottom, 1 top, 2 centre
  static constexpr int kApplyWidth = 1094;
  static constexpr int kApplyHAlign = 1095;
  static constexpr int kApplyVAlign = 1096;
  // The properties page.
  static constexpr int kFormula = 1058;
  static constexpr int kType = 1065;     // radios: 0 ordinary (1065), 1 picture (1066)
  static constexpr int kDisplay = 1067;  // radios: the kinds 0 to 3
  static constexpr int kApplyDisplay = 1093;
  // The border page: the six boxes, the line type radios, the apply boxes.
  static constexpr int kNoBorder = 1047;
  static constexpr int kAround = 1048;
  static constexpr int kTop = 1049;
  static constexpr int kRight = 1050;
  static constexpr int kBottom = 1051;
  static constexpr int kLeft = 1052;
  static constexpr int kLineType = 1053;
  static constexpr int kApplyBorders = 1091;
  static constexpr int kApplyLineType = 1092;
  // The fill page.
  static constexpr int kTextColor = 1005;
  static constexpr int kBackColor = 1007;
  static constexpr int kPattern = 1008;
  static constexpr int kTextOther = 1011;
  static constexpr int kBackOther = 1012;
  static constexpr int kApplyText = 1099;
  static constexpr int kApplyBack = 1100;
  static constexpr int kApplyPattern = 1101;

  virtual ~ICellParamSheetClient() = default;
  // The pages in the order shown, and each page's caption.
  virtual std::vector<int> Pages() const = 0;
  virtual std::string PageCaption(int page) const = 0;
  virtual void Activate(int page) = 0;
  // The width, the lines or the formula.
  virtual std::string Text(int page, int control) const = 0;
  virtual void Typed(int page, int control, const std::string& text) = 0;
  virtual int MaxFormulaLength() const = 0;
  virtual bool FormulaReadOnly() const = 0;
  // A radio group's choice; choosing the picture type asks for its file.
  virtual int Choice(int group) const = 0;
  virtual void Chosen(int group, int index) = 0;
  virtual bool Checked(int control) const = 0;
  virtual void CheckSet(int control, bool on) = 0;
  // A radio group, a box or a list: whether the user may change it.
  virtual bool IsEnabled(int control) const = 0;
  // The items of a colour list (0x00BBGGRR) and the one selected; the
  // pattern list's numbers and the pattern selected.
  virtual const std::vector<std::uint32_t>& ColorItems(int list) const = 0;
  virtual int SelectedItem(int list) const = 0;
  virtual const std::vector<int>& PatternItems() const = 0;
  virtual int Pattern() const = 0;
  virtual void ItemChosen(int list, int item) = 0;
  // "Другой" beside a colour list: the colour dialog.
  virtual void OtherColor(int button) = 0;
  // What the sample shows.
  virtual std::uint32_t SampleBackground() const = 0;
  virtual std::uint32_t SampleText() const = 0;
  virtual bool Ok(int* refusedPage, int* refused) = 0;
  virtual void Cancel() = 0;
};

struct IWndDialogs {
  virtual ~IWndDialogs() = default;
  // Runs the column dialog modally; true on OK with request updated.
  virtual bool ColumnDialog(ColumnDialogRequest& request) = 0;
  virtual bool WndParamDialog(WndParamRequest& request) = 0;
  virtual bool ColorDialog(ColorDialogRequest& request) = 0;
  // Runs the calculator modally; true when the user substituted.
  virtual bool CalculatorDialog(ICalculatorRules& calculator) = 0;
  // Shows the About box modally.
  virtual void AboutDialog(const AboutRequest& request);
  // Runs the period dialog modally; true when it ended with OK. It ends
  // through the client's Ok or Cancel. Without a display it cancels.
  virtual bool PeriodDialog(IPeriodDialogClient& client);
  // The form's row parameters and page setup, run modally; true on OK.
  // Without a display they cancel.
  virtual bool RowParamDialog(IRowParamDialogClient& client);
  virtual bool PageSetupDialog(IPageSetupDialogClient& client);
  virtual bool PrintParamDialog(IPrintParamDialogClient& client);
  virtual bool CellParamSheet(ICellParamSheetClient& client);
};

// The installed implementation; the headless one until SetWndDialogs is called.
IWndDialogs& WndDialogs();
// Installs dialogs (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IWndDialogs* SetWndDialogs(IWndDialogs* dialogs);

}  // namespace plat
