#include "app/update/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace ostrel {
namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (X11; Linux x86_64) OstrelMediaPlayer";
constexpr const char* kAccept = "Accept: text/html,application/json,*/*";

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodySink {
  std::string body;
  bool full = false;
};

// Keeps the first kMaxBodyBytes and then stops the transfer; the caller
// treats a stop for that reason as success.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  const size_t room = kMaxBodyBytes - sink->body.size();
  if (bytes > room) {
    sink->body.append(data, room);
    sink->full = true;
    return 0;
  }
  sink->body.append(data, bytes);
  if (sink->body.size() == kMaxBodyBytes) sink->full = true;
  return bytes;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

HttpBody httpGetBody(Deadline deadline, const std::string& url) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return {"", "GET " + url + ": deadline exceeded"};

  initCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return {"", "GET " + url + ": cannot create a request"};
  std::unique_ptr<curl_slist, CurlDeleter> headers(curl_slist_append(nullptr, kAccept));
  BodySink sink;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  // A secure start must stay secure: a redirect may not fall back to HTTP.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, startsWith(url, "https:") ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  const bool cutOff = code == CURLE_WRITE_ERROR && sink.full;
  if (code != CURLE_OK && !cutOff) {
    if (code == CURLE_OPERATION_TIMEDOUT) return {"", "GET " + url + ": deadline exceeded"};
    return {"", "GET " + url + ": " + curl_easy_strerror(code)};
  }
  if (status != 200) return {"", "GET " + url + ": HTTP " + std::to_string(status)};
  return {std::move(sink.body), ""};
}

}  // namespace ostrel
