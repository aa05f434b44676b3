// /storage/v1: buckets, uploads without overwrite, signed URLs.
#include "http/internal.h"

namespace zelvana::server {

void Server::Impl::HandleStorage(const httplib::Request& req, httplib::Response& res,
                                 const std::string& storage_path) {
  (void)req;
  (void)storage_path;
  SendJson(res, 404, Json{{"statusCode", "404"}, {"error", "not_found"}, {"message", "Object not found"}});
}

}  // namespace zelvana::server
