#pragma once
// The tax arithmetic of an amount that includes taxes, and the breakdown of
// amounts by VAT rate.
//
// CVatSplit takes the second tax (the sales tax, NP) off the amount first and
// computes the VAT on the rest; each part is rounded to two decimals half
// away from zero. A rate of -100 gives no tax of its kind, so no input divides
// by zero.
//
// The breakdown is an array of three rows of four numbers: the rate MAX_NDS
// with the sums of the first, second and third amounts at it; the same for
// MIN_NDS; and for every other rate 0, 0, the sum of first plus second
// amounts and the sum of the third. A rate within 0.2 of a configured one
// counts as it.
class CValue;

class CVatSplit {
 public:
  CVatSplit() = default;
  // Computes at once.
  CVatSplit(double amount, double vatRate, double secondRate, double quantity);
  virtual ~CVatSplit() = default;

  // Splits amount; the VAT it contains.
  double Compute(double amount, double vatRate, double secondRate, double quantity);

  int m_decimals = 2;
  double m_vat = 0;
  double m_secondTax = 0;
  double m_net = 0;
  double m_unitPrice = 0;  // net per unit; 0 for quantity 0
};

// Adds a line's amounts at rate into breakdown. An empty value becomes the
// breakdown first (with MAX_NDS and MIN_NDS as they read now); a value that
// is neither empty nor such an array is left as it is.
void AddVatSplit(CValue& breakdown, double rate, double first, double second, double third);
