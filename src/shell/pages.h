// The embedded page table: every file of the page tree, brotli-compressed, compiled into the
// binary by tools/pack. Keys are paths beginning with "/" ("/stage.html", "/3d/lib/host.js").
// Immutable after construction; safe to read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wob::shell {

struct PageEntry {
  std::string_view path;
  size_t offset = 0;         // into the table's blob
  size_t size = 0;           // compressed bytes
  size_t original_size = 0;  // bytes after decompression
};

class PageTable {
 public:
  // entries sorted by path (the packer writes them so); blob holds every entry's bytes.
  PageTable(std::span<const PageEntry> entries, const uint8_t* blob, size_t blob_size);

  const PageEntry* find(std::string_view path) const;
  // The file's bytes, decompressed; an error for a path not in the table or a damaged entry.
  Result<std::string> read(std::string_view path) const;
  std::span<const PageEntry> entries() const { return entries_; }

 private:
  std::span<const PageEntry> entries_;
  const uint8_t* blob_;
  size_t blob_size_;
};

// The table compiled into this binary (defined by the packed page library it links).
const PageTable& embedded_pages();

// The Content-Type of a table path, by its extension (application/octet-stream when unknown).
std::string_view content_type(std::string_view path);

}  // namespace wob::shell
