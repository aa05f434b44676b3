// /rest/v1: tables and procedures in the PostgREST request forms.
#include <cctype>
#include <charconv>

#include "core/assistant_service.h"
#include "core/json_text.h"
#include "core/memory.h"
#include "http/internal.h"

namespace zelvana::server {
namespace {

// What the Prefer headers asked for; applied lists the accepted items, which are sent back in
// Preference-Applied.
struct Prefer {
  bool want_rows = false;
  bool count_exact = false;
  core::Resolution resolution = core::Resolution::kNone;
  std::vector<std::string> applied;
};

// Every Prefer header is split on commas and each item is trimmed of spaces. An item of only
// spaces is emptied by the first erase, and the second erase leaves it empty. Unknown items are
// skipped. When items conflict the last one wins, so "return=minimal, return=representation" sets
// want_rows, and applied lists both.
Prefer ParsePrefer(const httplib::Request& req) {
  Prefer p;
  const size_t n = req.get_header_value_count("Prefer");
  for (size_t i = 0; i < n; ++i) {
    std::string header = req.get_header_value("Prefer", i);
    size_t pos = 0;
    // The <= lets an empty last item after a trailing comma be read and skipped; pos then moves
    // past the end and the loop stops.
    while (pos <= header.size()) {
      size_t comma = header.find(',', pos);
      if (comma == std::string::npos) {
        comma = header.size();
      }
      std::string item = header.substr(pos, comma - pos);
      pos = comma + 1;
      item.erase(0, item.find_first_not_of(' '));
      item.erase(item.find_last_not_of(' ') + 1);
      if (item == "return=representation") {
        p.want_rows = true, p.applied.push_back(item);
      } else if (item == "return=minimal" || item == "return=headers-only") {
        p.want_rows = false, p.applied.push_back(item);
      } else if (item == "count=exact" || item == "count=planned" || item == "count=estimated") {
        p.count_exact = true;
        p.applied.emplace_back("count=exact");
      } else if (item == "resolution=ignore-duplicates") {
        p.resolution = core::Resolution::kIgnoreDuplicates;
        p.applied.push_back(item);
      } else if (item == "resolution=merge-duplicates") {
        p.resolution = core::Resolution::kMergeDuplicates;
        p.applied.push_back(item);
      }
      // Other preferences (missing=default, tx=…, handling=…) change nothing here.
    }
  }
  return p;
}

bool WantsSingleObject(const httplib::Request& req) {
  const std::string accept = req.get_header_value("Accept");
  return accept.find("application/vnd.pgrst.object+json") != std::string::npos;
}

// Refuses the PostgREST media types not answered here with 406 PGRST107; the echoed Accept value
// is cut to 80 characters.
void CheckAccept(const httplib::Request& req) {
  const std::string accept = req.get_header_value("Accept");
  if (accept.find("text/csv") != std::string::npos ||
      accept.find("application/vnd.pgrst.plan") != std::string::npos ||
      accept.find("application/geo+json") != std::string::npos) {
    throw core::ApiError(406, "PGRST107",
                         "None of these media types are available: " + accept.substr(0, 80));
  }
}

std::string ContentRange(int64_t offset, size_t count, std::optional<int64_t> total) {
  const std::string tail = total ? std::to_string(*total) : "*";
  if (count == 0) {
    return "*/" + tail;
  }
  return std::to_string(offset) + "-" + std::to_string(offset + static_cast<int64_t>(count) - 1) +
         "/" + tail;
}

// Only lowercase letters, digits and underscores, from 1 to 63 characters, pass as a table name
// before lookup.
bool IsTableName(const std::string& s) {
  return !s.empty() && s.size() <= 63 && std::all_of(s.begin(), s.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c)) || c == '_';
  });
}

core::ApiError NotSingle(size_t rows) {
  return core::ApiError(406, "PGRST116", "Cannot coerce the result to a single JSON object",
                        "The result contains " + std::to_string(rows) + " rows");
}

// Pages up to this many rows are answered whole; larger ones are written a
// slice at a time, so their JSON never exists whole in memory.
constexpr size_t kStreamedPageRows = 200;
constexpr size_t kStreamedSliceBytes = size_t{64} * 1024;

void SendRows(const httplib::Request& req, httplib::Response& res, core::RowStream rows) {
  res.status = 200;
  // HEAD requests and small pages are set whole; a larger page is moved into a shared stream that
  // the chunked provider reads from.
  if (rows.size() <= kStreamedPageRows || req.method == "HEAD") {
    res.set_content(rows.Text(), "application/json; charset=utf-8");
    return;
  }
  auto stream = std::make_shared<core::RowStream>(std::move(rows));
  // The offset argument is unused. Each call writes up to one slice and returns false to stop when
  // the client write fails. It calls done after the last slice.
  auto write_slice = [stream](size_t, httplib::DataSink& sink) {
    std::string slice;
    const bool more = stream->Next(slice, kStreamedSliceBytes);
    if (!sink.write(slice.data(), slice.size())) {
      return false;
    }
    if (!more) {
      sink.done();
      core::ReturnFreeMemorySoon();  // the page's rows and text are gone now
    }
    return true;
  };
  res.set_chunked_content_provider("application/json; charset=utf-8", write_slice);
}

}  // namespace

void Server::Impl::HandleRest(const httplib::Request& req, httplib::Response& res,
                              const std::string& rest_path) {
  // Paths under rpc/ go to procedures with the prefix stripped, so "rpc/login" calls HandleRpc
  // with "login".
  if (rest_path.rfind("rpc/", 0) == 0) {
    HandleRpc(req, res, rest_path.substr(4));
    return;
  }
  if (!IsTableName(rest_path)) {
    throw core::ApiError(404, "PGRST125", "Invalid path specified in request URL");
  }
  // The table is resolved and the Accept header, query and Prefer are parsed before a store
  // connection is taken, so these refusals need no connection.
  const core::Table& table = tables->Resolve(rest_path);
  CheckAccept(req);
  const core::Query query = core::ParseQuery(RawQuery(req));
  const Prefer prefer = ParsePrefer(req);
  const bool single = WantsSingleObject(req);
  auto connection = store->Acquire();
  const core::Caller caller = Authenticate(*connection, req);
  if (!prefer.applied.empty()) {
    std::string applied;
    for (const auto& a : prefer.applied) {
      applied += (applied.empty() ? "" : ", ") + a;
    }
    res.set_header("Preference-Applied", applied);
  }

  if (req.method == "GET" || req.method == "HEAD") {
    core::ReadOptions options;
    options.count_exact = prefer.count_exact;
    core::ReadResult result = store::InTransaction(*connection, false, [&] {
      return tables->Read(*connection, caller, table, query, options);
    });
    // The range uses the page's offset and its row count, so offset 0 with 3 rows gives "0-2".
    res.set_header("Content-Range", ContentRange(result.offset, result.rows.size(), result.total));
    if (single) {
      if (result.rows.size() != 1) {
        throw NotSingle(result.rows.size());
      }
      const std::string page = result.rows.Text();
      res.status = 200;
      // With exactly one row, dropping the first and last characters of the page text leaves that
      // row's object, which is sent under the object media type.
      res.set_content(page.substr(1, page.size() - 2),
                      "application/vnd.pgrst.object+json; charset=utf-8");
      return;
    }
    SendRows(req, res, std::move(result.rows));
    return;
  }

  core::WriteOptions options;
  options.want_rows = prefer.want_rows;
  options.resolution = prefer.resolution;
  core::WriteResult result;
  store::InTransaction(*connection, true, [&] {
    if (req.method == "POST") {
      result = tables->Insert(*connection, caller, table, query, ParseBody(req.body), options);
    } else if (req.method == "PATCH") {
      result = tables->Update(*connection, caller, table, query, ParseBody(req.body), options);
    } else if (req.method == "DELETE") {
      result = tables->Delete(*connection, caller, table, query, options);
    } else {
      // Any method other than GET, HEAD, POST, PATCH and DELETE is refused with 405 PGRST117.
      throw core::ApiError(405, "PGRST117", "Unsupported HTTP method: " + req.method);
    }
    // A single object must be exactly one row, or nothing is written.
    if (single && options.want_rows && result.rows.size() != 1) {
      throw NotSingle(result.rows.size());
    }
  });
  const int created = req.method == "POST" ? 201 : 200;
  res.set_header("Content-Range",
                 prefer.count_exact ? "*/" + std::to_string(result.affected) : "*/*");
  if (!options.want_rows) {
    // Without rows in the answer, an insert is 201 with no body, and an update or delete is 204.
    res.status = req.method == "POST" ? 201 : 204;
    return;
  }
  if (single) {
    res.status = created;
    // rows[0] exists here, because with single and want_rows the transaction already required
    // exactly one row.
    res.set_content(result.rows[0].dump(), "application/vnd.pgrst.object+json; charset=utf-8");
    return;
  }
  SendJson(res, created, result.rows);
}

void Server::Impl::HandleRpc(const httplib::Request& req, httplib::Response& res,
                             const std::string& name) {
  const core::Procedure* procedure = procedures.Find(name);
  // Builds the 404 PGRST202 for an unknown function or argument list; the name is cut to 63
  // characters.
  auto not_found = [&](const std::string& args) {
    return core::ApiError(
        404, "PGRST202",
        "Could not find the function public." + name.substr(0, 63) + args + " in the schema cache");
  };
  if (procedure == nullptr) {
    throw not_found(" without parameters");
  }
  if (req.method != "POST") {
    throw core::ApiError(405, "PGRST101", "Only POST is accepted for this function");
  }
  const Json args = ParseBody(req.body);
  if (!args.is_object()) {
    throw core::ApiError(400, "PGRST102", "Function arguments must be a JSON object");
  }
  // Any argument the procedure does not declare fails the whole call, and the message names every
  // given key, each cut to 63 characters.
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (std::find(procedure->arguments.begin(), procedure->arguments.end(), it.key()) ==
        procedure->arguments.end()) {
      std::string list;
      for (auto k = args.begin(); k != args.end(); ++k) {
        list += (list.empty() ? "" : ", ") + k.key().substr(0, 63);
      }
      throw not_found("(" + list + ")");
    }
  }
  // A connection is taken only after the name, method and arguments pass; the sign-in requirement
  // is checked after authentication.
  auto connection = store->Acquire();
  const core::Caller caller = Authenticate(*connection, req);
  if (!procedure->anonymous && !caller.signed_in) {
    throw core::ApiError(401, "42501", "permission denied for function " + name);
  }
  // Runs the procedure through InTransaction with true and answers its JSON result with 200.
  core::ProcedureContext ctx{*connection, caller, *schema, *auth, store->dialect(), ClientIp(req)};
  Json result = store::InTransaction(*connection, true, [&] { return procedure->run(ctx, args); });
  SendJson(res, 200, result);
}

void Server::Impl::HandleFunctions(const httplib::Request& req, httplib::Response& res,
                                   const std::string& name) {
  // The caller's token is checked first, as for any call.
  auto connection = store->Acquire();
  const core::Caller caller = Authenticate(*connection, req);
  if (name != "assistente") {
    SendJson(res, 404, Json{{"error", "Function not found"}, {"name", name.substr(0, 63)}});
    return;
  }
  if (req.method != "POST") {
    SendJson(res, 405, Json{{"error", "Use POST."}});
    return;
  }
  // Without a configured help base the function answers 503 in its own {"error"} shape.
  if (!help) {
    SendJson(res, 503, Json{{"error", "O assistente não está disponível neste servidor."}});
    return;
  }
  // An unreadable body still gets the function's own {"error"} answer.
  const std::optional<Json> body = core::ParseJsonText(req.body);
  try {
    Json answer = store::InTransaction(*connection, true, [&] {
      // A body that did not parse is passed as a null Json, so AskAssistant decides how to refuse
      // it.
      return core::AskAssistant(*connection, caller, *help, body.value_or(Json()));
    });
    SendJson(res, 200, answer);
  } catch (const core::FunctionError& refused) {
    SendJson(res, refused.status, Json{{"error", refused.message}});
  }
}

}  // namespace zelvana::server
