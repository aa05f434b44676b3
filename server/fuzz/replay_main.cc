// Runs the fuzz target once on each file named on the command line (a folder
// stands for every file in it), so the corpus is replayed by the ordinary test
// run, under the sanitizer build, without libFuzzer or clang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << file << "\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
          files.push_back(entry.path());
        }
      }
    } else {
      files.push_back(path);
    }
  }
  // An empty corpus would pass without running anything.
  if (files.empty()) {
    std::cerr << "no corpus files given\n";
    return 1;
  }
  int failures = 0;
  for (const auto& file : files) {
    failures += Replay(file);
  }
  std::cout << "replayed " << files.size() - failures << " corpus files\n";
  return failures == 0 ? 0 : 1;
}
