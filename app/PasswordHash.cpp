/*
 * Turns a password into a salted text form and checks a password against such a form. Making and
 * checking go through the same derivation, so the trim, the digest and the byte counts agree on
 * both sides. When checking, the form is parsed first and its own salt and iteration count drive
 * the derivation, so nothing is derived from a form that cannot be read. No state is kept between
 * calls.
 */
#include "app/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/Text.h"

namespace pwhash {
namespace {

constexpr std::string_view kPrefix = "PBKDF2$";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Beyond this a stored form would only make every login hang.
constexpr int kMaxIterations = 10000000;

struct Parsed {
  int iterations = 0;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
};

std::string Hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

// Takes only the lower-case digits that Hex writes: 'c' gives 12, while 'C' gives -1 and makes the
// whole form unreadable.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text must have exactly two digits a byte: 32 for the salt, 64 for the hash. After a bad
// digit out may be partly filled, so use it only when the result is true.
template <std::size_t N>
bool FromHex(std::string_view text, std::array<unsigned char, N>& out) {
  if (text.size() != N * 2) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return true;
}

bool Parse(std::string_view form, Parsed* p) {
  // Blanks after the form, as in a padded field, would otherwise count as hash digits and fail the
  // length test.
  form = plat::TrimRight(form);
  if (form.substr(0, kPrefix.size()) != kPrefix) return false;
  form.remove_prefix(kPrefix.size());
  const std::size_t d1 = form.find('$');
  if (d1 == std::string_view::npos) return false;
  const std::string_view count = form.substr(0, d1);
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), p->iterations);
  // from_chars stops at the first character that is not a digit, so the end test is what refuses
  // "1000x"; "-5" is read and then fails the range.
  if (ec != std::errc() || end != count.data() + count.size() || p->iterations < 1 ||
      p->iterations > kMaxIterations)
    return false;
  form.remove_prefix(d1 + 1);
  const std::size_t d2 = form.find('$');
  if (d2 == std::string_view::npos) return false;
  // A third '$' falls into the hash part and is refused there as a bad digit.
  return FromHex(form.substr(0, d2), p->salt) && FromHex(form.substr(d2 + 1), p->hash);
}

bool Derive(std::string_view password, const unsigned char* salt, int iterations,
            unsigned char* out) {
  password = plat::TrimRight(password);
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                           static_cast<int>(kSaltBytes), iterations, EVP_sha256(),
                           static_cast<int>(kHashBytes), out) == 1;
}

}  // namespace

bool MakeStoredForm(std::string_view password, std::string* form, int iterations) {
  // The same range as in Parse, so that a form made here can be read back.
  if (!form || iterations < 1 || iterations > kMaxIterations) return false;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return false;
  if (!Derive(password, salt.data(), iterations, hash.data())) return false;
  *form = std::string(kPrefix) + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) +
          "$" + Hex(hash.data(), hash.size());
  return true;
}

bool Verify(std::string_view password, std::string_view form) {
  Parsed p;
  if (!Parse(form, &p)) return false;
  std::array<unsigned char, kHashBytes> hash{};
  if (!Derive(password, p.salt.data(), p.iterations, hash.data())) return false;
  // CRYPTO_memcmp takes equally long wherever the first difference lies; an ordinary comparison
  // would show by its time how many leading bytes agree.
  return CRYPTO_memcmp(hash.data(), p.hash.data(), kHashBytes) == 0;
}

bool IsStoredForm(std::string_view form) {
  Parsed p;
  return Parse(form, &p);
}

}  // namespace pwhash
