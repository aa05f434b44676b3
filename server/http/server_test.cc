// Starting the server with its seed loaded on a lowered thread: a bad seed
// still stops the start with its file named, and the calling thread (whose
// priority the request threads take) keeps its own.
#include "http/server.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zelvana::server {
namespace {

TEST(ServerStart, LoweredSeedLoadFailsAsItDidAndLeavesTheCallerAlone) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("zelvana-start-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "seed");
  const id_t self = static_cast<id_t>(::gettid());
  const int priority = ::getpriority(PRIO_PROCESS, self);
  Options options;
  options.data_dir = (dir / "data").string();
  options.port = 0;
  options.log_requests = false;
  options.seed_dir = (dir / "seed").string();
  options.seed_nice = 5;
  {
    std::ofstream(dir / "seed" / "foods.csv") << "no_such_column\nx\n";
    Server server(options);
    try {
      server.Start();
      ADD_FAILURE() << "a bad seed must stop the start";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("foods.csv"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(::getpriority(PRIO_PROCESS, self), priority);
  std::filesystem::remove(dir / "seed" / "foods.csv");
  {
    Server server(options);
    server.Start();
    EXPECT_GT(server.port(), 0);
    server.Stop();
  }
  EXPECT_EQ(::getpriority(PRIO_PROCESS, self), priority);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelvana::server
