/*
 * Looks up embedded pages by path, unpacks them and names their content type. read goes through
 * find, checks that the entry lies within the blob, then decompresses into a string of the
 * recorded size.
 */
#include "shell/pages.h"

#include <algorithm>
#include <array>
#include <utility>

#include <brotli/decode.h>

namespace wob::shell {

PageTable::PageTable(std::span<const PageEntry> entries, const uint8_t* blob, size_t blob_size)
    : entries_(entries), blob_(blob), blob_size_(blob_size) {}

const PageEntry* PageTable::find(std::string_view path) const {
  // Binary search, so unsorted entries could be missed. lower_bound gives the first path not less
  // than the wanted one, hence the equality check after it.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const PageEntry& e, std::string_view p) { return e.path < p; });
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

Result<std::string> PageTable::read(std::string_view path) const {
  const PageEntry* e = find(path);
  if (!e) return error("no page " + std::string(path));
  // Subtracting instead of adding offset and size avoids wrap-around. With a blob of 100, offset
  // 90 and size 20, 20 exceeds the remaining 10 and the entry is refused.
  if (e->offset > blob_size_ || e->size > blob_size_ - e->offset) {
    return error("page " + std::string(path) + " lies outside the table");
  }
  std::string out(e->original_size, '\0');
  // Passed in as the room available, handed back as the bytes written; a stream that unpacks to
  // fewer bytes than recorded is therefore caught too.
  size_t out_size = out.size();
  auto rc = BrotliDecoderDecompress(e->size, blob_ + e->offset, &out_size,
                                    reinterpret_cast<uint8_t*>(out.data()));
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != e->original_size) {
    return error("page " + std::string(path) + " is damaged");
  }
  return out;
}

std::string_view content_type(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".glb", "model/gltf-binary"},
      {".png", "image/png"},
      {".webp", "image/webp"},
  }};
  // Only the last path segment counts, so a dot in a folder name is no extension.
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  // A leading dot starts no extension: "/.html" gets the default type, while "/a.min.js" matches
  // ".js". Matching is case-sensitive.
  if (dot != std::string_view::npos && dot > 0) {
    auto ext = name.substr(dot);
    for (const auto& [e, type] : kTypes) {
      if (e == ext) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace wob::shell
