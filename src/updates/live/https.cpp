/*
 * Performs an HTTPS GET with libcurl, following redirects by hand so that the caller's policy
 * judges each target before it is contacted. Every hop gets a fresh handle and an empty body, but
 * all hops share one deadline. on_body gathers the answer into a Sink and enforces the size limit.
 * A status such as 404 is still a successful result; errors stand for failed transfers, exceeded
 * limits and refused redirects.
 */
#include "updates/live/https.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace wob::updates::live {
namespace {

using Clock = std::chrono::steady_clock;

// curl_global_init has to finish before other curl calls; call_once makes threads that arrive
// together wait for it.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  Bytes* body;
  size_t max;
  bool over = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // A body of exactly max bytes is accepted; the chunk that would pass the limit is dropped whole.
  if (sink->body->size() + n > sink->max) {
    sink->over = true;
    return 0;  // makes curl stop with a write error
  }
  sink->body->insert(sink->body->end(), data, data + n);
  return n;
}

// Other 3xx codes, such as 304, are handed to the caller as ordinary answers.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};

}  // namespace

Result<HttpsAnswer> https_get(const HttpsRequest& request, const ClientConfig& client, const Transport& transport) {
  init_curl_once();
  std::unique_ptr<curl_slist, SlistDeleter> connect_to;
  for (const auto& entry : transport.connect_to) {
    curl_slist* next = curl_slist_append(connect_to.get(), entry.c_str());
    if (!next) return error("https: out of memory");
    // After the first entry, append returns the same head that connect_to already holds, so reset
    // without release would free the list just extended. On failure the old list is still owned
    // and gets freed.
    connect_to.release();
    connect_to.reset(next);
  }

  std::string url = request.url;
  size_t visited = 1;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - Clock::now());
    // Less than a whole millisecond left also ends here, since curl takes a timeout of 0 to mean
    // no limit.
    if (left.count() <= 0) return error("https: timed out");
    const auto timeout = std::min(left, client.request_timeout);

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return error("https: no client");
    CURL* c = curl.get();
    HttpsAnswer answer;
    Sink sink{&answer.body, request.max_body};
    char curl_error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Since each redirect target comes back through here as a new url, this also refuses a
    // redirect to plain http.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(timeout, client.connect_timeout).count()));
    // Refuses a declared length that is too large early; on_body covers answers that declare none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curl_error);
    if (!request.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
    if (!transport.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, transport.ca_file.c_str());
    // curl does not copy this list, so it is declared outside the loop and outlives each handle.
    if (connect_to) curl_easy_setopt(c, CURLOPT_CONNECT_TO, connect_to.get());

    const CURLcode code = curl_easy_perform(c);
    // Tested first, because a stop by on_body would otherwise be reported as a plain write error.
    if (sink.over || code == CURLE_FILESIZE_EXCEEDED) return error("https: answer too large");
    if (code == CURLE_OPERATION_TIMEDOUT) return error("https: timed out");
    if (code != CURLE_OK) return error(std::string("https: ") + (curl_error[0] ? curl_error : curl_easy_strerror(code)));
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.final_url = url;
    if (!is_redirect(answer.status)) return answer;

    char* next = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    if (!next || !*next) return error("https: redirect without a location");
    // The text at next belongs to the handle, which is freed at the end of this pass, so it is
    // copied.
    const std::string target = next;
    // Without a policy every redirect is refused. visited counts the addresses requested so far,
    // so it is 1 at the first redirect.
    if (!client.redirect_policy || !client.redirect_policy(visited, target))
      return error("https: redirect refused (" + std::to_string(answer.status) + ")");
    url = target;
    ++visited;
  }
}

}  // namespace wob::updates::live
