// The word reader of named.boot. It works on the reader state that the model
// carries (current file, line number, token buffer, escapes), so that a zone
// line can be read on by CZone::ReadBootLine with the same rules.
#pragma once

#include "model/boot_file.h"

#include <cstdint>
#include <string>

class CBootReader {
public:
    explicit CBootReader(CBootFile& model) : model_(model) {}

    // Steps of Load for one file: open it, read every directive, restore the
    // file of an including Load. Answers Load's result.
    bool ReadFile(const std::string& path);

    // The next word of the current line into the token buffer; false at the
    // end of the line (which is consumed and counted) or of the file.
    bool ReadWord();
    const std::string& Word() const { return model_.tokenBuffer; }
    // A decimal number on the current line; never reads past its line end.
    std::int32_t ReadNumber();
    // Skips to the end of the line and leaves the line end for ReadWord.
    void SkipLine();
    // Whether a word of the line being read was refused (see lineRejected_).
    bool LineRejected() const { return lineRejected_; }

    enum class NetKind { Networks, Hosts };
    void ReadNetList(TList& list, NetKind kind, const std::string& keyword);
    void ReadForwarders();
    void ReadNoForward();

private:
    int Get();
    int RawGet();
    void Unget(int c);
    bool AtEnd() const;
    int SkipComment();
    void SkipBlanks();
    bool ReadQuoted(std::string& word);
    int ReadEscaped(int backslash);
    bool Append(std::string& word, int c);
    void RejectLine(const std::string& reason);
    void SkipRestOfWord();
    std::int32_t NotANumber(int c);
    bool ReadDirective(const std::string& word, const std::string& path);
    bool ReadDirectory();
    void ReadLimit();
    void ReadOptions();
    void ReadInclude();
    void ReadZoneLine(const std::string& keyword, const std::string& path);

    CBootFile& model_;
    std::string path_;     // the expanded path of the file being read
    int pending_ = -1;     // one character put back
    std::string captured_; // the characters of the line being read
    // Set when a word of the current line held a NUL byte, was cut at the
    // word limit or ended inside quotes at the end of the file: such a line
    // gives no zone, since its words are not what the file says.
    bool lineRejected_ = false;
};
