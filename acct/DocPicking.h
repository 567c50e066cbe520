#pragma once
// Picking a document or an operation through a chain of windows, and the
// quantity prompt. The picking routines pass their parameters to the windows
// they open in the settings T_NUM, T_NBase, T_DATE and T_DOC; the answer is
// held by the behaviour of window 52 (the operations), read through
// IDocPickAnswer. Each gives the chosen number, or 0 when nothing was chosen.
#include <string>
#include <string_view>

class CDbTable;
class CValue;

// Empties a work base. Zap refuses a shared base: then the records are
// deleted one by one, so a rebuild never adds to the last one's rows.
bool EmptyWorkBase(CDbTable* base);

// What the behaviour of window 52 holds after a choice.
struct IDocPickAnswer {
  virtual ~IDocPickAnswer() = default;
  virtual bool PickedFlag() const = 0;
  virtual int PickedNumber() const = 0;
  virtual std::string PickedText() const = 0;
  // Clears the flag and the number.
  virtual void ClearPick() = 0;
};

// The base of the documents of a picking window: 51 for 49, 47 for 50, else 0.
int RegisterBaseOfWindow(int window);
// Picks a document through window 51, opened by window n (which must exist
// and be open) with key. value (may be null) becomes the answer's text.
int OpenWindowWithParams(const CValue& key, int window, int second, CValue* value,
                         const std::string* text);
// Picks an operation type through window 55 (then a new document through
// window 56 when the type names one) and a document through window 51.
int ChooseOperationDocument(const CValue& key, int window, int second, const CValue* value);
// Asks a quantity for name (a number 11.3). Cancel keeps it and gives false.
bool AskQuantity(double* quantity, std::string_view name);
