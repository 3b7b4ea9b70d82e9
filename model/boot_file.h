// The boot configuration model: everything named.boot says, plus the working
// state of its reader and the last problem the reader recorded.
#pragma once

#include "model/tlist.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CBootReader;
namespace platform {
class ReadBudget;
class UndoFileChanges;
} // namespace platform

class CBootFile {
public:
    CBootFile();
    ~CBootFile();
    CBootFile(const CBootFile&) = delete;
    CBootFile& operator=(const CBootFile&) = delete;

    void Clear();
    void SetDefaults();
    void Reset();
    int SetEscapes(int enabled);
    // Records a problem of the file read: the last one is `lastErrorText`,
    // every one of them is in `problems`.
    int SetError(int code, const std::string& text);

    // The reader (boot_reader.cpp): true when the file was read to its end.
    bool Load(const std::string& path);
    bool LoadDefault();
    // The writer (boot_writer.cpp); beginner 1 also rebuilds the reverse zones.
    bool Save(int beginner);

    std::string title;
    std::string directory;
    TList zones;
    TList forwarders;
    TList noForward;
    int reverseClassC = 1;
    int forwardOnly = 0;
    int noRecursion = 0;
    int queryLog = 0;
    int fakeIQuery = 0;
    std::int32_t transfersIn = 10;
    std::int32_t transfersPerNs = 2;
    TList xfrNets;
    TList sortList;
    TList bogusNs;
    std::int32_t lineNumber = 0;
    std::int32_t lastErrorCode = 0;
    int escapesEnabled = 1;
    std::string lastErrorText;
    std::vector<std::string> problems;
    // Lines whose directive the reader does not know, as read (without their
    // line end): the writer writes them back after its own lines.
    std::vector<std::string> keptLines;
    std::string tokenBuffer;
    std::FILE* currentFile = nullptr;

    // Set when the last outermost Load stopped early on a file that exists, an
    // include was not read whole, or a line was refused: the next Save keeps a
    // copy of named.boot before replacing it.
    bool loadIncomplete = false;
    // The zone files the last Save left as they were because they are
    // read-only; it wrote every other file.
    std::vector<std::string> keptReadOnly;

private:
    friend class CBootReader;
    bool ReplaceBootFile(const std::string& content, const std::string& etcDirectory,
                         platform::UndoFileChanges& save);
    void NoteSharedFiles();
    int loadDepth_ = 0;
    platform::ReadBudget* loadBudget_ = nullptr; // of the outermost Load
};
