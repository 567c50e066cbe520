#pragma once
// The opening balances of a month on the trees of the chart and the plan
// (walk modes 11 and 12), shared by both trees: the key of a node is
// N_COUNT or NODE, its balances are its base-35 row of the walk's month.
//
// What it keeps true:
// - mode 12 appends no row for a node that has none and reads it as 0; a
//   group whose sum is not 0 gets its row, so that the sum is kept;
// - mode 11 appends a missing ancestor's row, so that no difference is
//   lost; a key beginning with '*' (the root) is passed over and ends the
//   climb;
// - a month outside 1..12 or a base 35 that is not open changes nothing.
#include <string_view>
#include <vector>

class CTblHandler;
class CValue;

// Mode 11: a balance typed into a node is carried into every ancestor (the
// walk values: month, debit side as a logical, the difference).
inline constexpr int kCarryRestWalkMode = 11;
// Mode 12: the groups' opening balances are the sums of their children
// (the walk value: the month).
inline constexpr int kGroupRestWalkMode = 12;
// The values a group sums in mode 12: the chart its two amounts, the plan
// its amounts and quantities.
inline constexpr int kChartRestValues = 2;
inline constexpr int kPlanRestValues = 4;

// Mode 11 at an ancestor of key: its row of the month takes the
// difference on its side. False at the root, which ends the climb.
bool CarryRestIntoAncestor(CTblHandler* monthRest, std::string_view key, const CValue* month,
                           const CValue* debit, const CValue* difference);
// Mode 12 before a node's children: a group opens an accumulator of count
// values.
void OpenRestNode(std::vector<std::vector<double>>& accumulators, bool group, int count);
// Mode 12 after a node's children: a group writes its accumulator into its
// row and closes it; then the node's row goes into the parent's
// accumulator. False when a write failed.
bool CloseRestNode(std::vector<std::vector<double>>& accumulators, bool group,
                   CTblHandler* monthRest, std::string_view key, const CValue* month, int count);
