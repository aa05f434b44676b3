// Byte ranges of stored files and of the interface's files. Ranges are merged
// before anything is cut, so an answer is never larger than the file plus
// the multipart framing of a few parts, whatever the Range header lists.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/jwt.h"
#include "http/internal.h"

namespace zelvana::server {
namespace {

// Distinct parts answered as multipart/byteranges; more get the whole body.
constexpr size_t kMaxParts = 8;
// Ranges closer than this are sent as one part (a part's framing costs about
// as much).
constexpr uint64_t kMergeGap = 80;

struct Span {
  uint64_t first;
  uint64_t last;  // inclusive
};

std::optional<uint64_t> Number(std::string_view s) {
  if (s.empty() || s.size() > 18 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t n = 0;
  for (char c : s) {
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// The satisfiable spans of a "bytes=…" header for a body of size bytes,
// sorted and merged. nullopt when the header is not a valid byte-range set
// (it is then ignored, as HTTP allows).
std::optional<std::vector<Span>> ParseRanges(std::string_view header, uint64_t size) {
  header = Trim(header);
  if (header.substr(0, 6) != "bytes=") {
    return std::nullopt;
  }
  header.remove_prefix(6);
  std::vector<Span> spans;
  size_t ranges_seen = 0;
  while (true) {
    const size_t comma = header.find(',');
    const std::string_view range = Trim(header.substr(0, comma));
    if (++ranges_seen > 1000) {
      return std::nullopt;
    }
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view a = range.substr(0, dash);
    const std::string_view b = range.substr(dash + 1);
    if (a.empty()) {  // the last b bytes
      const auto n = Number(b);
      if (!n) {
        return std::nullopt;
      }
      if (*n > 0 && size > 0) {
        spans.push_back({size - std::min(*n, size), size - 1});
      }
    } else {
      const auto first = Number(a);
      const auto last = b.empty() ? std::optional<uint64_t>(UINT64_MAX) : Number(b);
      if (!first || !last || *last < *first) {
        return std::nullopt;
      }
      if (*first < size) {
        spans.push_back({*first, std::min(*last, size - 1)});
      }
    }
    if (comma == std::string_view::npos) {
      break;
    }
    header.remove_prefix(comma + 1);
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& x, const Span& y) { return x.first < y.first; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.first <= merged.back().last + kMergeGap) {
      merged.back().last = std::max(merged.back().last, s.last);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

std::string ContentRange(const Span& s, uint64_t size) {
  return "bytes " + std::to_string(s.first) + "-" + std::to_string(s.last) + "/" +
         std::to_string(size);
}

// Response::set_content copies; a photo need not be copied.
void SetBody(httplib::Response& res, std::string body, const std::string& content_type) {
  res.body = std::move(body);
  res.headers.erase("Content-Type");
  res.headers.emplace("Content-Type", content_type);
}

}  // namespace

void SendBytes(const httplib::Request& req, httplib::Response& res, std::string bytes,
               const std::string& content_type) {
  res.set_header("Accept-Ranges", "bytes");
  const uint64_t size = bytes.size();
  std::optional<std::vector<Span>> spans;
  if (req.has_header("Range")) {
    spans = ParseRanges(req.get_header_value("Range"), size);
  }
  if (!spans || spans->size() > kMaxParts) {
    res.status = 200;
    SetBody(res, std::move(bytes), content_type);
    return;
  }
  if (spans->empty()) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    return;
  }
  res.status = 206;
  if (spans->size() == 1) {
    const Span& s = spans->front();
    res.set_header("Content-Range", ContentRange(s, size));
    SetBody(res, bytes.substr(s.first, s.last - s.first + 1), content_type);
    return;
  }
  const std::string boundary = core::RandomHex(16);
  std::string body;
  for (const Span& s : *spans) {
    body += "--";
    body += boundary;
    body += "\r\nContent-Type: ";
    body += content_type;
    body += "\r\nContent-Range: ";
    body += ContentRange(s, size);
    body += "\r\n\r\n";
    body.append(bytes, s.first, s.last - s.first + 1);
    body += "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  SetBody(res, std::move(body), "multipart/byteranges; boundary=" + boundary);
}

}  // namespace zelvana::server
