#pragma once
// The stored form of a password: "PBKDF2$<iterations>$<salt>$<hash>", a
// random 16-byte salt and 32 bytes of PBKDF2-HMAC-SHA256, both in lower-case
// hex. The iteration count travels in the form so that it can be raised
// later without breaking stored passwords. The password is its CP1251 bytes,
// trimmed on the right. No reversible form of a password exists anywhere.
#include <string>
#include <string_view>

namespace pwhash {

inline constexpr int kIterations = 100000;

// The stored form of password; false (and form untouched) when no salt
// could be made.
bool MakeStoredForm(std::string_view password, std::string* form, int iterations = kIterations);
// Whether password matches the stored form. A blank or unreadable form
// matches nothing.
bool Verify(std::string_view password, std::string_view form);
// Whether form is readable as a stored form at all.
bool IsStoredForm(std::string_view form);

}  // namespace pwhash
