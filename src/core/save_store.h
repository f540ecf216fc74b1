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
// The store itself logs warnings: when it moves an unreadable file aside, when it refuses to
// replace a save it has not loaded, and when a loaded file had bytes after its end.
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
    GameData data;        // Loaded only
    std::string error;    // Unreadable only: one line naming the file and what is wrong
    std::string warning;  // Loaded only, may be empty: what was passed over (already logged)
  };

  // A save file larger than this is unreadable without being read (a 100-level save is ~8 KB).
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
  // How many unreadable files are kept aside; the oldest beyond this are removed.
  static constexpr int kKeptUnreadable = 5;

  explicit SaveStore(std::string folder);

  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }  // folder + "/Stormreach.save"
  // The unreadable files moved aside, oldest first: "Stormreach.save.unreadable" (as older
  // versions of the game named it), then "Stormreach.save.unreadable.1", ".2", ...
  std::vector<std::string> UnreadableCopies() const;

  // Reads and decodes the file. Missing when there is no file; Unreadable when it is not a
  // regular file (a folder, a FIFO, a device: checked without opening it for reading, so
  // nothing blocks), is larger than kMaxFileBytes, cannot be read or is not a GameData graph
  // (damaged, truncated, another root class). A save that is a symbolic link is read through
  // it; a link to nothing is unreadable. Bytes after the end of the stream are ignored with a
  // warning in the log.
  LoadResult Load();

  // Writes the file so that a crash or power loss at any moment leaves either the old file or
  // the new one: the bytes go to a new temporary file beside it (created exclusively, under a
  // unique name, never through a link), which is flushed to disk and renamed over the save,
  // and the folder is synced. Creates the folder if it is missing. A save that is a symbolic
  // link to a regular file has that file replaced, and the link stays.
  //
  // A save never replaces a file this store has not read: before the first Load (or Save) the
  // file is read first. A readable file that was never loaded wins: nothing is written, a
  // warning is logged, and Save answers false. An unreadable one, found now or by the last
  // Load, is moved aside first under a free numbered name (UnreadableCopies, with a warning),
  // so that a save the player had is never overwritten unasked.
  //
  // Throws std::system_error on any failure to write; the file at path() is then the old one
  // (or, when it was unreadable, already moved aside). Throws std::length_error, writing
  // nothing, for more than kMaxSavedLevels entries (save_codec.h).
  bool Save(const GameData& data);

  // Removes the file; nothing happens when there is none. Throws std::system_error when it
  // exists and cannot be removed.
  void Delete();

 private:
  // What this store last found at path(): nothing yet, or the outcome of its last read or write.
  enum class Known { NotRead, Missing, Readable, Unreadable };

  void MoveAside();

  std::string folder_;
  std::string path_;
  Known known_ = Known::NotRead;
  std::vector<std::uint8_t> buffer_;
};

// Writes `bytes` to `path` as SaveStore::Save writes the save file: a new temporary file beside
// it (exclusive, unique name), fsync, rename over, fsync of the folder. `path` must be a regular
// file or name nothing: a symbolic link, a folder or a device there is refused (std::system_error,
// nothing written). Throws std::system_error on any failure.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file of at most `maxBytes`. Returns false with a one-line error (naming the
// path) when it is not a regular file (checked before it is opened, and opened without
// blocking), cannot be read, is larger, or, with `missing` given, sets *missing when nothing is
// there (a link to nothing is not missing: it is an error).
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error,
                   bool* missing = nullptr);

}  // namespace sr
