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

void CBootFile::SetDefaults() {
    lastErrorCode = 0;
    lastErrorText.clear();
    escapesEnabled = 1;
    reverseClassC = 1;
    title = "Unknown";
    directory.clear();
    forwardOnly = 0;
    noRecursion = 0;
    queryLog = 0;
    fakeIQuery = 0;
    transfersPerNs = 2;
    transfersIn = 10;
    currentFile = nullptr;
}

void CBootFile::Reset() {
    Clear();
    SetDefaults();
}

int CBootFile::SetEscapes(int enabled) {
    const int previous = escapesEnabled;
    escapesEnabled = enabled;
    return previous;
}

int CBootFile::SetError(int code, const std::string& text) {
    lastErrorText = text;
    lastErrorCode = code;
    return code;
}
