/*
 * Builds the JavaScript the host injects into pages. BridgePageScript splices the handler name, OS
 * and command list into its template as JSON literals. The link-click script uses the object that
 * script defines and returns early without it, so it must run after the bridge script. The dialog
 * script stands alone.
 */
#include "main/page_scripts.h"

#include <nlohmann/json.hpp>

namespace zelvana::host {

namespace {

// JSON with ensure_ascii yields a double-quoted, ASCII-only literal that JavaScript reads back as
// the same text. Invalid UTF-8 is replaced rather than thrown on, so no input can end the literal
// early or break the script.
std::string JsString(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string BridgePageScript(std::string_view os, std::string_view handler_name,
                             const std::vector<std::string>& commands) {
  // The command names become a JSON array literal, which is also a valid JavaScript array
  // expression, handed straight to Object.freeze.
  const std::string command_list = nlohmann::json(commands).dump(
      -1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
  // In the generated script, postMessage, JSON.parse and JSON.stringify are captured before page
  // scripts run, so a page that later replaces them does not change the bridge. A second run finds
  // __ZELVANA_HOST__ already set and returns. Arguments that cannot be stringified reject before
  // any message is posted, and an answer without `ok` resolves to null.
  return R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[)JS" +
         JsString(handler_name) + R"JS(];
  if (!handler || window.__ZELVANA_HOST__) return;
  const post = handler.postMessage.bind(handler);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const call = (kind, name, args) => {
    let message;
    try {
      message = stringify({ kind, name: String(name), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(new Error('Invalid args for ' + String(name)));
    }
    return post(message).then(
      (text) => {
        const answer = parse(text);
        if (typeof answer.error === 'string') throw new Error(answer.error);
        return answer.ok === undefined ? null : answer.ok;
      },
      (error) => {
        throw new Error(String((error && error.message) || error));
      },
    );
  };
  const host = Object.freeze({
    os: )JS" +
         JsString(os) + R"JS(,
    commands: Object.freeze()JS" +
         command_list + R"JS(),
    invoke: (command, args) => call('invoke', command, args),
    shell: (service, args) => call('shell', service, args),
  });
  Object.defineProperty(window, '__ZELVANA_HOST__', {
    value: host, writable: false, enumerable: false, configurable: false,
  });
})();
)JS";
}

// composedPath finds the anchor even when the click landed on a child of it or inside a shadow
// tree. An SVG link exposes href as an object, so its baseVal is resolved against the document's
// base URI.
std::string LinkClickPageScript() {
  return R"JS((() => {
  'use strict';
  const host = window.__ZELVANA_HOST__;
  if (!host) return;
  const external = /^(https?|mailto|tel):/i;
  const linkOf = (event) => {
    const path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    for (const node of path) {
      if (node instanceof Element && (node.localName === 'a' || node.localName === 'area') &&
          node.hasAttribute('href')) return node;
    }
    return null;
  };
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = linkOf(event);
    if (!link) return;
    const base = document.querySelector('base[target]');
    const target = link.getAttribute('target') || (base ? base.getAttribute('target') : '');
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    const href = link.href;
    const url = typeof href === 'string' ? href : new URL(href.baseVal, document.baseURI).href;
    if (!external.test(url)) return;
    event.preventDefault();
    host.shell('open_url', { url }).catch((error) => console.warn(error.message));
  });
})();
)JS";
}

std::string DialogPageScript() {
  return R"JS((() => {
  'use strict';
  const refuse = (name, answer) => function () {
    console.warn('window.' + name + ' is not available here; use the in-page dialogs.');
    return answer;
  };
  window.alert = refuse('alert', undefined);
  window.confirm = refuse('confirm', false);
  window.prompt = refuse('prompt', null);
})();
)JS";
}

}  // namespace zelvana::host
