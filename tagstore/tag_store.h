// The Keyhive tag store: tags (INI keys) in dot-separated nodes (INI
// sections) of the file its owner names, read, tested, listed, written and
// deleted through the private-profile functions. Every call goes to the file
// (through the platform's checked parsed copy), so other controls and
// processes see each change at their next call. Each successful change posts
// one message with a TagEventData record to the owner.
//
// Paths are full paths ("A.B.tag"), split at the last "."; Root plays no part.
// Texts are 8-bit (UTF-8). Results: the caller's default, the empty text or
// false for a missing file, node or tag; nothing throws.
//
// Beyond the plain algorithm: Set methods and AddNode refuse names holding ":"
// or ";" (Browse could not list them) and texts holding CR, LF or NUL; a node
// path or tag name with a blank (space, tab) at either end names no section
// or key (the INI functions would trim it to another name): the reading
// methods give their "missing" result and the writing methods refuse it,
// while Browse, Exists, NodeExists and DeleteNode keep their literal rules,
// under which such a path exists only through sections below it. An empty
// node path or tag name ("A.", ".k", AddNode of "") names no section or key
// in the same way, and a line without a key ("=v", written elsewhere) is no
// tag: Browse leaves it out and Exists does not find it; the empty node path
// keeps its literal meaning for Browse, Exists, NodeExists and DeleteNode
// (its children are the top-level nodes). Values read back as they were
// written (profile.h). The existence tests of DeleteTag and of the Set
// methods' added/changed choice ask for the key in the node's section;
// AddNode writes its section in one write; DeleteNode removes all the node's
// sections in one rewrite (all of them or, on failure, none); file creation
// by EnsureIniFile and TestIniFile is exclusive. Browse, Exists and
// NodeExists cost what they list, not the number of sections below the node.
//
// Single-threaded, like its owner.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tagstore/tag_event.h"

class CTagStore {
 public:
  explicit CTagStore(TagStoreOwner& owner) : owner_(owner) {}

  // Whether a node path or tag name has a blank (space, tab) at either end:
  // such a name names nothing, and the Set methods and AddNode refuse it.
  [[nodiscard]] static bool HasBlankAtAnEnd(std::string_view name);

  // ":" and each tag followed by ":" (when the node has lines), then ";" and
  // each distinct child node followed by ";" (when it has children).
  [[nodiscard]] std::string Browse(const std::string& pRoot) const;
  [[nodiscard]] bool DeleteTag(const std::string& pTagPath);
  [[nodiscard]] std::string GetString(const std::string& pTagPath, const std::string& pDefault) const;
  [[nodiscard]] bool SetString(const std::string& pTagPath, const std::string& pValue);
  [[nodiscard]] bool GetBool(const std::string& pTagPath, bool bDefault) const;
  [[nodiscard]] bool SetBool(const std::string& pTagPath, bool bValue);
  [[nodiscard]] std::int32_t GetInt(const std::string& pTagPath, std::int32_t iDefault) const;
  [[nodiscard]] float GetFloat(const std::string& pTagPath, float fDefault) const;
  [[nodiscard]] bool SetFloat(const std::string& pTagPath, float fValue);
  [[nodiscard]] bool SetInt(const std::string& pTagPath, std::int32_t iValue);
  // The last component is a tag or a child node of the node before it.
  [[nodiscard]] bool Exists(const std::string& pTagPath) const;
  [[nodiscard]] bool IsBool(const std::string& pTagPath) const;
  [[nodiscard]] bool IsFloat(const std::string& pTagPath) const;
  [[nodiscard]] bool IsInt(const std::string& pTagPath) const;
  [[nodiscard]] bool IsString(const std::string& pTagPath) const;
  // Removes the node's section and every section below it, in one rewrite.
  [[nodiscard]] bool DeleteNode(const std::string& pNodePath);
  // Creates an empty section for a node that does not exist yet.
  [[nodiscard]] bool AddNode(const std::string& pNodePath);

  // Whether the node exists (its own section or one below it); on true, path
  // becomes the form found in the file.
  [[nodiscard]] bool NodeExists(std::string& path) const;
  // The INI file opens for reading, or was missing and an empty one was made.
  [[nodiscard]] bool EnsureIniFile() const;
  // The file opens for reading, or could be created (and is removed again).
  [[nodiscard]] static bool TestIniFile(const std::string& path);

 private:
  [[nodiscard]] bool SetValue(const std::string& pTagPath, const std::string& text);
  [[nodiscard]] bool KeyExists(const std::string& node, const std::string& tag) const;
  // The key's text with the empty default, from a buffer of firstSize bytes
  // doubled while it comes back full.
  [[nodiscard]] std::string ReadValue(const std::string& pTagPath, std::uint32_t firstSize, bool& found) const;
  void Post(unsigned message, const std::string& path, std::string oldValue, std::string newValue, long lParam);

  TagStoreOwner& owner_;
};
