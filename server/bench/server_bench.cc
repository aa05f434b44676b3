// Benchmarks of the backend, run on demand (make bench):
//  - a 1,000-row page of patients as JSON through the server (HTTP, access
//    rules, JSON), against the same query on SQLite directly in the same run;
//  - small pages read by several concurrent clients;
//  - 1,000-row pages of foods and food_nutrients against the same queries
//    answered as JSON straight from SQLite, as a ratio in the same run;
//  - the diet editor's calls on the base catalogue: a 1,000-food page of the
//    food index, the composition of a 40-food batch, and saving a 30-item
//    menu through save_menu_items.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "http/server.h"

namespace {

using Json = nlohmann::json;

struct World {
  std::string dir;
  std::unique_ptr<zelvana::server::Server> server;
  std::string token;
  std::string clinic;
  std::string key;

  World() {
    dir = std::filesystem::temp_directory_path() / ("zelvana-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    zelvana::server::Options o;
    o.data_dir = dir;
    o.port = 0;
    o.log_requests = false;
    o.autoconfirm = true;
    o.workers = 8;
    o.seed_dir = std::string(ZELVANA_SOURCE_DIR) + "/data/foods";
    server = std::make_unique<zelvana::server::Server>(o);
    server->Start();
    key = server->publishable_key();
    httplib::Client c("127.0.0.1", server->port());
    httplib::Headers h = {{"apikey", key}};
    auto up =
        c.Post("/auth/v1/signup", h, R"({"email":"bench@example.com","password":"Lua1983cao"})",
               "application/json");
    token = Json::parse(up->body)["access_token"];
    h.emplace("Authorization", "Bearer " + token);
    auto clinic_res = c.Post("/rest/v1/rpc/create_clinic", h,
                             R"({"p_clinic_name":"Bench","p_full_name":"Ana","p_crmv":null})",
                             "application/json");
    clinic = Json::parse(clinic_res->body).get<std::string>();
    Json rows = Json::array();
    for (int i = 0; i < 1000; ++i) {
      rows.push_back({{"clinic_id", clinic},
                      {"name", "Paciente " + std::to_string(10000 + i)},
                      {"species", i % 2 ? "gato" : "cao"},
                      {"ideal_weight_kg", 3.5 + i % 40},
                      {"notes", "Observações do paciente número " + std::to_string(i)},
                      {"food_restrictions", Json::array({"frango"})}});
    }
    auto ins = c.Post("/rest/v1/patients", h, rows.dump(), "application/json");
    if (!ins || ins->status != 201) {
      throw std::runtime_error("seeding failed");
    }
    auto menu =
        c.Post("/rest/v1/menus?select=id",
               {{"apikey", key},
                {"Authorization", "Bearer " + token},
                {"Prefer", "return=representation"}},
               Json{{"clinic_id", clinic}, {"name", "Cardápio 1"}}.dump(), "application/json");
    if (!menu || menu->status != 201) {
      throw std::runtime_error("menu failed");
    }
    menu_id = Json::parse(menu->body)[0]["id"];
    auto foods =
        c.Get("/rest/v1/foods?select=id&clinic_id=is.null&order=name.asc,id.asc&limit=40", h);
    for (const auto& row : Json::parse(foods->body)) {
      food_ids.push_back(row["id"]);
    }
  }
  std::string menu_id;
  std::vector<std::string> food_ids;
  ~World() {
    server->Stop();
    std::filesystem::remove_all(dir);
  }
  httplib::Headers Headers() const {
    return {{"apikey", key}, {"Authorization", "Bearer " + token}};
  }
  std::string PagePath(int limit) const {
    return "/rest/v1/patients?select=*&clinic_id=eq." + clinic +
           "&active=eq.true&order=name.asc,id.asc&limit=" + std::to_string(limit);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_PageThroughServer(benchmark::State& state) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);  // as browsers do; else Nagle delays each POST body
  const std::string path = w.PagePath(1000);
  size_t bytes = 0;
  for (auto _ : state) {
    auto res = c.Get(path, w.Headers());
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
    }
    bytes = res->body.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["rows"] = 1000;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageThroughServer)->Unit(benchmark::kMillisecond);

// Rows of a prepared statement as JSON text, the way a program next to the
// database would answer: one object per row, keys from the column names.
std::string RowsAsJson(sqlite3_stmt* stmt) {
  Json rows = Json::array();
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    Json row = Json::object();
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const char* name = sqlite3_column_name(stmt, i);
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
          row[name] = nullptr;
          break;
        case SQLITE_INTEGER:
          row[name] = sqlite3_column_int64(stmt, i);
          break;
        case SQLITE_FLOAT:
          row[name] = sqlite3_column_double(stmt, i);
          break;
        default:
          row[name] = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(stmt);
  return rows.dump();
}

// The same query on SQLite directly, rows turned into JSON text as well.
void BM_PageSqliteDirect(benchmark::State& state) {
  World& w = TheWorld();
  sqlite3* db = nullptr;
  sqlite3_open_v2((w.dir + "/zelvana.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT * FROM patients WHERE clinic_id = ? AND active = 1 ORDER BY name, id "
                     "LIMIT 1000",
                     -1, &stmt, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, w.clinic.c_str(), -1, SQLITE_TRANSIENT);
    std::string text = RowsAsJson(stmt);
    benchmark::DoNotOptimize(text);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.counters["rows"] = 1000;
}
BENCHMARK(BM_PageSqliteDirect)->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A 1,000-row page of a catalogue table through the server against the same
// query answered as JSON straight from SQLite, timed alternately in one loop
// so both see the same machine load. Counters: wall and process CPU
// milliseconds of each and their ratios (target: server within 1.5x of
// SQLite; on a busy machine the CPU ratio is the one to read).
struct PeerPage {
  const char* rest_path;
  const char* sql;  // what a developer would write by hand for the same rows
};
const PeerPage kPeerPages[] = {
    {"/rest/v1/foods?select=id,name,kind,species,clinic_id,source,food_group,review_status,"
     "food_table,product_menu_id&active=eq.true&order=name.asc,id.asc&limit=1000",
     "SELECT id, name, kind, species, clinic_id, source, food_group, review_status, food_table, "
     "product_menu_id FROM foods WHERE active = 1 ORDER BY name, id LIMIT 1000"},
    {"/rest/v1/food_nutrients?select=*&order=food_id.asc,nutrient_code.asc&limit=1000",
     "SELECT food_id, nutrient_code, amount_per_100g FROM food_nutrients ORDER BY food_id, "
     "nutrient_code LIMIT 1000"},
};

void BM_PageAgainstSqlite(benchmark::State& state) {
  World& w = TheWorld();
  const PeerPage& page = kPeerPages[state.range(0)];
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  sqlite3* db = nullptr;
  sqlite3_open_v2((w.dir + "/zelvana.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, page.sql, -1, &stmt, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration server_time{}, sqlite_time{};
  double server_cpu_s = 0, sqlite_cpu_s = 0;
  size_t server_rows = 0, sqlite_bytes = 0;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    auto res = c.Get(page.rest_path, w.Headers());
    const auto t1 = Clock::now();
    const double c1 = ProcessCpuSeconds();
    const std::string text = RowsAsJson(stmt);
    const auto t2 = Clock::now();
    const double c2 = ProcessCpuSeconds();
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
      break;
    }
    server_time += t1 - t0;
    sqlite_time += t2 - t1;
    server_cpu_s += c1 - c0;
    sqlite_cpu_s += c2 - c1;
    server_rows = Json::parse(res->body).size();
    sqlite_bytes = text.size();
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double server_ms = std::chrono::duration<double, std::milli>(server_time).count() / n;
  const double sqlite_ms = std::chrono::duration<double, std::milli>(sqlite_time).count() / n;
  state.counters["server_ms"] = server_ms;
  state.counters["sqlite_ms"] = sqlite_ms;
  state.counters["ratio"] = sqlite_ms > 0 ? server_ms / sqlite_ms : 0;
  // CPU of the whole process (server threads and client alike): what the
  // work costs, whatever else the machine runs.
  state.counters["server_cpu_ms"] = 1000 * server_cpu_s / n;
  state.counters["sqlite_cpu_ms"] = 1000 * sqlite_cpu_s / n;
  state.counters["cpu_ratio"] = sqlite_cpu_s > 0 ? server_cpu_s / sqlite_cpu_s : 0;
  state.counters["rows"] = static_cast<double>(server_rows);
  state.counters["sqlite_bytes"] = static_cast<double>(sqlite_bytes);
  state.SetLabel(state.range(0) == 0 ? "foods" : "food_nutrients");
}
BENCHMARK(BM_PageAgainstSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Many clients reading 50-row pages at once (each thread its own connection).
void BM_ConcurrentClients(benchmark::State& state) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);  // as browsers do; else Nagle delays each POST body
  const std::string path = w.PagePath(50);
  for (auto _ : state) {
    auto res = c.Get(path, w.Headers());
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcurrentClients)
    ->Threads(1)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The food index's bulk read: one page of 1,000 base foods with the index's columns.
void BM_FoodIndexPage(benchmark::State& state) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);  // as browsers do; else Nagle delays each POST body
  const std::string path =
      "/rest/v1/foods?select=id,name,kind,species,clinic_id,source,food_group,review_status,"
      "food_table,product_menu_id&active=eq.true&order=name.asc,id.asc&limit=1000";
  for (auto _ : state) {
    auto res = c.Get(path, w.Headers());
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
    }
  }
  state.counters["rows"] = 1000;
}
BENCHMARK(BM_FoodIndexPage)->Unit(benchmark::kMillisecond);

// Compositions of a batch of 40 foods (about 2,000 rows), as the menu editor loads them.
void BM_CompositionBatch(benchmark::State& state) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);  // as browsers do; else Nagle delays each POST body
  std::string ids;
  for (const std::string& id : w.food_ids) {
    ids += (ids.empty() ? "" : ",") + id;
  }
  const std::string path =
      "/rest/v1/food_nutrients?select=food_id,nutrient_code,amount_per_100g&food_id=in.(" + ids +
      ")&order=food_id.asc,nutrient_code.asc&limit=10000";
  size_t rows = 0;
  for (auto _ : state) {
    auto res = c.Get(path, w.Headers());
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
    }
    rows = Json::parse(res->body).size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CompositionBatch)->Unit(benchmark::kMillisecond);

// Saving a 30-item recipe: the menu's items replaced in one transaction.
void BM_SaveMenuItems(benchmark::State& state) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);  // as browsers do; else Nagle delays each POST body
  Json items = Json::array();
  for (int i = 0; i < 30; ++i) {
    items.push_back({{"food_id", w.food_ids[static_cast<size_t>(i) % w.food_ids.size()]},
                     {"grams", 10 + i},
                     {"price_per_100g", nullptr}});
  }
  const std::string body = Json{{"p_menu_id", w.menu_id}, {"p_items", items}}.dump();
  for (auto _ : state) {
    auto res = c.Post("/rest/v1/rpc/save_menu_items", w.Headers(), body, "application/json");
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
    }
  }
}
BENCHMARK(BM_SaveMenuItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
