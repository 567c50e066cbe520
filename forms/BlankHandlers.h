#pragma once
// The handlers of the form bases: base 15 holds one header per form, base 16
// one record per row and one per cell. The register of bases builds them
// without arguments; each takes its base from the registry and binds its
// fields by name whenever the base's descriptors are built (a field the base
// lacks gets -1 and is skipped by what needs it).
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CBlankHeadHandler : public CTblHandler {
 public:
  enum Field : int {
    CODE, FML, FML2, N_OBJ, FONT, SCALE, WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM,
    COUNT, F_INC, BSYS, EMPH, W_INC, F_LABEL, BRD, BLK, kFieldCount
  };
  static constexpr int kBase = 15;

  CBlankHeadHandler();
  void BindFields() override;
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  std::array<std::int16_t, kFieldCount> m_fields{};
};

class CBlankItemHandler : public CTblHandler {
 public:
  enum Field : int {
    TYPE, TEXT, FORMULA, FONT, VFORMAT, HFORMAT, BORDER, BSTYLE, SIZE, CODE, N_PP,
    SYM, DIR, WRT, BKCLR, PANCLR, PAT, SCNT, kFieldCount
  };
  static constexpr int kBase = 16;

  CBlankItemHandler();
  void BindFields() override;
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  std::array<std::int16_t, kFieldCount> m_fields{};
};
