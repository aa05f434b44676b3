/*
 * Tests ResourceTable, the generated table of compressed interface files, and the two helpers the
 * scheme handler uses with it. The first test checks the table built from the fixture folder
 * against the files on disk byte for byte; the others cover Resolve's fallbacks for unknown paths,
 * refusal of entries whose stream is damaged or runs past the blob, content types by extension,
 * and percent-decoding of request paths.
 */
#include "main/resource_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zelvana::host {

// Declared here so the tests can use the table built from the fixture folder.
const ResourceTable& FixtureResources();

namespace {

// A missing file gives an empty string, since the stream then yields no characters.
std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(ZELVANA_FIXTURE_DIR) + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file under the fixture folder must be found under "/" plus its forward-slash
// relative path and read back identically; comparing the counts then proves the table has no extra
// entries.
TEST(ResourceTableTest, GeneratedTableHoldsEveryFixtureFileByteForByte) {
  const ResourceTable& table = FixtureResources();
  std::size_t files = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(ZELVANA_FIXTURE_DIR)) {
    if (!item.is_regular_file()) {
      continue;
    }
    ++files;
    std::string key =
        "/" + std::filesystem::relative(item.path(), ZELVANA_FIXTURE_DIR).generic_string();
    SCOPED_TRACE(key);
    const ResourceEntry* entry = table.Find(key);
    ASSERT_NE(entry, nullptr);
    std::optional<std::string> body = table.Read(*entry);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, ReadFixture(key));
  }
  EXPECT_EQ(table.entries().size(), files);
  // The compressed total of the whole fixture set must stay under 4096 bytes.
  EXPECT_LT(table.compressed_bytes(), 4096u);
}

// Resolve tries the exact path, then path + ".html", then path + "/index.html", then the entry
// page; a missing leading "/" is implied, matching is case-sensitive, and ".." never escapes the
// table.
TEST(ResourceTableTest, ResolveFollowsTheFallbackOrder) {
  const ResourceTable& table = FixtureResources();
  struct Case {
    const char* request;
    const char* served;
  };
  const Case cases[] = {
      {"/index.html", "/index.html"},
      {"/pacientes", "/index.html"},  // unknown: the entry page
      {"/pacientes/123/cardapios", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/sobre", "/sobre.html"},      // path + ".html"
      {"/guia", "/guia/index.html"},  // path + "/index.html"
      {"/guia/", "/guia/index.html"},
      {"/samples/answer.wasm", "/samples/answer.wasm"},
      {"samples/sample.css", "/samples/sample.css"},  // leading "/" implied
      {"/Index.html", "/index.html"},                 // case-sensitive: falls back
      {"/../index.html", "/index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    std::optional<ResolvedResource> found = table.Resolve(c.request);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->entry->path, c.served);
  }
}

// With no "/index.html" entry there is no last fallback, so an unknown path resolves to nothing,
// and no extension other than ".html" is tried.
TEST(ResourceTableTest, ResolveWithoutEntryPageFindsNothing) {
  static const ResourceEntry kEntries[] = {{"/a.js", 0, 0, 0}};
  ResourceTable table(kEntries, {});
  EXPECT_FALSE(table.Resolve("/missing").has_value());
  EXPECT_EQ(table.Resolve("/a.js")->entry->path, "/a.js");
  EXPECT_FALSE(table.Resolve("/a").has_value());  // no ".js" guessing
}

// Both entries fail as a whole: the first stream is cut short and the second points past the end
// of the blob, so Read answers nothing rather than part of a body.
TEST(ResourceTableTest, DamagedStreamsAreRefusedNotServedPartly) {
  static const std::uint8_t kBlob[] = {0x1b, 0x03, 0x00, 0xf8};  // truncated stream
  static const ResourceEntry kEntries[] = {
      {"/bad.js", 0, sizeof kBlob, 4}, {"/outside.js", 2, 100, 4},  // reaches past the blob
  };
  ResourceTable table(kEntries, kBlob);
  EXPECT_FALSE(table.Read(kEntries[0]).has_value());
  EXPECT_FALSE(table.Read(kEntries[1]).has_value());
}

// The type follows the last extension of the last component, ignoring letter case; no extension, a
// trailing dot, a dot in a folder name or an unlisted extension all give application/octet-stream.
TEST(ContentTypeForPathTest, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-BxR776Ht.js", "text/javascript"},
      {"/assets/m.mjs", "text/javascript"},
      {"/assets/index-Qv9i9M9a.css", "text/css"},
      {"/assets/IO-DdhiW9rK.svg", "image/svg+xml"},
      {"/avaliacao/cao-ecc-1.jpg", "image/jpeg"},
      {"/avaliacao/tabelas/x.pdf", "application/pdf"},
      {"/dados/medicamentos-mapa-162.json", "application/json"},
      {"/modelo-importar-pacientes.csv", "text/csv"},
      {"/como-baixar-windows.mp4", "video/mp4"},
      {"/assets/engine-x.wasm", "application/wasm"},
      {"/icon-32.png", "image/png"},
      {"/fonts/a.woff2", "font/woff2"},
      {"/favicon.ico", "image/x-icon"},
      {"/FOTO.JPG", "image/jpeg"},
      {"/.well-known/assetlinks.json", "application/json"},
      {"/LICENSE", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
      {"/x.exe", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ContentTypeForPath(c.path), c.type);
  }
}

// %XX escapes decode to bytes (so "%2F" becomes a slash); a short or non-hex escape, a lone "%" at
// the end, and an escaped NUL make the whole path invalid.
TEST(DecodeUrlPathTest, DecodesEscapesAndRefusesMalformedOnes) {
  EXPECT_EQ(DecodeUrlPath("/avalia%C3%A7%C3%A3o/a%20b.jpg"), "/avaliação/a b.jpg");
  EXPECT_EQ(DecodeUrlPath("/plain"), "/plain");
  EXPECT_EQ(DecodeUrlPath("/a%2Fb"), "/a/b");
  EXPECT_EQ(DecodeUrlPath("/bad%2"), std::nullopt);
  EXPECT_EQ(DecodeUrlPath("/bad%zz"), std::nullopt);
  EXPECT_EQ(DecodeUrlPath("/nul%00"), std::nullopt);
  EXPECT_EQ(DecodeUrlPath("/end%"), std::nullopt);
}

}  // namespace
}  // namespace zelvana::host
