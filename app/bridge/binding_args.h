#pragma once
// Decoding of a bound call's arguments (a JSON array text) into the declared
// parameter types, and the glue that binds a typed function by name.
//
// Rules: the count must match; text only from a JSON string, an integer only
// from a JSON number without fraction or exponent that fits 64 bits, a float
// from any JSON number, a boolean from a JSON boolean, an id list from an
// array of such integers, Settings from a JSON object (absent keys empty,
// unknown keys ignored). null stands for the type's empty value. Anything
// else rejects the call with a text, and the function is never called.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "app/bridge/bridge.h"
#include "app/tasks/tasks.h"
#include "backend/json/json_writer.h"
#include "backend/settings/settings.h"

namespace ostrel {

// Each returns an empty text on success, else why the value was refused.
std::string decodeArg(simdjson::dom::element v, std::string& out);
std::string decodeArg(simdjson::dom::element v, int64_t& out);
std::string decodeArg(simdjson::dom::element v, double& out);
std::string decodeArg(simdjson::dom::element v, bool& out);
std::string decodeArg(simdjson::dom::element v, std::vector<int64_t>& out);
std::string decodeArg(simdjson::dom::element v, Settings& out);

// Parses `argsJson` as an array of exactly `count` elements into `items`.
std::string parseArgArray(std::string_view argsJson, size_t count, simdjson::dom::parser& parser,
                          std::vector<simdjson::dom::element>& items);

// "argument N: why" for a refused argument; empty when it was taken.
std::string argumentError(size_t index, const std::string& why);

template <typename... A, size_t... I>
std::string decodeEach(const std::vector<simdjson::dom::element>& items,
                       std::tuple<A...>& values, std::index_sequence<I...>) {
  std::string error;
  // Stops at the first refused argument.
  ((error = error.empty() ? argumentError(I, decodeArg(items[I], std::get<I>(values))) : error),
   ...);
  return error;
}

// Decodes the arguments into a tuple; std::nullopt with `error` set when the
// call must be rejected.
template <typename... A>
std::optional<std::tuple<A...>> decodeArgs(std::string_view argsJson, std::string& error) {
  simdjson::dom::parser parser;
  std::vector<simdjson::dom::element> items;
  error = parseArgArray(argsJson, sizeof...(A), parser, items);
  if (!error.empty()) return std::nullopt;
  std::tuple<A...> values{};
  error = decodeEach(items, values, std::index_sequence_for<A...>{});
  if (!error.empty()) return std::nullopt;
  return values;
}

// Decodes the arguments of call `name`; on refusal rejects the call and
// returns std::nullopt.
template <typename... A>
std::optional<std::tuple<A...>> decodeArgsOrReject(const std::string& name,
                                                   std::string_view argsJson,
                                                   const BindingReply& reply) {
  std::string error;
  auto args = decodeArgs<A...>(argsJson, error);
  if (!args) reply.reject(jsonString(rejection::badArguments(name, error)));
  return args;
}

// Binds `name` to `fn`, which takes the decoded arguments A... and returns
// the answer as JSON text, on the window thread: for answers that take no
// more than a few milliseconds. Bad arguments reject the call; `fn` never runs.
template <typename... A, typename F>
void bindJson(Bridge& bridge, const std::string& name, F fn) {
  bridge.bind(name, [name, fn = std::move(fn)](const std::string& argsJson, BindingReply reply) {
    auto args = decodeArgsOrReject<A...>(name, argsJson, reply);
    if (args) reply.resolve(std::apply(fn, std::move(*args)));
  });
}

// The same, but `fn` runs on `runner` (a pool or a serial queue: anything
// with run(std::function<void()>)) and the answer comes back through the
// window thread later, so slow work (files, child processes, saves) never
// holds the window. The arguments are decoded on the window thread.
template <typename... A, typename Runner, typename F>
void bindLater(Bridge& bridge, Runner& runner, const std::string& name, F fn) {
  bridge.bind(name, [name, &runner, fn = std::move(fn)](const std::string& argsJson,
                                                        BindingReply reply) {
    auto args = decodeArgsOrReject<A...>(name, argsJson, reply);
    if (!args) return;
    runner.run([fn, reply = std::move(reply), args = std::move(*args)]() mutable {
      try {
        reply.resolve(std::apply(fn, std::move(args)));
      } catch (const std::exception& e) {
        reply.reject(jsonString(rejection::nativeFailure(e.what())));
      } catch (...) {
        reply.reject(jsonString(rejection::nativeFailure("")));
      }
    });
  });
}

// The same for answers that become known elsewhere: `fn` runs on `runner`
// with the decoded arguments followed by `answer`, a function taking the
// answer's JSON text, which it calls once, from any thread, when it is known.
template <typename... A, typename Runner, typename F>
void bindAnswerLater(Bridge& bridge, Runner& runner, const std::string& name, F fn) {
  bridge.bind(name, [name, &runner, fn = std::move(fn)](const std::string& argsJson,
                                                        BindingReply reply) {
    auto args = decodeArgsOrReject<A...>(name, argsJson, reply);
    if (!args) return;
    runner.run([fn, reply = std::move(reply), args = std::move(*args)]() mutable {
      auto answer = [reply](const std::string& json) { reply.resolve(json); };
      try {
        std::apply([&](auto&&... a) { fn(std::move(a)..., answer); }, std::move(args));
      } catch (const std::exception& e) {
        reply.reject(jsonString(rejection::nativeFailure(e.what())));
      } catch (...) {
        reply.reject(jsonString(rejection::nativeFailure("")));
      }
    });
  });
}

}  // namespace ostrel
