#pragma once
// One DBT memo file: 512-byte blocks, block 0 holding the next free block,
// each text written with 0x1A 0x1A after it and read up to its first 0x1A. Blocks are never reused. In shared use a
// write allocates its blocks under an exclusive lock on a byte beyond the
// file's end, so two stations never take the same blocks.
#include <cstdint>
#include <string>
#include <string_view>

namespace tbl {

inline constexpr std::uint32_t kDbtBlock = 512;
// Longest text read back; a longer chain is taken as damage.
inline constexpr std::size_t kMaxMemo = 64u << 20;

class DbtFile {
 public:
  DbtFile() = default;
  ~DbtFile();
  DbtFile(const DbtFile&) = delete;
  DbtFile& operator=(const DbtFile&) = delete;

  bool Attach(int fd, const std::string& name, bool shared);
  void CloseFile();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  void MarkWritten() { written_ = true; }
  // An empty memo file: block 0 only, next free block 1.
  static bool WriteEmpty(int fd, const std::string& name);

  // Text from block; false with a fault when the chain is damaged.
  bool Read(std::uint32_t block, std::string& text);
  // Can the format hold this text? (No 0x1A anywhere.)
  static bool Storable(std::string_view text);
  // Writes text into fresh blocks; block is where it starts.
  bool Write(std::string_view text, std::uint32_t& block);
  bool Reset();
  // Durable now; or within about a second.
  bool Flush();
  void FlushSoon();

 private:
  bool ReadNext(std::uint32_t& next);
  int fd_ = -1;
  bool written_ = false;  // since last made durable
  std::string name_;
  bool shared_ = true;
};

}  // namespace tbl
