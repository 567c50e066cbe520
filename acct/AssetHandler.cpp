// CAssetHandler: the fixed-asset cards.
#include "acct/AssetHandler.h"

#include <iterator>

namespace {

constexpr const char* kNames[] = {"NODE",     "T_CODE",    "I_CODE", "A_CODE", "T_NAME",  "T_QUANT",
                                  "T_DATEK",  "T_DATEIN",  "T_DATEKS", "T_DATEOUT", "T_AVAR", "T_ASUM",
                                  "T_AMEC",   "T_MEC",     "T_PRICE", "T_PRICE2", "T_AGROUP"};
static_assert(std::size(kNames) == CAssetHandler::kFieldCount);

}  // namespace

void CAssetHandler::BindFields() { BindFieldNames(kNames, m_fields); }
