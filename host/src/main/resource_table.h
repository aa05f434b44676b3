// The embedded interface: a read-only table from request path to Brotli-compressed bytes.
//
// The table itself is generated at build time (tools/pack_resources.cc) from the built
// interface; this header is the platform-free part that looks paths up and decompresses.
#ifndef ZELVANA_HOST_MAIN_RESOURCE_TABLE_H_
#define ZELVANA_HOST_MAIN_RESOURCE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvana::host {

// One stored file. `path` starts with "/" and is case-sensitive ("/assets/index-x.js").
// `offset` and `compressed_size` locate the Brotli stream in the table's blob; `size` is the
// decompressed length in bytes.
struct ResourceEntry {
  std::string_view path;
  std::uint64_t offset;
  std::uint64_t compressed_size;
  std::uint64_t size;
};

// A resource found for a request: which entry answers it and with what content type.
struct ResolvedResource {
  const ResourceEntry* entry;
  std::string_view content_type;
};

class ResourceTable {
 public:
  // REQUIRES: `entries` sorted by path (bytewise), unique, each inside `blob`; both outlive
  // the table (the generated tables are static data).
  ResourceTable(std::span<const ResourceEntry> entries, std::span<const std::uint8_t> blob);

  // Exact lookup, nullptr when absent.
  const ResourceEntry* Find(std::string_view path) const;

  // Answers a request path with the interface's fallback order: the path itself, the path
  // followed by ".html", the path followed by "/index.html", then "/index.html". `path` is the
  // decoded path of the request URL ("/pacientes"); a path not starting with "/" is treated as
  // if it did. nullopt only when the table has no "/index.html" either.
  // Example: "/pacientes" -> "/index.html" (text/html) when no "/pacientes*" entry exists.
  std::optional<ResolvedResource> Resolve(std::string_view path) const;

  // The decompressed bytes of `entry`, or nullopt when the stored stream is damaged (a build
  // fault; the caller answers with an error instead of partial data).
  std::optional<std::string> Read(const ResourceEntry& entry) const;

  std::span<const ResourceEntry> entries() const { return entries_; }
  std::size_t compressed_bytes() const { return blob_.size(); }

 private:
  std::span<const ResourceEntry> entries_;
  std::span<const std::uint8_t> blob_;
};

// The content type answered for a path, chosen by its extension (case-insensitive):
// ".html" "text/html", ".js" "text/javascript", ".wasm" "application/wasm", …; anything
// unknown is "application/octet-stream".
std::string_view ContentTypeForPath(std::string_view path);

// Decodes %XX escapes of a URL path. nullopt for a malformed escape or an encoded NUL, which
// no stored path contains.
std::optional<std::string> DecodeUrlPath(std::string_view raw);

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_RESOURCE_TABLE_H_
