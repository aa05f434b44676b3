/*
 * Looks up and unpacks the embedded interface files. Find does a binary search over the
 * path-sorted entries. Resolve feeds its fallback candidates to Find and pairs the first hit with
 * ContentTypeForPath. Read decompresses one entry's Brotli stream out of the shared blob.
 * DecodeUrlPath turns a raw request path into the decoded form Resolve expects.
 */
#include "main/resource_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace zelvana::host {

ResourceTable::ResourceTable(std::span<const ResourceEntry> entries,
                             std::span<const std::uint8_t> blob)
    : entries_(entries), blob_(blob) {}

const ResourceEntry* ResourceTable::Find(std::string_view path) const {
  // lower_bound depends on the constructor's rule that entries are sorted bytewise; string_view's
  // operator< compares in that same order.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const ResourceEntry& e, std::string_view p) { return e.path < p; });
  if (it == entries_.end() || it->path != path) {
    return nullptr;
  }
  return &*it;
}

std::optional<ResolvedResource> ResourceTable::Resolve(std::string_view path) const {
  std::string request(path);
  // Example: "pacientes" becomes "/pacientes", and an empty path becomes "/".
  if (request.empty() || request.front() != '/') {
    request.insert(request.begin(), '/');
  }
  // "/guia/" looks for "/guia/index.html", not "/guia//index.html".
  std::string directory = request;
  // "/guia/" and "/guia//" both shrink to "/guia". The root keeps its one slash and is then
  // cleared, so its index candidate is "/index.html" rather than "//index.html".
  while (directory.size() > 1 && directory.back() == '/') {
    directory.pop_back();
  }
  if (directory == "/") {
    directory.clear();
  }

  // For "/guia/" the candidates are "/guia/", "/guia/.html", "/guia/index.html" and "/index.html".
  // The first entry found wins, so an exact file beats a ".html" page, which beats a folder index,
  // which beats the root index.
  const std::string candidates[] = {request, request + ".html", directory + "/index.html",
                                    "/index.html"};
  for (const std::string& candidate : candidates) {
    if (const ResourceEntry* entry = Find(candidate)) {
      return ResolvedResource{entry, ContentTypeForPath(entry->path)};
    }
  }
  return std::nullopt;
}

std::optional<std::string> ResourceTable::Read(const ResourceEntry& entry) const {
  // Checking offset first and then comparing against blob_.size() - offset means the subtraction
  // never wraps and offset + compressed_size is never computed, so it cannot overflow.
  if (entry.offset > blob_.size() || entry.compressed_size > blob_.size() - entry.offset) {
    return std::nullopt;
  }
  // The buffer is sized from the stored length, and decoded_size tells Brotli that capacity, so a
  // stream that decodes to more bytes fails instead of writing past the buffer.
  std::string out(entry.size, '\0');
  size_t decoded_size = out.size();
  BrotliDecoderResult result =
      BrotliDecoderDecompress(entry.compressed_size, blob_.data() + entry.offset, &decoded_size,
                              reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream that decodes to fewer bytes is refused as well, so a caller never gets a string with
  // zero bytes left over at its end.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.size) {
    return std::nullopt;
  }
  return out;
}

namespace {

// Extensions the interface build emits. Keep lower case.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kContentTypes{{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"svg", "image/svg+xml"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"pdf", "application/pdf"},
    {"json", "application/json"},
    {"csv", "text/csv"},
    {"mp4", "video/mp4"},
    {"wasm", "application/wasm"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"txt", "text/plain"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"xml", "application/xml"},
}};

}  // namespace

std::string_view ContentTypeForPath(std::string_view path) {
  // With no '/', npos + 1 wraps to 0 and the whole path is the name. Example: "/assets/App.JS"
  // gives the extension "JS", lowered to "js", which is "text/javascript"; "/LICENSE" and "/a."
  // both fall back to "application/octet-stream".
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) {
    return "application/octet-stream";
  }
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  for (const auto& [known, type] : kContentTypes) {
    if (extension == known) {
      return type;
    }
  }
  return "application/octet-stream";
}

std::optional<std::string> DecodeUrlPath(std::string_view raw) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') {
      return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
      return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
    }
    return -1;
  };
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out.push_back(raw[i]);
      continue;
    }
    // A '%' at index i needs two characters after it, so the size must be at least i + 3; "%4" or
    // a trailing "%" fails.
    if (i + 2 >= raw.size()) {
      return std::nullopt;
    }
    int high = hex(raw[i + 1]);
    int low = hex(raw[i + 2]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    // Example: "%20" gives high 2 and low 0, so 2 * 16 + 0 = 32, a space; i then skips the two hex
    // digits.
    char decoded = static_cast<char>(high * 16 + low);
    if (decoded == '\0') {
      return std::nullopt;
    }
    out.push_back(decoded);
    i += 2;
  }
  return out;
}

}  // namespace zelvana::host
