/*
 * Turns base64 minisign texts into keys and signatures and checks data against them with
 * libsodium. Two layers of base64 are involved: decoded_lines unwraps the whole file into lines,
 * then decode_blob decodes the blob held by one of those lines. Both kinds of blob start alike,
 * with a two-byte algorithm tag and an eight-byte key id, and the key or signature follows from
 * offset 10. Parsing settles only the shape; the cryptography is in verify_signature, so a parsed
 * trusted comment means nothing until that call has succeeded.
 */
#include "updates/live/minisign.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <sodium.h>

namespace wob::updates::live {
namespace {

// Splits on the newline character alone and keeps whatever follows the last one as a line, so a
// two-line file that ends in a newline gives three lines, the third empty. That is why the callers
// test for a minimum number of lines and not an exact one.
Result<std::vector<std::string>> decoded_lines(std::string_view text) {
  auto bytes = base64_decode(text);
  if (!bytes) return error(bytes.error());
  std::string file(bytes->begin(), bytes->end());
  if (file.find('\0') != std::string::npos) return error("minisign: not a text file");
  // Validate UTF-8 strictly: a comment with broken bytes is a damaged file, not a text to guess at.
  for (size_t i = 0; i < file.size();) {
    const auto c = static_cast<unsigned char>(file[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 0x6, so two bytes. A stray
    // continuation byte such as 0x80 matches no pattern and gives 0, which has to be refused
    // because i would otherwise never advance.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > file.size()) return error("minisign: not UTF-8");
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(file[i + k]) >> 6) != 0x2) return error("minisign: not UTF-8");
    i += n;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = file.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(file.substr(start, nl - start));
  lines.push_back(file.substr(start));
  return lines;
}

Result<Bytes> decode_blob(std::string_view text, size_t expected_length,
                          std::initializer_list<std::string_view> tags) {
  auto blob = base64_decode(text);
  if (!blob) return blob;
  // The length is settled before the tag is read, since the view below takes two bytes without
  // looking at the size.
  if (blob->size() != expected_length) return error("minisign: wrong blob length");
  const std::string_view tag(reinterpret_cast<const char*>(blob->data()), 2);
  if (std::find(tags.begin(), tags.end(), tag) == tags.end()) return error("minisign: unknown algorithm");
  return blob;
}

}  // namespace

Result<std::string> minisign_payload_line(std::string_view text) {
  auto lines = decoded_lines(text);
  if (!lines) return error(lines.error());
  if (lines->size() < 2) return error("minisign: no second line");
  return std::move(lines->at(1));
}

Result<KeyId> decode_minisign_blob(std::string_view text, size_t expected_length,
                                   std::initializer_list<std::string_view> tags) {
  auto blob = decode_blob(text, expected_length, tags);
  if (!blob) return error(blob.error());
  KeyId id;
  std::copy_n(blob->begin() + 2, id.size(), id.begin());
  return id;
}

Result<PublicKey> parse_public_key(std::string_view text) {
  auto line = minisign_payload_line(text);
  if (!line) return error(line.error());
  auto blob = decode_blob(line.value(), kPublicKeyBlobSize, {"Ed"});
  if (!blob) return error(blob.error());
  PublicKey key;
  std::copy_n(blob->begin() + 2, key.id.size(), key.id.begin());
  // The tag fills bytes 0-1, the id 2-9 and the key 10-41. That adds up to the 42 bytes
  // decode_blob insisted on, so neither copy runs past the blob.
  std::copy_n(blob->begin() + 10, key.key.size(), key.key.begin());
  return key;
}

Result<Signature> parse_signature(std::string_view text) {
  auto lines = decoded_lines(text);
  if (!lines) return error(lines.error());
  if (lines->size() < 4) return error("minisign: signature file too short");
  auto blob = decode_blob(lines->at(1), kSignatureBlobSize, {"Ed", "ED"});
  if (!blob) return error(blob.error());
  Signature sig;
  // Only "Ed" and "ED" get through decode_blob, so the second byte alone tells them apart.
  sig.prehashed = blob.value()[1] == 'D';
  std::copy_n(blob->begin() + 2, sig.id.size(), sig.id.begin());
  std::copy_n(blob->begin() + 10, sig.signature.size(), sig.signature.begin());

  constexpr std::string_view kTrusted = "trusted comment: ";
  const std::string& comment = lines->at(2);
  if (comment.compare(0, kTrusted.size(), kTrusted) != 0) return error("minisign: no trusted comment");
  sig.trusted_comment = comment.substr(kTrusted.size());

  auto global = base64_decode(lines->at(3));
  if (!global) return error(global.error());
  // The destination is a fixed 64-byte array, so any other length must be refused before the copy.
  if (global->size() != sig.global_signature.size()) return error("minisign: wrong global signature length");
  std::copy(global->begin(), global->end(), sig.global_signature.begin());
  return sig;
}

Status verify_signature(const PublicKey& key, const Signature& signature, std::span<const uint8_t> data) {
  // sodium_init may be called again and again: it returns 1 when the library is already set up,
  // and only a negative result is a failure.
  if (sodium_init() < 0) return error("minisign: crypto library unavailable");
  if (key.id != signature.id) return error("minisign: signed with another key");

  // Declared outside the branch because message may point into it until the signature has been
  // checked.
  std::array<uint8_t, crypto_generichash_BYTES_MAX> digest;
  const uint8_t* message = data.data();
  size_t message_size = data.size();
  if (signature.prehashed) {
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    message = digest.data();
    message_size = digest.size();
  }
  if (crypto_sign_verify_detached(signature.signature.data(), message, message_size, key.key.data()) != 0)
    return error("minisign: signature does not match");

  // The global signature covers the 64 signature bytes followed by the comment without its
  // "trusted comment: " prefix, just as parse_signature stored it. Including the signature ties
  // the comment to it, so a comment taken from another signature file fails here.
  std::vector<uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0)
    return error("minisign: trusted comment does not match");
  return {};
}

Result<std::string> trusted_comment_field(std::string_view comment, std::string_view name) {
  size_t start = 0;
  while (start <= comment.size()) {
    size_t end = comment.find('\t', start);
    if (end == std::string_view::npos) end = comment.size();
    std::string_view field = comment.substr(start, end - start);
    // The colon must follow the name directly, so "versions:1" does not answer for "version". With
    // "timestamp:1" and "version:0.7.26" separated by a tab, the first field ends at 11, the
    // second starts at 12, and the text after its colon, "0.7.26", is returned. The first match
    // wins.
    if (field.size() > name.size() && field.substr(0, name.size()) == name && field[name.size()] == ':')
      return std::string(field.substr(name.size() + 1));
    start = end + 1;
  }
  return error("minisign: trusted comment has no " + std::string(name));
}

}  // namespace wob::updates::live
