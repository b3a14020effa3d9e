#include "app/bridge/page_glue.h"

#include "backend/json/json_writer.h"

namespace ostrel {

namespace {

// The page-side glue. The pending map lives in a closure so page code can
// neither read the key nor settle calls; settled calls leave the map at once.
constexpr const char* kGlueTemplate = R"JS((function () {
  'use strict';
  var channel = (window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.ostrel) || (window.chrome && window.chrome.webview);
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var key = @KEY@;
  var pending = new Map();
  var nextId = 1;
  Object.defineProperty(window, '__ostrelSettle', {
    value: function (id, ok, text) {
      var call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      var value;
      try { value = JSON.parse(text); } catch (e) { call.reject(new Error('unreadable reply')); return; }
      (ok ? call.resolve : call.reject)(value);
    },
    writable: false, configurable: false, enumerable: false
  });
  function define(name) {
    window[name] = function () {
      var args = Array.prototype.slice.call(arguments);
      return new Promise(function (resolve, reject) {
        var text;
        try { text = JSON.stringify(args); } catch (e) { reject(String(e)); return; }
        var id = nextId++;
        pending.set(id, { resolve: resolve, reject: reject });
        try {
          post({ key: key, id: id, name: name, args: text });
        } catch (e) {
          pending.delete(id);
          reject(String(e));
        }
      });
    };
  }
  @NAMES@.forEach(define);
})();
)JS";

void replaceOnce(std::string& s, std::string_view what, const std::string& with) {
  const auto at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

bool isBindableName(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    const bool digit = c >= '0' && c <= '9';
    if (!alpha && !(digit && i > 0)) return false;
  }
  return true;
}

std::string glueScript(std::string_view key, const std::vector<std::string>& names) {
  std::string list = "[";
  for (const std::string& n : names) {
    if (!isBindableName(n)) continue;
    if (list.size() > 1) list += ',';
    list += jsonString(n);
  }
  list += ']';
  std::string script = kGlueTemplate;
  replaceOnce(script, "@KEY@", jsonString(key));
  replaceOnce(script, "@NAMES@", list);
  return script;
}

std::string startScript(std::string_view json) {
  return "Object.defineProperty(window,'__ostrelStart',{value:Object.freeze(JSON.parse(" +
         jsonString(json) + ")),writable:false,configurable:false});";
}

std::string settleScript(std::string_view idJson, bool ok, std::string_view json) {
  std::string s = "window.";
  s += kSettleFunction;
  s += '(';
  s += idJson;
  s += ok ? ",true," : ",false,";
  s += jsonString(json);
  s += ')';
  return s;
}

}  // namespace ostrel
