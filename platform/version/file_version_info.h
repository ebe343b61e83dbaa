// The version-information functions, in the shape their callers are
// written against: the size of a file's version information, reading
// it into the caller's buffer, and querying one value of that buffer by path.
// The file is any ELF64 file (loaded or not) whose ".timekeep_version" section
// starts with a version block; nothing is loaded or executed.
//
// The buffer holds the block followed by room into which VerQueryValue writes
// the 8-bit (UTF-8) form of a text value it returns, so the returned pointers
// stay valid as long as the buffer. VerQueryValue is also given the buffer's
// size and checks every length and offset against it.
#pragma once

#include <cstdint>

namespace platform::version {

// Bytes needed for the version information of fileName; 0 when the file cannot
// be read, is not ELF64, has no version section, or the section does not start
// with a well-formed block. handle (optional) is set to 0.
[[nodiscard]] uint32_t GetFileVersionInfoSize(const char* fileName, uint32_t* handle);

// Reads the version information into data. False when the file has none now or
// length is smaller than GetFileVersionInfoSize reports; data is then unchanged.
// handle is ignored.
[[nodiscard]] bool GetFileVersionInfo(const char* fileName, uint32_t handle, uint32_t length,
                                      void* data);

// Finds the value that subBlock names in a buffer filled by GetFileVersionInfo:
//   "\"                          the fixed file information (52 bytes, signature
//                                checked); length in bytes
//   "\VarFileInfo\Translation"   4-byte entries, language word then code page
//                                word; length in bytes
//   "\StringFileInfo\<block>\<key>"  zero-terminated UTF-8 text; length in bytes
//                                including the terminator
// Keys match without regard to the case of A to Z. False, with the outputs
// unchanged, when the path names nothing, names a node without a value (an
// empty binary value, or a node that only holds others, like "\VarFileInfo"),
// or the block is damaged.
[[nodiscard]] bool VerQueryValue(void* block, uint32_t blockSize, const char* subBlock,
                                 void** buffer, uint32_t* length);

}  // namespace platform::version
