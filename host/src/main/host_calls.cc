/*
 * Registers the five host calls on the bridge. Each handler reads and checks its arguments first
 * and, when they are unfit, answers the error through `reply` itself and returns. Otherwise it
 * hands the checked value and the same `reply` to the platform, which then answers. The lambdas
 * capture `platform` by reference, so it must stay alive for as long as the bridge can still run
 * them.
 */
#include "main/host_calls.h"

#include "impressao/pdf_name.h"
#include "main/link_policy.h"

namespace zelvana::host {

void RegisterHostCalls(Bridge& bridge, HostPlatform& platform) {
  bridge.AddCommand("salvar_pdf", [&platform](const nlohmann::json& args, Reply reply) {
    std::string nome;
    std::string error;
    if (!ReadStringArg(args, "salvar_pdf", "nome", &nome, &error)) {
      reply(BridgeResult::Error(error));
      return;
    }
    // The page's name never reaches the platform as given; SuggestedPdfFileName turns it into the
    // file name the dialog offers.
    platform.SavePdf(SuggestedPdfFileName(nome), std::move(reply));
  });

  bridge.AddCommand("imprimir_sistema", [&platform](const nlohmann::json&, Reply reply) {
    platform.ShowPrintDialog(std::move(reply));
  });

  bridge.AddService("open_url", [&platform](const nlohmann::json& args, Reply reply) {
    std::string url;
    std::string error;
    if (!ReadStringArg(args, "open_url", "url", &url, &error)) {
      reply(BridgeResult::Error(error));
      return;
    }
    if (!IsAllowedExternalUrl(url)) {
      reply(BridgeResult::Error("Not allowed to open this address"));
      return;
    }
    platform.OpenExternal(std::move(url), std::move(reply));
  });

  bridge.AddService("reveal_file", [&platform](const nlohmann::json& args, Reply reply) {
    std::string path;
    std::string error;
    if (!ReadStringArg(args, "reveal_file", "path", &path, &error)) {
      reply(BridgeResult::Error(error));
      return;
    }
    // A NUL inside the string would end the path early in any C string built from it, so such a
    // path is refused here, as is an empty one.
    if (path.empty() || path.find('\0') != std::string::npos) {
      reply(BridgeResult::Error("Invalid args for reveal_file: path must be a file path"));
      return;
    }
    platform.RevealFile(std::move(path), std::move(reply));
  });

  bridge.AddService("restart", [&platform](const nlohmann::json&, Reply reply) {
    platform.Restart(std::move(reply));
  });
}

}  // namespace zelvana::host
