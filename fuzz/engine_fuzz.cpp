// Opens and reads a table made of the fuzzer's bytes: a DBF, its DBT and an
// NTX. Input: two 16-bit little-endian lengths (DBF, DBT), then the DBF, the
// DBT and the NTX bytes. With TESK_FUZZ_SEED_DIR set, the start-up writes a
// sound table there as the first seed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tableengine/Engine.h"

namespace {

// Set once at start-up; Put, Get and the table paths all build on it.
std::string g_dir;

void Ignore(tbl::ErrorInfo*) {}

void Put(const std::string& name, const std::uint8_t* p, std::size_t n) {
  std::ofstream out(g_dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
}

std::string Get(const std::string& name) {
  std::ifstream in(g_dir + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSeed(const char* seedDir) {
  tbl::CreateBegin(g_dir + "/F.DBF", "F", 1, 3);
  tbl::CreateField("CODE", "C", 6, 0);
  tbl::CreateField("SUM", "N", 10, 2);
  tbl::CreateField("NOTE", "M", 10, 0);
  if (!tbl::CreateEnd()) return;
  tbl::CreateIndex(g_dir + "/F.NTX", "CODE+STR(SUM,10,2)");
  const char* codes[] = {"A1", "B22", "A0", "Z9"};
  for (const char* c : codes) {
    tbl::AppendBlank();
    // 27 bytes: one for the deletion mark, 6 for CODE, 10 for SUM and 10 for NOTE. So CODE starts
    // at 1 and SUM at 7.
    std::string rec(27, ' ');
    rec.replace(1, std::string(c).size(), c);
    rec.replace(7, 10, "     12.50");
    tbl::WriteRecord(rec.data());
    tbl::MemoWrite("NOTE", 3072, std::string("memo of ") + c);
  }
  // The table is closed before its files are read back, so that they are complete.
  tbl::Close();
  std::string dbf = Get("F.DBF"), dbt = Get("F.DBT"), ntx = Get("F.NTX");
  std::string in;
  // Low byte first, as LLVMFuzzerTestOneInput reads it: 300 is stored as 0x2C 0x01.
  in.push_back(static_cast<char>(dbf.size() & 0xFF));
  in.push_back(static_cast<char>(dbf.size() >> 8));
  in.push_back(static_cast<char>(dbt.size() & 0xFF));
  in.push_back(static_cast<char>(dbt.size() >> 8));
  in += dbf + dbt + ntx;
  std::ofstream out(std::string(seedDir) + "/seed-table", std::ios::binary | std::ios::trunc);
  out << in;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/tesk-fuzz-XXXXXX";
  // A fresh directory for each process keeps parallel runs from overwriting each other's files.
  if (!mkdtemp(tmpl)) std::abort();
  g_dir = tmpl;
  // Static because the engine is given its address and goes on being used after this function
  // returns.
  static tbl::ErrorInfo info;
  tbl::SetErrorHandler(&Ignore, &info);
  if (const char* seed = std::getenv("TESK_FUZZ_SEED_DIR")) WriteSeed(seed);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::size_t dbfLen = data[0] | (data[1] << 8);
  std::size_t dbtLen = data[2] | (data[3] << 8);
  data += 4;
  size -= 4;
  dbfLen = std::min(dbfLen, size);
  // Clamped to what the DBF leaves, so the NTX length cannot wrap below zero: with 100 bytes and
  // lengths 80 and 50, the DBT gets 20 and the NTX none.
  dbtLen = std::min(dbtLen, size - dbfLen);
  Put("T.DBF", data, dbfLen);
  Put("T.DBT", data + dbfLen, dbtLen);
  Put("T.NTX", data + dbfLen + dbtLen, size - dbfLen - dbtLen);
  if (!tbl::Open(g_dir + "/T.DBF", "T", 1)) return 0;
  // Sized only after Open, since the record length comes from the input.
  std::string buf(static_cast<std::size_t>(tbl::RecordLength()), ' ');
  std::string memoField;
  for (int i = 1; i <= tbl::FieldCount(); ++i)
    if (tbl::FieldType(tbl::FieldName(i)) == "M") memoField = tbl::FieldName(i);
  tbl::SetHideDeleted(data[0] & 1);
  int n = 0;
  // The cap bounds the time spent on one input, whatever its header or index claims.
  for (tbl::GoTop(); !tbl::Eof() && n < 200; tbl::Skip(1), ++n) {
    tbl::ReadRecord(buf.data());
    if (!memoField.empty()) tbl::MemoRelease(tbl::MemoRead(memoField));
  }
  tbl::GoBottom();
  tbl::Skip(-3);
  if (tbl::OpenIndex(g_dir + "/T.NTX")) {
    tbl::CurrentKey();
    tbl::Seek("A");
    tbl::Seek("B2", 2);
    n = 0;
    for (tbl::GoBottom(); !tbl::Bof() && n < 200; tbl::Skip(-1), ++n) tbl::ReadRecord(buf.data());
    // n runs on from the backward walk, so this loop has at least 200 steps left of its 400.
    for (tbl::GoTop(); !tbl::Eof() && n < 400; tbl::Skip(1), ++n) tbl::ReadRecord(buf.data());
  }
  // Reached with or without an index, so the next input starts with no table open.
  tbl::Close();
  return 0;
}
