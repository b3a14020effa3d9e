#pragma once
// Bound functions whose work may take longer than a window-thread call
// should: the arguments are decoded on the window thread, the work runs on
// the task pool, and the answer is posted back to the window thread.

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "app/app_context.h"
#include "app/binding_args.h"

namespace ostrel {

// Binds `name` to `fn` (decoded arguments A... → JSON answer text), run on
// a worker thread. `fn` must only touch what is safe off the window thread.
template <typename... A, typename F>
void bindJsonAsync(AppContext& app, const std::string& name, F fn) {
  app.host.bind(name, [&app, name, fn = std::move(fn)](const std::string& argsJson, BindingReply reply) {
    std::string error;
    auto args = decodeArgs<A...>(argsJson, error);
    if (!args) {
      reply.reject(jsonString(name + ": " + error));
      return;
    }
    app.tasks.run([&app, fn, args = std::move(*args), reply = std::move(reply)]() mutable {
      auto answer = std::make_shared<std::string>(std::apply(fn, std::move(args)));
      app.host.post([reply, answer] { reply.resolve(*answer); });
    });
  });
}

}  // namespace ostrel
