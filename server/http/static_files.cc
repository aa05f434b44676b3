// The built interface (app/dist) for ordinary browsers. Files are looked up
// in an index built by walking the folder, so a request path never becomes a
// file-system path; unknown paths ("/p/…", "/v/…", "/pacientes") get the
// entry page, whose router decides.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "http/internal.h"

namespace zelvana::server {
namespace fs = std::filesystem;
namespace {

std::string ContentType(const std::string& path) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".pdf", "application/pdf"},
      {".csv", "text/csv; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".mp4", "video/mp4"}};
  const std::string ext = fs::path(path).extension().string();
  auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

// The origin (scheme, host, port) of an address, or "" when it is not a plain
// http(s) origin that can stand in a policy as it is.
std::string OriginOf(const std::string& url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) {
    return "";
  }
  const std::string scheme = url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") {
    return "";
  }
  const auto path = url.find('/', scheme_end + 3);
  std::string origin = url.substr(0, path);
  const bool plain =
      origin.size() > scheme_end + 3 && std::all_of(origin.begin(), origin.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '/' || c == '[' || c == ']';
      });
  return plain ? origin : "";
}

// The page may run only its own scripts and WebAssembly and talk only to
// itself and the backend; clinic-written text never becomes code.
std::string ContentSecurityPolicy(const std::string& backend_origin) {
  const std::string backend = backend_origin.empty() ? "" : " " + backend_origin;
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
         "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:" +
         backend + "; font-src 'self' data:; connect-src 'self'" + backend +
         "; worker-src 'self'; object-src 'none'; base-uri 'none'; "
         "form-action 'self'; frame-ancestors 'none'";
}

}  // namespace

void Server::Impl::ScanStatic() {
  static_files.clear();
  static_scanned = std::chrono::steady_clock::now();
  if (options.app_dist.empty() || !fs::is_directory(options.app_dist)) {
    return;
  }
  std::error_code ec;
  const fs::path root = fs::canonical(options.app_dist, ec);
  if (ec) {
    return;
  }
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      break;
    }
    if (!it->is_regular_file()) {
      continue;
    }
    const std::string relative = fs::relative(it->path(), root).generic_string();
    static_files["/" + relative] = it->path().string();
  }
}

void Server::Impl::HandleStatic(const httplib::Request& req, httplib::Response& res) {
  if (req.method != "GET" && req.method != "HEAD") {
    SendJson(res, 405, Json{{"message", "Method not allowed"}});
    return;
  }
  std::string file;
  bool entry_page = false;
  {
    std::lock_guard lock(static_mutex);
    const auto now = std::chrono::steady_clock::now();
    auto find = [&](const std::string& p) {
      auto it = static_files.find(p);
      return it == static_files.end() ? std::string() : it->second;
    };
    if (static_files.empty() || now - static_scanned > std::chrono::seconds(5)) {
      if (find(req.path).empty()) {
        ScanStatic();
      }
    }
    file = req.path == "/" ? "" : find(req.path);
    if (file.empty()) {
      file = find("/index.html");
      entry_page = true;
    }
  }
  if (file.empty()) {
    res.status = 404;
    res.set_content("The interface has not been built (app/dist is missing).\n",
                    "text/plain; charset=utf-8");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    res.status = 404;
    res.set_content("Not found\n", "text/plain; charset=utf-8");
    return;
  }
  std::string data((std::istreambuf_iterator<char>(in)), {});
  // Hashed bundles never change; the entry page must always be fresh.
  res.set_header("Cache-Control", req.path.rfind("/assets/", 0) == 0 && !entry_page
                                      ? "public, max-age=31536000, immutable"
                                      : "no-cache");
  res.set_header("Referrer-Policy", "no-referrer");
  if (ContentType(file).rfind("text/html", 0) == 0) {
    res.set_header("Content-Security-Policy", ContentSecurityPolicy(OriginOf(BackendUrl(req))));
  }
  SendBytes(req, res, std::move(data), ContentType(file));
}

}  // namespace zelvana::server
