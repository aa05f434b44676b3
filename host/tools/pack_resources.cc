// Packs a folder (the built interface) into a C++ resource table for the host.
//
//   pack_resources <input-dir> <output.cc> <output.bin> <function-name>
//
// Every regular file becomes one entry keyed by "/" + its relative path, Brotli-compressed into
// <output.bin>; <output.cc> defines `const ResourceTable& zelvana::host::<function-name>()` and
// pulls the blob in with .incbin, which keeps compile time flat however large the interface
// grows. Outputs are rewritten only when their content changes, so an unchanged interface does
// not relink the host.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Packed {
  std::string path;
  std::uint64_t offset;
  std::uint64_t compressed_size;
  std::uint64_t size;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteIfChanged(const fs::path& file, const std::string& content) {
  if (fs::exists(file) && ReadFile(file) == content) {
    return;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) {
    std::cerr << "pack_resources: cannot write " << file << "\n";
    std::exit(1);
  }
}

// Already-compressed formats gain little from the slowest setting; text gains most.
bool IsTextLike(const std::string& path) {
  static const char* const kText[] = {".html", ".js",  ".mjs",        ".css", ".svg",
                                      ".json", ".csv", ".wasm",       ".txt", ".map",
                                      ".xml",  ".ico", ".webmanifest"};
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(std::begin(kText), std::end(kText), [&](const char* ext) {
    std::string e(ext);
    return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  });
}

std::string Compress(const std::string& data, bool text) {
  std::size_t out_size = BrotliEncoderMaxCompressedSize(data.size());
  if (out_size == 0) {
    out_size = data.size() + 1024;
  }
  std::string out(out_size, '\0');
  if (!BrotliEncoderCompress(text ? BROTLI_MAX_QUALITY : 5, BROTLI_DEFAULT_WINDOW,
                             text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &out_size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    std::cerr << "pack_resources: Brotli failed\n";
    std::exit(1);
  }
  out.resize(out_size);
  return out;
}

// A C++ string literal for `text`, with octal escapes for anything unusual.
std::string CxxLiteral(const std::string& text) {
  std::ostringstream out;
  out << '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out << buf;
    } else {
      out << c;
    }
  }
  out << '"';
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: pack_resources <input-dir> <output.cc> <output.bin> <function-name>\n";
    return 2;
  }
  const fs::path input = argv[1];
  const fs::path output_cc = argv[2];
  const fs::path output_bin = argv[3];
  const std::string function = argv[4];

  if (!fs::is_directory(input) || !fs::exists(input / "index.html")) {
    std::cerr << "pack_resources: " << input.string()
              << " has no index.html. Build the interface first (make app-build, or make build "
                 "which runs it before CMake).\n";
    return 1;
  }

  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(input)) {
    if (item.is_regular_file()) {
      files.push_back(item.path());
    }
  }

  std::vector<Packed> entries;
  std::string blob;
  std::uint64_t raw_total = 0;
  for (const fs::path& file : files) {
    std::string key = "/" + fs::relative(file, input).generic_string();
    std::string data = ReadFile(file);
    std::string compressed = Compress(data, IsTextLike(key));
    entries.push_back({key, blob.size(), compressed.size(), data.size()});
    blob += compressed;
    raw_total += data.size();
  }
  std::sort(entries.begin(), entries.end(),
            [](const Packed& a, const Packed& b) { return a.path < b.path; });

  const std::string symbol = "zelvana_resource_blob_" + function;
  const std::string bin_path = fs::absolute(output_bin).string();
  if (bin_path.find_first_of("\"\\\n") != std::string::npos) {
    std::cerr << "pack_resources: the build folder path may not contain quotes, backslashes or "
                 "line breaks: "
              << bin_path << "\n";
    return 1;
  }

  std::ostringstream cc;
  cc << "// Generated by pack_resources from " << input.filename().string() << ". Do not edit.\n"
     << "#include <cstdint>\n#include <span>\n\n#include \"main/resource_table.h\"\n\n"
     << "__asm__(\".section .rodata\\n\"\n"
     << "        \".balign 16\\n\"\n"
     << "        \".globl " << symbol << "\\n\"\n"
     << "        \".hidden " << symbol << "\\n\"\n"
     << "        \"" << symbol << ":\\n\"\n"
     << "        \".incbin \\\"" << bin_path << "\\\"\\n\"\n"
     << "        \".byte 0\\n\"\n"
     << "        \".previous\\n\");\n\n"
     << "extern \"C\" const std::uint8_t " << symbol << "[];\n\n"
     << "namespace zelvana::host {\n\nnamespace {\n\n"
     << "// " << entries.size() << " files, " << raw_total << " bytes, " << blob.size()
     << " bytes compressed.\n"
     << "constexpr ResourceEntry kEntries[] = {\n";
  for (const Packed& e : entries) {
    cc << "    {" << CxxLiteral(e.path) << ", " << e.offset << "u, " << e.compressed_size << "u, "
       << e.size << "u},\n";
  }
  cc << "};\n\n}  // namespace\n\n"
     << "const ResourceTable& " << function << "() {\n"
     << "  static const ResourceTable table(kEntries, std::span<const std::uint8_t>(" << symbol
     << ", " << blob.size() << "u));\n"
     << "  return table;\n}\n\n}  // namespace zelvana::host\n";

  WriteIfChanged(output_bin, blob);
  WriteIfChanged(output_cc, cc.str());
  std::cout << "pack_resources: " << entries.size() << " files, " << raw_total << " bytes -> "
            << blob.size() << " bytes (" << output_bin.filename().string() << ")\n";
  return 0;
}
