// Minisign public keys and signatures, as the update service publishes them: each text is the
// base64 of a whole minisign file (a public-key file of two lines, or a signature file of four:
// untrusted comment, signature blob, trusted comment, global signature).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "updates/live/base64.h"

namespace wob::updates::live {

using KeyId = std::array<uint8_t, 8>;

inline constexpr size_t kPublicKeyBlobSize = 42;  // "Ed", key id, Ed25519 public key
inline constexpr size_t kSignatureBlobSize = 74;  // "Ed" or "ED", key id, Ed25519 signature

// The second line of the minisign file whose base64 is `text` (it must be UTF-8).
Result<std::string> minisign_payload_line(std::string_view text);

// The key id of a blob given as base64: its length must be `expected_length` and it must start
// with one of `tags`.
Result<KeyId> decode_minisign_blob(std::string_view text, size_t expected_length,
                                   std::initializer_list<std::string_view> tags);

struct PublicKey {
  KeyId id{};
  std::array<uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED": the signature is over the BLAKE2b-512 of the file
  KeyId id{};
  std::array<uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<uint8_t, 64> global_signature{};  // over signature + trusted comment
};

// `text` is the base64 of a public-key file.
Result<PublicKey> parse_public_key(std::string_view text);
// `text` is the base64 of a signature file.
Result<Signature> parse_signature(std::string_view text);

// Checks the key id, the signature over `data` and the global signature over the trusted comment.
Status verify_signature(const PublicKey& key, const Signature& signature, std::span<const uint8_t> data);

// The value of the "name:value" field of a trusted comment (fields are separated by tabs).
Result<std::string> trusted_comment_field(std::string_view comment, std::string_view name);

}  // namespace wob::updates::live
