/*
 * Decides which backend the host uses and starts the embedded one when no remote backend is
 * configured. PlanBackend reads the environment into a BackendPlan. StartBackend turns the plan
 * into a BackendChoice and starts an EmbeddedBackend when the plan asks for one. ChooseBackend
 * runs both in a row. EmbeddedBackend keeps the server in Impl; in builds without
 * ZELVANA_HOST_EMBEDS_SERVER, Available reports false and Start always fails.
 */
#include "main/embedded_backend.h"

#include <exception>
#include <filesystem>
#include <system_error>

#ifdef ZELVANA_HOST_EMBEDS_SERVER
#include "http/server.h"
#endif

namespace zelvana::host {

// Empty in builds without the server.
struct EmbeddedBackend::Impl {
#ifdef ZELVANA_HOST_EMBEDS_SERVER
  std::unique_ptr<server::Server> server;
  DeploymentSettings settings;
#endif
};

EmbeddedBackend::EmbeddedBackend() : impl_(std::make_unique<Impl>()) {}

// Stops a running server before Impl is freed.
EmbeddedBackend::~EmbeddedBackend() { Stop(); }

#ifdef ZELVANA_HOST_EMBEDS_SERVER

bool EmbeddedBackend::Available() { return true; }

std::string EmbeddedBackend::DefaultDataDir() { return server::DefaultDataDir(); }

std::string EmbeddedBackend::Start(const std::string& data_dir, const std::string& seed_dir,
                                   const std::string& public_web_address) {
  server::Options options;
  options.data_dir = data_dir;
  options.host = "127.0.0.1";
  // Port 0 leaves the port to be chosen when the server binds; base_url() reports it afterwards.
  options.port = 0;
  options.app_dist = "";
  options.seed_dir = seed_dir;
  options.public_url = public_web_address;
  // The assistant's help base ships in the seed folder; without it the
  // assistant says it is unavailable rather than keeping the program from starting.
  std::error_code ignored;
  const std::string help_base = seed_dir + "/help/assistant.json";
  // The error_code overload does not throw, so a missing or unreadable file just leaves help_base
  // unset.
  if (!seed_dir.empty() && std::filesystem::is_regular_file(help_base, ignored)) {
    options.help_base = help_base;
  }
  try {
    // impl_ is touched only after Start succeeds, so a throw leaves running() false.
    auto started = std::make_unique<server::Server>(options);
    started->Start();
    impl_->settings.backend_url = started->base_url();
    impl_->settings.publishable_key = started->publishable_key();
    // Without a public web address the page gets the backend URL instead.
    impl_->settings.public_web_address =
        public_web_address.empty() ? impl_->settings.backend_url : public_web_address;
    impl_->server = std::move(started);
    return "";
  } catch (const std::exception& e) {
    // A non-empty return means failure; "" means the server started.
    return e.what();
  }
}

void EmbeddedBackend::Stop() {
  if (impl_->server) {
    impl_->server->Stop();
    // Reset after stopping, so a second call, and the destructor, do nothing; settings() still
    // returns the last values.
    impl_->server.reset();
  }
}

bool EmbeddedBackend::running() const { return impl_->server != nullptr; }

DeploymentSettings EmbeddedBackend::settings() const { return impl_->settings; }

#else  // built without the server

bool EmbeddedBackend::Available() { return false; }

std::string EmbeddedBackend::DefaultDataDir() { return ""; }

std::string EmbeddedBackend::Start(const std::string&, const std::string&, const std::string&) {
  return "this build has no embedded backend";
}

void EmbeddedBackend::Stop() {}

bool EmbeddedBackend::running() const { return false; }

DeploymentSettings EmbeddedBackend::settings() const { return {}; }

#endif

BackendPlan PlanBackend(const EnvironmentReader& getenv, const std::string& default_seed_dir) {
  BackendPlan plan;
  // Help links are read first so every plan carries them, whichever backend is chosen.
  AddHelpLinks(plan.help_links, getenv);
  RemoteBackendChoice remote = RemoteBackendFromEnvironment(getenv);
  // A set backend URL decides alone: if it is unusable, the plan has no backend and does not fall
  // back to the embedded one.
  if (remote.configured) {
    if (remote.settings) {
      plan.remote = std::move(remote.settings);
      plan.message = "remote backend at " + plan.remote->backend_url;
    } else {
      plan.message = "no backend: " + remote.error;
    }
    return plan;
  }
  if (!EmbeddedBackend::Available()) {
    plan.message =
        "no backend: built without the embedded backend and no remote backend configured (" +
        std::string(kBackendUrlVariable) + ")";
    return plan;
  }
  plan.embedded = true;
  const char* data_variable = getenv(kDataDirVariable);
  // An empty data variable counts as unset.
  plan.data_dir = data_variable != nullptr && *data_variable != '\0'
                      ? data_variable
                      : EmbeddedBackend::DefaultDataDir();
  const char* seed_variable = getenv(kSeedDirVariable);
  std::error_code ignored;
  // A seed variable that is set but empty wins over the default folder and turns the seed off; the
  // default is taken only when it is an existing directory.
  if (seed_variable != nullptr) {
    plan.seed_dir = seed_variable;  // "" turns the seed off
  } else if (!default_seed_dir.empty() &&
             std::filesystem::is_directory(default_seed_dir, ignored)) {
    plan.seed_dir = default_seed_dir;
  }
  // The public web address is handed to the page as is, so only an http(s) address is taken.
  const char* web_variable = getenv(kPublicWebAddressVariable);
  std::string web = web_variable != nullptr ? web_variable : "";
  while (!web.empty() && web.back() == '/') {
    web.pop_back();
  }
  // Here message holds only a suffix that StartBackend appends to the embedded backend's line;
  // clearing web makes the public address default to the backend URL.
  if (!web.empty() && !BackendOrigin(web)) {
    plan.message =
        " (" + std::string(kPublicWebAddressVariable) + " ignored: not an http or https address)";
    web.clear();
  }
  plan.public_web_address = web;
  return plan;
}

BackendChoice StartBackend(const BackendPlan& plan) {
  BackendChoice choice;
  auto with_help_links = [&plan](DeploymentSettings settings) {
    settings.support_contact = plan.help_links.support_contact;
    settings.video_playlist = plan.help_links.video_playlist;
    return settings;
  };
  // Remote or no backend: nothing to start, and the plan's message is used as is.
  if (!plan.embedded) {
    if (plan.remote) {
      choice.settings = with_help_links(*plan.remote);
    }
    choice.message = plan.message;
    return choice;
  }
  auto embedded = std::make_unique<EmbeddedBackend>();
  const std::string error = embedded->Start(plan.data_dir, plan.seed_dir, plan.public_web_address);
  // On failure the EmbeddedBackend is destroyed here without having run, and settings stay
  // nullopt.
  if (!error.empty()) {
    choice.message = "the embedded backend did not start: " + error;
    return choice;
  }
  choice.settings = with_help_links(embedded->settings());
  choice.embedded = std::move(embedded);
  choice.message = "embedded backend at " + choice.settings->backend_url + ", data in " +
                   plan.data_dir + plan.message;
  return choice;
}

BackendChoice ChooseBackend(const EnvironmentReader& getenv, const std::string& default_seed_dir) {
  // Runs on the calling thread and blocks until the embedded backend is up or has failed.
  return StartBackend(PlanBackend(getenv, default_seed_dir));
}

}  // namespace zelvana::host
