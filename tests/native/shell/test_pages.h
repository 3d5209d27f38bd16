// A page table made in the test from (path, text) pairs, compressed like the packer does.
#pragma once

#include <brotli/encode.h>

#include <map>
#include <string>
#include <vector>

#include "shell/pages.h"

namespace wob::shell::testing {

class TestPages {
 public:
  // Works in two passes. The first compresses each text and appends it to the blob; the second
  // makes the entries once `paths_` and `blob_` have stopped growing, since growth can move their
  // storage. The map hands the files over sorted by path.
  explicit TestPages(const std::map<std::string, std::string>& files) {
    for (const auto& [path, text] : files) {
      std::string packed(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
      // In and out: the room available going in, the compressed length coming back.
      size_t size = packed.size();
      BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                            reinterpret_cast<const uint8_t*>(text.data()), &size,
                            reinterpret_cast<uint8_t*>(packed.data()));
      paths_.push_back(path);
      // Must come before the append, while the blob's size is still this entry's offset.
      offsets_.push_back({blob_.size(), size, text.size()});
      blob_.append(packed.data(), size);
    }
    for (size_t i = 0; i < paths_.size(); ++i) {
      entries_.push_back(PageEntry{paths_[i], offsets_[i].offset, offsets_[i].size, offsets_[i].original});
    }
    table_ = std::make_unique<PageTable>(entries_, reinterpret_cast<const uint8_t*>(blob_.data()), blob_.size());
  }
  const PageTable& table() const { return *table_; }
  // Change bytes in place only; the table was given this buffer's address and length.
  std::string& blob() { return blob_; }  // to damage it

 private:
  struct Offsets {
    size_t offset, size, original;
  };
  std::vector<std::string> paths_;
  std::vector<Offsets> offsets_;
  std::vector<PageEntry> entries_;
  std::string blob_;
  std::unique_ptr<PageTable> table_;
};

}  // namespace wob::shell::testing
