/*
 * Makes minisign public keys and signatures with libsodium from a one-byte seed, so no key has to
 * be stored. sign_parts() produces the separate pieces, file_text() joins and encodes them, and
 * sign() does both for a release. Key and signature blobs share a layout: two algorithm letters,
 * the key id, then the raw bytes.
 */
#include "signing.h"

#include <stdexcept>
#include <vector>

#include <sodium.h>

namespace wob::updates::testing {

std::string base64(std::span<const uint8_t> bytes) {
  // The length from libsodium includes the NUL it writes: 3 bytes need a buffer of 5, which leaves
  // 4 characters after pop_back().
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

std::string base64(std::string_view text) { return base64(bytes_of(text)); }

namespace {

std::string hex_id(const live::KeyId& id) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Goes from the last byte to the first, because minisign prints the id as a little-endian
  // number: bytes 10 11 in hex come out as "1110".
  for (size_t i = id.size(); i-- > 0;) {
    out += digits[id[i] >> 4];
    out += digits[id[i] & 15];
  }
  return out;
}

}  // namespace

std::string SignatureParts::file_text() const {
  std::string blob = algorithm;
  blob.append(reinterpret_cast<const char*>(id.data()), id.size());
  blob += signature;
  return base64("untrusted comment: signature from wobblin test key\n" + base64(blob) + "\ntrusted comment: " +
                trusted_comment + "\n" + base64(global_signature) + "\n");
}

TestKey::TestKey(uint8_t seed) {
  // sodium_init() returns 1 when the library is already set up, so only a negative result is a
  // failure and several keys can be made.
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  std::array<uint8_t, crypto_sign_SEEDBYTES> seed_bytes;
  seed_bytes.fill(seed);
  crypto_sign_seed_keypair(public_key_.data(), secret_key_.data(), seed_bytes.data());
  // Seed 2 gives id bytes 0x20, 0x21 and so on. The cast keeps the low byte, so seeds 1 and 17
  // share an id; seeds below 16 stay distinct.
  for (size_t i = 0; i < id_.size(); ++i) id_[i] = static_cast<uint8_t>(seed * 16 + i);
}

std::string TestKey::public_key_text() const {
  std::string blob = "Ed";
  blob.append(reinterpret_cast<const char*>(id_.data()), id_.size());
  blob.append(reinterpret_cast<const char*>(public_key_.data()), public_key_.size());
  return base64("untrusted comment: minisign public key: " + hex_id(id_) + "\n" + base64(blob) + "\n");
}

std::string TestKey::raw_sign(std::span<const uint8_t> message) const {
  std::string sig(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<uint8_t*>(sig.data()), nullptr, message.data(), message.size(), secret_key_.data());
  return sig;
}

SignatureParts TestKey::sign_parts(std::span<const uint8_t> data, std::string trusted_comment, bool prehashed) const {
  SignatureParts parts;
  parts.algorithm = prehashed ? "ED" : "Ed";
  parts.id = id_;
  // The prehashed form signs a 64-byte BLAKE2b digest instead of the data itself, and the
  // algorithm letters must match the form used.
  if (prehashed) {
    std::array<uint8_t, crypto_generichash_BYTES_MAX> digest;
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    parts.signature = raw_sign(digest);
  } else {
    parts.signature = raw_sign(data);
  }
  parts.trusted_comment = std::move(trusted_comment);
  // Covers the signature followed by the comment, so both must be set first, and changing either
  // one calls for a new raw_sign().
  parts.global_signature = raw_sign(bytes_of(parts.signature + parts.trusted_comment));
  return parts;
}

std::string TestKey::sign(std::span<const uint8_t> data, std::string_view version) const {
  return sign_parts(data, "timestamp:1767225600\tfile:wobblin\tversion:" + std::string(version)).file_text();
}

}  // namespace wob::updates::testing
