/*
 * Carries a release from the service's manifest to the program file on disk. check or
 * release_from_manifest yields a Release, download fetches its package, verify compares the bytes
 * with its signature, and install writes them over the program. The steps do not call one another:
 * download returns unverified bytes and install writes whatever it is given, so the caller must
 * put verify between them. The methods are const and share only the settings, transport and key
 * fixed by create.
 */
#include "updates/live/updater.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "updates/live/version.h"

namespace wob::updates::live {
namespace {

void replace_all(std::string& s, std::string_view what, std::string_view with) {
  // Moving on by the length of the inserted text keeps a value that itself contains a placeholder
  // from being expanded again by the same call.
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) s.replace(at, what.size(), with);
}

Status system_error(const std::string& what) { return error(what + ": " + std::strerror(errno)); }

// write may take only part of the bytes, so the span shrinks by what was written until nothing is
// left. An interrupted call is repeated, while a result of 0 counts as failure so that the loop
// cannot spin. An empty span succeeds at once.
bool write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// The key is parsed here once, so an Updater cannot exist without a usable one and verify need not
// handle that case.
Result<Updater> Updater::create(Settings settings, Transport transport) {
  if (settings.endpoint.rfind("https://", 0) != 0) return error("updater: the endpoint is not an https address");
  auto key = parse_public_key(settings.public_key);
  if (!key) return error("updater: " + key.error());
  return Updater(std::move(settings), std::move(transport), key.value());
}

std::string Updater::request_url() const {
  std::string url = settings_.endpoint;
  replace_all(url, "{{target}}", settings_.target);
  replace_all(url, "{{arch}}", settings_.arch);
  replace_all(url, "{{current_version}}", settings_.current_version);
  return url;
}

HttpsRequest Updater::request(std::string url, size_t max_body) const {
  // The deadline counts from this moment, so a check and a later download each get the full
  // timeout.
  return HttpsRequest{std::move(url), std::chrono::steady_clock::now() + settings_.timeout, max_body,
                      "Wobblin/" + settings_.current_version};
}

Result<std::optional<Release>> Updater::check() const {
  auto answer = https_get(request(request_url(), settings_.max_manifest_bytes), settings_.client, transport_);
  if (!answer) return error(answer.error());
  if (answer->status == 204) return std::optional<Release>();
  if (answer->status != 200) return error("updater: the service answered " + std::to_string(answer->status));
  // The last argument turns exceptions off: malformed JSON comes back as a discarded value, tested
  // on the next line.
  auto manifest = nlohmann::json::parse(answer->body.begin(), answer->body.end(), nullptr, false);
  if (manifest.is_discarded()) return error("updater: the manifest is not JSON");
  auto release = read_manifest(manifest);
  if (!release) return error(release.error());
  auto order = compare_versions(release->version, settings_.current_version);
  if (!order) return error("updater: the version does not parse");
  if (*order <= 0) return std::optional<Release>();  // no downgrades, no reinstall
  return std::optional<Release>(std::move(release.value()));
}

// Unlike check, a version that is not newer is an error here: with 0.7.26 running, a stored
// manifest for 0.7.26 is refused, where check would report success without a release.
Result<Release> Updater::release_from_manifest(const nlohmann::json& manifest) const {
  auto release = read_manifest(manifest);
  if (!release) return release;
  auto order = compare_versions(release->version, settings_.current_version);
  if (!order) return error("updater: the version does not parse");
  if (*order <= 0) return error("updater: the release is not newer");
  return release;
}

Result<Release> Updater::read_manifest(const nlohmann::json& manifest) {
  if (!manifest.is_object()) return error("updater: the manifest is not an object");
  Release release;
  // One loop fills the three required strings, pairing each destination with its member name. A
  // missing member and one of another type fail alike.
  for (auto [field, name] : {std::pair{&release.version, "version"}, {&release.url, "url"}, {&release.signature, "signature"}}) {
    auto it = manifest.find(name);
    if (it == manifest.end() || !it->is_string()) return error(std::string("updater: the manifest has no ") + name);
    *field = it->get<std::string>();
  }
  release.manifest = manifest;
  return release;
}

Result<Bytes> Updater::download(const Release& release) const {
  auto answer = https_get(request(release.url, settings_.max_package_bytes), settings_.client, transport_);
  if (!answer) return error(answer.error());
  if (answer->status != 200) return error("updater: the download answered " + std::to_string(answer->status));
  return std::move(answer->body);
}

// The signature is checked first because the version is read from the trusted comment, which can
// be relied on only once verify_signature has accepted it.
Status Updater::verify(const Release& release, std::span<const uint8_t> bytes) const {
  auto signature = parse_signature(release.signature);
  if (!signature) return error(signature.error());
  if (auto ok = verify_signature(key_, signature.value(), bytes); !ok) return ok;
  if (settings_.require_signed_version) {
    auto version = trusted_comment_field(signature->trusted_comment, "version");
    if (!version) return error(version.error());
    // Compared as text and not with compare_versions, so the two must match character for
    // character.
    if (version.value() != release.version) return error("updater: the signature is for another version");
  }
  return {};
}

Status Updater::install(std::span<const uint8_t> bytes) const {
  const auto& target = settings_.install_path;
  if (target.empty()) return error("updater: no program file to replace");
  // The temporary file sits in the program's own folder because rename works only within one file
  // system. There it replaces the name in a single step, so a reader finds either the old program
  // or the complete new one.
  const std::filesystem::path temp = target.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
  if (fd < 0) return system_error("updater: " + temp.string());
  // fchmod sets the mode whatever the umask did to open's.
  const bool written = write_all(fd, bytes) && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
  // close may overwrite errno, so the reason for a failed write is kept before it is called.
  const int saved = errno;
  // close stands first so that the descriptor is released whether or not the write succeeded. Its
  // own failure counts too, as it can report a late write error.
  if (::close(fd) != 0 || !written) {
    errno = written ? errno : saved;
    // The message is built before unlink, which could change errno. The same order is used after a
    // failed rename.
    Status failed = system_error("updater: writing " + temp.string());
    ::unlink(temp.c_str());
    return failed;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    Status failed = system_error("updater: replacing " + target.string());
    ::unlink(temp.c_str());
    return failed;
  }
  // Flush the folder entry too, so a crash right after cannot bring the old program back.
  if (const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace wob::updates::live
