#include "platform/linux/bridge_glue.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

namespace ostrel::gtkhost {

namespace {

void appendUnicodeEscape(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", code);
  out += buf;
}

// The page-side glue. The pending map lives in a closure so page code can
// neither read the key nor settle calls; settled calls leave the map at once.
constexpr const char* kGlueTemplate = R"JS((function () {
  'use strict';
  var handler = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.ostrel;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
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

std::string jsStringLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\u003c"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          appendUnicodeEscape(out, c);
        } else if (c == 0xe2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
          // U+2028 / U+2029 end a line inside older script parsers.
          appendUnicodeEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xa8 ? 0x2028 : 0x2029);
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string jsonString(std::string_view text) { return jsStringLiteral(text); }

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
    list += jsStringLiteral(n);
  }
  list += ']';
  std::string script = kGlueTemplate;
  replaceOnce(script, "@KEY@", jsStringLiteral(key));
  replaceOnce(script, "@NAMES@", list);
  return script;
}

std::string settleScript(int64_t id, bool ok, std::string_view json) {
  std::string s = "window.";
  s += kSettleFunction;
  s += '(';
  s += std::to_string(id);
  s += ok ? ",true," : ",false,";
  s += jsStringLiteral(json);
  s += ')';
  return s;
}

std::string randomKey() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<size_t>(n);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += hex[b >> 4];
    key += hex[b & 15];
  }
  return key;
}

}  // namespace ostrel::gtkhost
