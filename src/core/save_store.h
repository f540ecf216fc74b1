#pragma once
// The save file on disk: the file at the
// persistent data folder followed directly by "/Stormreach.save".
//
// GameManager owns one SaveStore for its lifetime and calls it from its Save(), Load() and
// DeletSave(); those write the log lines, not the store:
//   - "Game Saved" after SaveStore::Save returns,
//   - "Game Loaded" after SaveStore::Load returns Loaded and the data has been applied,
//   - "File not exist" when SaveStore::Load returns Missing (then the first-run defaults).
// An Unreadable result is reported to GameManager's caller as an error and changes nothing.
// A loaded `slevels` longer than the level list is GameManager's to trim (with a warning).
// Cheat mode is GameManager's too: in it, it calls neither Save nor Load.
//
// The store itself logs one line: the warning when it moves an unreadable file aside.
// Main thread only, synchronous.

#include <string>
#include <vector>

#include "core/game_data.h"

namespace sr {

class SaveStore {
 public:
  enum class LoadStatus { Loaded, Missing, Unreadable };

  struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    GameData data;       // Loaded only
    std::string error;   // Unreadable only: one line naming the file and what is wrong
  };

  // A save file larger than this is unreadable without being read (a 100-level save is ~8 KB).
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

  explicit SaveStore(std::string folder);

  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }                        // folder + "/Stormreach.save"
  const std::string& unreadable_path() const { return unreadablePath_; }   // path + ".unreadable"

  // Reads and decodes the file. Missing when there is no file; Unreadable when it cannot be
  // opened or read or is not a GameData graph (damaged, truncated, another root class).
  LoadResult Load();

  // Writes the file so that a crash or power loss at any moment leaves either the old file or
  // the new one: the bytes go to a temporary file in the same folder ("Stormreach.save.tmp"),
  // which is flushed to disk, renamed over the save, and the folder is synced. Creates the
  // folder if it is missing. If the last Load found the file unreadable, that file is first
  // moved to unreadable_path() (replacing an older one) with a warning in the log, so that a
  // save the player had is never overwritten unasked.
  // Throws std::system_error on any failure to write; the file at path() is then the old one
  // (or, when it was unreadable, already moved aside). Throws std::length_error, writing
  // nothing, for more than kMaxSavedLevels entries (save_codec.h).
  void Save(const GameData& data);

  // Removes the file; nothing happens when there is none. Throws std::system_error when it
  // exists and cannot be removed.
  void Delete();

 private:
  std::string folder_;
  std::string path_;
  std::string unreadablePath_;
  bool setAsidePending_ = false;  // the last Load found the file unreadable
  std::vector<std::uint8_t> buffer_;
};

// Writes `bytes` to `path` as SaveStore::Save writes the save file: a temporary file beside it
// (path + ".tmp"), fsync, rename over, fsync of the folder. Throws std::system_error.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file of at most `maxBytes`. Returns false with a one-line error (naming the
// path) when it cannot be read, is larger, or, with `missing` given, sets *missing when it does
// not exist.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error,
                   bool* missing = nullptr);

}  // namespace sr
