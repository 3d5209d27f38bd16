// One HTTPS GET on libcurl, with redirects followed by hand so that the caller's policy judges
// every hop before it is taken. Plain HTTP and every other protocol are refused by the client.
//
// Thread contract: a call blocks its thread until the answer, an error or the deadline; calls on
// different threads are independent (each builds its own handle).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "updates/live/base64.h"

namespace wob::updates::live {

struct ClientConfig {
  std::chrono::milliseconds request_timeout{60'000};  // one request, its body included
  std::chrono::milliseconds connect_timeout{30'000};
  // Asked before each redirect with the number of addresses visited so far (the first counts) and
  // the absolute address of the next hop; false stops and fails the request.
  std::function<bool(size_t visited, const std::string& next)> redirect_policy;
};

// Where connections go and whom they trust. Empty in the shipped program (system resolver and
// certificate store); tests fill it to reach a server on loopback with their own authority.
struct Transport {
  std::string ca_file;                  // PEM file of the only trusted authorities
  std::vector<std::string> connect_to;  // curl connect-to entries, "host:443:127.0.0.1:port"
};

struct HttpsAnswer {
  long status = 0;
  std::string final_url;
  Bytes body;
};

struct HttpsRequest {
  std::string url;
  std::chrono::steady_clock::time_point deadline;  // the whole exchange, redirects included
  size_t max_body = 0;                             // a longer body fails the request
  std::string user_agent;
};

// Answers any final status (not a redirect); fails on transport errors, a refused or malformed
// redirect, the deadline or a body over the limit.
Result<HttpsAnswer> https_get(const HttpsRequest& request, const ClientConfig& client, const Transport& transport);

}  // namespace wob::updates::live
