#include "backend/json/json_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ostrel::json {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Non-ASCII characters whose simple case fold is an ASCII letter.
// Returns the folded letter and the sequence length, or 0.
char foldSpecial(std::string_view s, size_t i, size_t& len) {
  if (s.compare(i, 3, "\xE2\x84\xAA") == 0) { len = 3; return 'k'; }  // KELVIN SIGN
  if (s.compare(i, 2, "\xC5\xBF") == 0) { len = 2; return 's'; }      // LATIN SMALL LONG S
  return 0;
}

ReadResult fromError(simdjson::error_code e) {
  return isValueError(e) ? ReadResult::Mismatch : ReadResult::Broken;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

ReadResult takeNull(simdjson::ondemand::value& v) {
  bool isNull = false;
  if (v.is_null().get(isNull) || !isNull) return ReadResult::Broken;
  return ReadResult::Null;
}

}  // namespace

bool isValueError(simdjson::error_code e) {
  return e == simdjson::INCORRECT_TYPE || e == simdjson::NUMBER_ERROR ||
         e == simdjson::NUMBER_OUT_OF_RANGE;
}

bool keyEquals(std::string_view key, std::string_view name) {
  if (key.size() == name.size()) {
    size_t i = 0;
    while (i < key.size() && asciiLower(key[i]) == asciiLower(name[i])) ++i;
    if (i == key.size()) return true;
  }
  // Slow path only for keys with bytes outside ASCII.
  size_t i = 0, j = 0;
  while (i < key.size() && j < name.size()) {
    char k = key[i];
    size_t len = 1;
    if (static_cast<unsigned char>(k) >= 0x80) {
      k = foldSpecial(key, i, len);
      if (k == 0) return false;
    }
    if (asciiLower(k) != asciiLower(name[j])) return false;
    i += len;
    ++j;
  }
  return i == key.size() && j == name.size();
}

std::string_view fieldKey(simdjson::ondemand::field& field, std::string& scratch, bool& ok) {
  ok = true;
  const char* p = field.key().raw();  // just after the opening quote
  const char* q = p;
  while (*q != '"' && *q != '\\' && *q != '\0') ++q;
  if (*q == '"') return {p, static_cast<size_t>(q - p)};
  std::string_view unescaped;
  if (field.unescaped_key().get(unescaped) != simdjson::SUCCESS) {
    ok = false;
    return {};
  }
  scratch.assign(unescaped);
  return scratch;
}

ReadResult readString(simdjson::ondemand::value& v, std::string& out) {
  simdjson::ondemand::json_type type;
  if (auto e = v.type().get(type)) return fromError(e);
  if (type == simdjson::ondemand::json_type::null) return takeNull(v);
  if (type != simdjson::ondemand::json_type::string) return ReadResult::Mismatch;
  std::string_view token = trimRight(v.raw_json_token());
  if (token.size() >= 2 && token.back() == '"' &&
      token.find('\\') == std::string_view::npos) {
    out.assign(token.data() + 1, token.size() - 2);
    return ReadResult::Taken;
  }
  std::string_view s;
  if (auto e = v.get_string().get(s)) return fromError(e);
  out.assign(s);
  return ReadResult::Taken;
}

ReadResult readInt64(simdjson::ondemand::value& v, int64_t& out) {
  simdjson::ondemand::json_type type;
  if (auto e = v.type().get(type)) return fromError(e);
  if (type == simdjson::ondemand::json_type::null) return takeNull(v);
  if (type != simdjson::ondemand::json_type::number) return ReadResult::Mismatch;
  int64_t n;
  if (auto e = v.get_int64().get(n)) return fromError(e);
  out = n;
  return ReadResult::Taken;
}

ReadResult readDouble(simdjson::ondemand::value& v, double& out) {
  simdjson::ondemand::json_type type;
  if (auto e = v.type().get(type)) return fromError(e);
  if (type == simdjson::ondemand::json_type::null) return takeNull(v);
  if (type != simdjson::ondemand::json_type::number) return ReadResult::Mismatch;
  double d;
  if (auto e = v.get_double().get(d)) return fromError(e);
  out = d;
  return ReadResult::Taken;
}

ReadResult readBool(simdjson::ondemand::value& v, bool& out) {
  simdjson::ondemand::json_type type;
  if (auto e = v.type().get(type)) return fromError(e);
  if (type == simdjson::ondemand::json_type::null) return takeNull(v);
  if (type != simdjson::ondemand::json_type::boolean) return ReadResult::Mismatch;
  bool b;
  if (auto e = v.get_bool().get(b)) return fromError(e);
  out = b;
  return ReadResult::Taken;
}

ReadResult readString(simdjson::dom::element v, std::string& out) {
  if (v.is_null()) return ReadResult::Null;
  std::string_view s;
  if (v.get_string().get(s)) return ReadResult::Mismatch;
  out.assign(s);
  return ReadResult::Taken;
}

ReadResult readInt64(simdjson::dom::element v, int64_t& out) {
  if (v.is_null()) return ReadResult::Null;
  // Only whole numbers written without fraction or exponent fit an integer.
  if (v.type() != simdjson::dom::element_type::INT64) return ReadResult::Mismatch;
  out = int64_t(v);
  return ReadResult::Taken;
}

ReadResult readDouble(simdjson::dom::element v, double& out) {
  if (v.is_null()) return ReadResult::Null;
  double d;
  if (v.get_double().get(d)) return ReadResult::Mismatch;
  out = d;
  return ReadResult::Taken;
}

ReadResult readBool(simdjson::dom::element v, bool& out) {
  if (v.is_null()) return ReadResult::Null;
  bool b;
  if (v.get_bool().get(b)) return ReadResult::Mismatch;
  out = b;
  return ReadResult::Taken;
}

bool loadPadded(const std::string& path, simdjson::padded_string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  size_t size = static_cast<size_t>(st.st_size);
  simdjson::padded_string buf(size);
  size_t have = 0;
  while (have < size) {
    ssize_t n = ::read(fd, buf.data() + have, size - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  if (have < size) return false;  // shrank or failed while reading: treat as unreadable
  out = std::move(buf);
  return true;
}

}  // namespace ostrel::json
