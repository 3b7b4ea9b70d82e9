/*
 * Prepares the boot model for a load and finishes it afterwards. The outermost Load calls Reset
 * first and NoteSharedFiles last, so included files add to the same lists and problems.
 */
#include "model/boot_file.h"

#include "model/zone.h"

CBootFile::CBootFile() {
    SetDefaults();
}

CBootFile::~CBootFile() {
    Clear();
}

void CBootFile::Clear() {
    DestroyElements(xfrNets);
    DestroyElements(sortList);
    DestroyElements(bogusNs);
    DestroyElements(forwarders);
    DestroyElements(noForward);
    DestroyElements(zones);
}

// Leaves the lists alone, so Reset pairs it with Clear.
void CBootFile::SetDefaults() {
    lastErrorCode = 0;
    lastErrorText.clear();
    problems.clear();
    keptLines.clear();
    escapesEnabled = 1;
    reverseClassC = 1;
    title = "Unknown";
    directory.clear();
    forwardOnly = 0;
    noRecursion = 0;
    queryLog = 0;
    fakeIQuery = 0;
    // WriteLimits omits a limit that equals 2 here or 10 below; change both places together.
    transfersPerNs = 2;
    transfersIn = 10;
    currentFile = nullptr;
}

// Two zones naming one file: the first reads it, and a save writes it for
// neither, since each would write its own records over the other's.
void CBootFile::NoteSharedFiles() {
    for (int i = 0; i < zones.GetCount(); ++i) {
        CZone* zone = ElementAt<CZone>(zones, i);
        for (int j = 0; j < i && !zone->fileName.empty(); ++j) {
            CZone* first = ElementAt<CZone>(zones, j);
            if (first->fileName != zone->fileName)
                continue;
            // With zones A, B and C on one file, A keeps B, while B and C both get A, since the
            // search stops at the earliest match.
            if (first->fileSharedWith.empty())
                first->fileSharedWith = zone->domain;
            zone->fileSharedWith = first->domain;
            zone->fileReadByOther = true;
            break;
        }
    }
}

void CBootFile::Reset() {
    Clear();
    SetDefaults();
}

// ReadDirectory passes 0 so that backslashes in a path stay literal.
int CBootFile::SetEscapes(int enabled) {
    const int previous = escapesEnabled;
    escapesEnabled = enabled;
    return previous;
}

int CBootFile::SetError(int code, const std::string& text) {
    lastErrorText = text;
    lastErrorCode = code;
    problems.push_back(text);
    return code;
}
