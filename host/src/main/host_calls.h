// The host commands and shell services the page may call, wired to a platform.
//
// Commands (window.__ZELVANA_HOST__.invoke):
//   salvar_pdf {nome: text}  -> the full path of the written PDF, or "cancelado"
//   imprimir_sistema {}      -> null, once the system print dialog has closed
// Services (window.__ZELVANA_HOST__.shell):
//   open_url {url: text}     -> null; only http, https, mailto and tel addresses
//   reveal_file {path: text} -> null; shows the file in its folder
//   restart {}               -> null; the application starts again
// Argument shapes and the address policy are checked here, so every platform enforces them
// alike; the platform only performs the checked action.
#ifndef ZELVANA_HOST_MAIN_HOST_CALLS_H_
#define ZELVANA_HOST_MAIN_HOST_CALLS_H_

#include <string>

#include "main/bridge.h"

namespace zelvana::host {

// What a platform layer (GTK today, WebView2 later) provides. Every method answers through
// `reply` exactly once, possibly after returning, on the window's thread.
class HostPlatform {
 public:
  virtual ~HostPlatform() = default;

  // Shows the save dialog offering `suggested_file_name` (already cleaned, ends in ".pdf"),
  // writes the current page there as a PDF and answers the path, or "cancelado".
  virtual void SavePdf(std::string suggested_file_name, Reply reply) = 0;
  // Shows the system print dialog for the current page; answers null.
  virtual void ShowPrintDialog(Reply reply) = 0;
  // Opens `url` (already checked by IsAllowedExternalUrl) with the system's default handler.
  virtual void OpenExternal(std::string url, Reply reply) = 0;
  // Shows `path` in the system's file manager.
  virtual void RevealFile(std::string path, Reply reply) = 0;
  // Starts a new copy of the application and closes this one.
  virtual void Restart(Reply reply) = 0;
};

// Registers the commands and services above on `bridge`. `platform` must outlive `bridge`.
void RegisterHostCalls(Bridge& bridge, HostPlatform& platform);

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_HOST_CALLS_H_
