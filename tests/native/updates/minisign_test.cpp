#include <gtest/gtest.h>

#include "signing.h"
#include "updates/live/minisign.h"

namespace wob::updates::live {
namespace {

using testing::base64;
using testing::bytes_of;
using testing::TestKey;

std::string blob_text(std::string tag, size_t size) {
  std::string blob = tag;
  blob.resize(size, '\x07');
  return base64(blob);
}

TEST(MinisignPayloadLine, IsTheSecondLineOfTheDecodedFile) {
  EXPECT_EQ(minisign_payload_line(base64("untrusted comment: x\nRWQkey\n")).value(), "RWQkey");
  EXPECT_EQ(minisign_payload_line(base64("one\ntwo")).value(), "two");
  EXPECT_FALSE(minisign_payload_line(base64("only one line")).ok());
  EXPECT_FALSE(minisign_payload_line(base64("bad \xff utf-8\nline")).ok());
  EXPECT_FALSE(minisign_payload_line("not base64!").ok());
}

TEST(DecodeMinisignBlob, ChecksLengthAndTag) {
  struct Case {
    std::string tag;
    size_t size;
    bool ok;
  };
  for (const Case& c : {Case{"Ed", 74, true}, Case{"ED", 74, true}, Case{"Ee", 74, false}, Case{"Ed", 73, false},
                        Case{"Ed", 75, false}}) {
    auto id = decode_minisign_blob(blob_text(c.tag, c.size), kSignatureBlobSize, {"Ed", "ED"});
    EXPECT_EQ(id.ok(), c.ok) << c.tag << " " << c.size;
    if (id.ok()) {
      EXPECT_EQ(id.value(), (KeyId{7, 7, 7, 7, 7, 7, 7, 7}));
    }
  }
  EXPECT_FALSE(decode_minisign_blob(blob_text("ED", 42), kPublicKeyBlobSize, {"Ed"}).ok());
}

TEST(VerifySignature, AcceptsBothFormsAndCatchesEveryDamage) {
  const TestKey key(9);
  auto public_key = parse_public_key(key.public_key_text());
  ASSERT_TRUE(public_key.ok()) << public_key.error();
  EXPECT_EQ(public_key->id, key.id());
  const std::string data = "the program bytes";

  for (bool prehashed : {true, false}) {
    auto parts = key.sign_parts(bytes_of(data), "timestamp:1\tversion:1.2.3", prehashed);
    auto sig = parse_signature(parts.file_text());
    ASSERT_TRUE(sig.ok()) << sig.error();
    EXPECT_EQ(sig->prehashed, prehashed);
    EXPECT_TRUE(verify_signature(public_key.value(), sig.value(), bytes_of(data)).ok());
    EXPECT_FALSE(verify_signature(public_key.value(), sig.value(), bytes_of(data + "!")).ok());
  }

  auto parts = key.sign_parts(bytes_of(data), "timestamp:1\tversion:1.2.3");
  parts.trusted_comment = "timestamp:1\tversion:9.9.9";  // the comment changed after signing
  auto sig = parse_signature(parts.file_text());
  ASSERT_TRUE(sig.ok());
  EXPECT_EQ(verify_signature(public_key.value(), sig.value(), bytes_of(data)).error(),
            "minisign: trusted comment does not match");

  auto other = TestKey(10).sign_parts(bytes_of(data), "version:1.2.3");
  EXPECT_EQ(verify_signature(public_key.value(), parse_signature(other.file_text()).value(), bytes_of(data)).error(),
            "minisign: signed with another key");
}

TEST(ParseSignature, RefusesDamagedFiles) {
  const TestKey key(9);
  auto good = key.sign_parts(bytes_of("x"), "version:1.0.0");
  auto short_blob = good;
  short_blob.signature.pop_back();  // a 73-byte blob
  auto no_comment = base64("untrusted comment: x\n" + base64(std::string("ED") + std::string(72, 'a')) + "\n");
  for (const std::string& text : {short_blob.file_text(), no_comment, base64("a\nb\nc\nd\n")})
    EXPECT_FALSE(parse_signature(text).ok());
}

TEST(TrustedCommentField, FindsTabSeparatedFields) {
  EXPECT_EQ(trusted_comment_field("timestamp:5\tfile:w\tversion:0.7.26", "version").value(), "0.7.26");
  EXPECT_EQ(trusted_comment_field("version:0.7.26 extra", "version").value(), "0.7.26 extra");
  EXPECT_FALSE(trusted_comment_field("timestamp:5\tfile:version:1", "version").ok());
  EXPECT_FALSE(trusted_comment_field("xversion:1", "version").ok());
}

}  // namespace
}  // namespace wob::updates::live
