// Minisign key pairs made from fixed seeds, and signature files made with them, for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "updates/live/minisign.h"

namespace wob::updates::testing {

std::string base64(std::span<const uint8_t> bytes);
std::string base64(std::string_view text);

// The pieces of a signature file before it is encoded, so a test can damage one of them.
struct SignatureParts {
  std::string algorithm = "ED";
  live::KeyId id{};
  std::string signature;  // raw 64 bytes
  std::string trusted_comment;
  std::string global_signature;  // raw 64 bytes
  // base64 of the four-line file
  std::string file_text() const;
};

class TestKey {
 public:
  // The same seed gives the same key pair in every run.
  explicit TestKey(uint8_t seed);
  const live::KeyId& id() const { return id_; }
  // base64 of the two-line public-key file, like the built-in keys
  std::string public_key_text() const;
  SignatureParts sign_parts(std::span<const uint8_t> data, std::string trusted_comment, bool prehashed = true) const;
  // A signature file text for a release of `version`.
  std::string sign(std::span<const uint8_t> data, std::string_view version) const;
  // Signs bytes as minisign's global signature does (for re-signing a damaged comment).
  std::string raw_sign(std::span<const uint8_t> message) const;

 private:
  std::array<uint8_t, 32> public_key_{};
  std::array<uint8_t, 64> secret_key_{};
  live::KeyId id_{};
};

inline std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace wob::updates::testing
