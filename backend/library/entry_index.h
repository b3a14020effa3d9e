#pragma once
// Positions of the store's entries by a key each entry holds (its id, its
// path). One open-addressed table with linear probing whose slots hold a
// position and 32 bits of the key's hash; the key itself is read from the
// entry, never copied. 100,000 paths take 2 MB here against 14 MB in an
// unordered_map of strings.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "backend/library/packed_media.h"

namespace ostrel {

struct IdKey {
  using Key = int64_t;
  static Key of(const PackedMedia& m) { return m.id(); }
  static uint64_t hash(Key id) {
    // splitmix64's finaliser: consecutive ids spread over the whole table.
    uint64_t x = static_cast<uint64_t>(id) + 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
};

struct PathKey {
  using Key = std::string_view;
  static Key of(const PackedMedia& m) { return m.filePath(); }
  static uint64_t hash(Key path) { return std::hash<std::string_view>{}(path); }
};

template <class KeyOf>
class EntryIndex {
 public:
  using Key = typename KeyOf::Key;

  explicit EntryIndex(const std::vector<PackedMedia>& entries) : entries_(entries) {}

  std::optional<size_t> find(Key key) const {
    if (slots_.empty()) return std::nullopt;
    uint32_t h = hashOf(key);
    for (size_t i = h & mask(); slots_[i].position != kEmpty; i = (i + 1) & mask()) {
      if (slots_[i].hash == h && KeyOf::of(entries_[slots_[i].position]) == key)
        return slots_[i].position;
    }
    return std::nullopt;
  }
  bool contains(Key key) const { return find(key).has_value(); }
  size_t at(Key key) const {
    if (auto position = find(key)) return *position;
    throw std::out_of_range("no entry with that key");
  }
  size_t size() const { return size_; }

  // Files the entry at `position` under its key, unless an earlier entry
  // holds that key already (the first one wins, as a search from the front
  // would find it).
  void insert(size_t position) {
    if ((size_ + 1) * 10 > slots_.size() * 7) grow(size_ + 1);
    Key key = KeyOf::of(entries_[position]);
    uint32_t h = hashOf(key);
    size_t i = h & mask();
    for (; slots_[i].position != kEmpty; i = (i + 1) & mask()) {
      if (slots_[i].hash == h && KeyOf::of(entries_[slots_[i].position]) == key) return;
    }
    slots_[i] = {static_cast<uint32_t>(position), h};
    ++size_;
  }

  // Forgets `key`; the entry holding it must still hold it.
  void erase(Key key) {
    if (slots_.empty()) return;
    uint32_t h = hashOf(key);
    size_t i = h & mask();
    for (;; i = (i + 1) & mask()) {
      if (slots_[i].position == kEmpty) return;
      if (slots_[i].hash == h && KeyOf::of(entries_[slots_[i].position]) == key) break;
    }
    // Backward-shift deletion: pull later slots of the same run into the
    // gap when their home is not between the gap and themselves.
    for (size_t j = i;;) {
      j = (j + 1) & mask();
      if (slots_[j].position == kEmpty) break;
      size_t home = slots_[j].hash & mask();
      bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = Slot{};
    --size_;
  }

  void clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
  }
  void reserve(size_t count) {
    if (count * 10 > slots_.size() * 7) grow(count);
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint32_t position = kEmpty;
    uint32_t hash = 0;
  };

  static uint32_t hashOf(Key key) {
    uint64_t h = KeyOf::hash(key);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }
  size_t mask() const { return slots_.size() - 1; }

  // Rehashes into a table that holds `count` keys under 70 % full.
  void grow(size_t count) {
    size_t capacity = 16;
    while (count * 10 > capacity * 7) capacity *= 2;
    if (capacity <= slots_.size()) return;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
      if (s.position == kEmpty) continue;
      size_t i = s.hash & mask();
      while (slots_[i].position != kEmpty) i = (i + 1) & mask();
      slots_[i] = s;
    }
  }

  const std::vector<PackedMedia>& entries_;
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace ostrel
