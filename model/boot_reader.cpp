#include "model/boot_reader.h"

#include "model/address.h"
#include "model/zone.h"
#include "platform/ascii.h"
#include "platform/environment.h"
#include "platform/file_read.h"
#include "platform/file_system.h"
#include "platform/machine_root.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr std::size_t kLongestWord = 511;
// Paths are expanded into buffers of 260 characters, terminator included.
constexpr std::size_t kLongestPath = 259;
// An include that names an including file would otherwise read the files
// again and again until no file can be opened any more.
constexpr int kDeepestInclude = 16;

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool SameWord(const std::string& word, const char* keyword) {
    return platform::EqualAsciiNoCase(word, keyword);
}

bool StartsWithWord(const std::string& word, const char* keyword) {
    return platform::StartsWithAsciiNoCase(word, keyword);
}

// A doubled backslash stands for one separator; on Linux every separator the
// file gives, forward or backward, becomes "/".
std::string NativeDirectory(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\')
            ++i;
        result.push_back(text[i] == '\\' ? '/' : text[i]);
    }
    return result;
}

} // namespace

bool CBootFile::LoadDefault() {
    return Load(platform::kBootFilePath);
}

bool CBootFile::Load(const std::string& path) {
    const bool outermost = loadDepth_ == 0;
    std::optional<platform::ReadBudget> budget;
    if (outermost) {
        Reset();
        loadIncomplete = false;
        budget.emplace(platform::kLoadFiles, platform::kBootLoadBytes);
        loadBudget_ = &*budget;
    }
    if (loadDepth_ >= kDeepestInclude) {
        SetError(ELOOP, "Error: include nested too deeply at " + path);
        return false;
    }
    ++loadDepth_;
    const bool result = CBootReader(*this).ReadFile(path);
    --loadDepth_;
    if (outermost) {
        loadBudget_ = nullptr;
        NoteSharedFiles();
        const auto expanded = platform::ExpandEnvironment(path, kLongestPath);
        if (!result)
            loadIncomplete = loadIncomplete || (expanded && platform::FileExists(*expanded));
    }
    return result;
}

bool CBootReader::ReadFile(const std::string& path) {
    const auto expanded = platform::ExpandEnvironment(path, kLongestPath);
    if (!expanded) {
        model_.SetError(ENAMETOOLONG, "Error: Invalid Initial path, " + path);
        return false;
    }
    // A directory, a device, a FIFO or a file of /proc would read as garbage,
    // never end, or block: only regular files are boot files. The budget of
    // the load stops a file that includes itself.
    std::FILE* file = model_.loadBudget_->Open(*expanded);
    if (file == nullptr) {
        // The path as it is found on disk, and why it cannot be opened when
        // that is not its absence.
        const int error = errno;
        if (error == platform::kNotRegularFile)
            model_.SetError(error, "Error: named.boot file is not a regular file at " + *expanded);
        else if (error == platform::kPseudoFile || error == platform::kOverBudget)
            model_.SetError(error, "Error: named.boot file at " + *expanded +
                                       " is refused: " + platform::ReadFailureText(error));
        else if (error == ENOENT)
            model_.SetError(error, "Error: named.boot file does not exist at " + *expanded);
        else
            model_.SetError(error, "Error: named.boot file cannot be read at " + *expanded + ": " +
                                       std::strerror(error));
        return false;
    }
    path_ = *expanded;
    std::FILE* const includingFile = model_.currentFile;
    const std::int32_t includingLine = model_.lineNumber;
    model_.currentFile = file;
    model_.lineNumber = 1;
    bool ok = true;
    while (ok && !AtEnd()) {
        lineRejected_ = false;
        captured_.clear();
        if (!ReadWord())
            continue;
        ok = ReadDirective(Word(), *expanded);
    }
    // A file that could not be read to its end was not read whole.
    if (ok && std::ferror(file) && model_.loadBudget_->failure() != 0)
        model_.SetError(model_.loadBudget_->failure(),
                        "Error: " + *expanded + ": " +
                            platform::ReadFailureText(model_.loadBudget_->failure()));
    ok = ok && !std::ferror(file);
    std::fclose(file);
    model_.currentFile = includingFile;
    model_.lineNumber = includingLine;
    return ok;
}

bool CBootReader::ReadDirective(const std::string& directive, const std::string& path) {
    const std::string word = directive;
    if (SameWord(word, "directory"))
        return ReadDirectory();
    if (SameWord(word, "sortlist")) {
        ReadNetList(model_.sortList, NetKind::Networks, word);
    } else if (SameWord(word, "max-fetch")) {
        model_.transfersIn = ReadNumber();
    } else if (SameWord(word, "limit")) {
        ReadLimit();
    } else if (SameWord(word, "options")) {
        ReadOptions();
    } else if (SameWord(word, "forwarders")) {
        ReadForwarders();
    } else if (SameWord(word, "noforward")) {
        ReadNoForward();
    } else if (SameWord(word, "slave")) {
        model_.forwardOnly = 1;
    } else if (SameWord(word, "bogusns")) {
        ReadNetList(model_.bogusNs, NetKind::Hosts, word);
    } else if (SameWord(word, "tcplist") || SameWord(word, "xfrnets")) {
        ReadNetList(model_.xfrNets, NetKind::Networks, word);
    } else if (SameWord(word, "include")) {
        ReadInclude();
    } else if (StartsWithWord(word, "cache") || StartsWithWord(word, "primary") ||
               StartsWithWord(word, "secondary") || StartsWithWord(word, "stub")) {
        ReadZoneLine(word, path);
    } else {
        model_.SetError(1, path + ": line " + std::to_string(model_.lineNumber) +
                               ": unknown directive '" + word + "'\n");
        SkipLine();
        model_.keptLines.push_back(captured_);
    }
    return true;
}

bool CBootReader::ReadDirectory() {
    model_.SetEscapes(0);
    const std::string word = ReadWord() ? Word() : std::string();
    model_.SetEscapes(1);
    const auto expanded = platform::ExpandEnvironment(word, kLongestPath);
    if (!expanded) {
        model_.SetError(ENAMETOOLONG, "Error: Invalid database path, " + word);
        return false;
    }
    model_.directory = NativeDirectory(*expanded);
    const int error = platform::SetCurrentDirectory(model_.directory);
    if (error != 0) {
        model_.SetError(error, "Error: Invalid Directory " + *expanded);
        return false;
    }
    return true;
}

void CBootReader::ReadLimit() {
    const std::string name = ReadWord() ? Word() : std::string();
    if (SameWord(name, "transfers-in")) {
        model_.transfersIn = ReadNumber();
    } else if (SameWord(name, "transfers-per-ns")) {
        model_.transfersPerNs = ReadNumber();
    } else if (SameWord(name, "datasize")) {
        SkipLine();
    } else {
        model_.SetError(1, "error: unrecognized limit in bootfile: \"" + name + "\"");
    }
}

void CBootReader::ReadOptions() {
    while (ReadWord()) {
        const std::string& option = Word();
        if (SameWord(option, "no-recursion"))
            model_.noRecursion = 1;
        else if (SameWord(option, "query-log"))
            model_.queryLog = 1;
        else if (SameWord(option, "forward-only"))
            model_.forwardOnly = 1;
        else if (SameWord(option, "fake-iquery"))
            model_.fakeIQuery = 1;
        else
            model_.SetError(1, "error: unrecognized option in bootfile: \"" + option + "\"");
    }
}

void CBootReader::ReadInclude() {
    if (!ReadWord() || Word().empty())
        return;
    const std::string file = Word();
    // What an include that was not read whole names is missing from the model.
    if (!model_.Load(file))
        model_.loadIncomplete = true;
}

void CBootReader::ReadZoneLine(const std::string& keyword, const std::string& path) {
    auto zone = std::make_unique<CZone>();
    const bool accepted = zone->ReadBootLine(*this, keyword, model_.lineNumber, path);
    if (accepted && !lineRejected_)
        zone.release()->Attach(&model_.zones, 1);
}

void CBootReader::ReadNetList(TList& list, NetKind kind, const std::string& keyword) {
    while (ReadWord() && !Word().empty()) {
        const std::string& word = Word();
        const std::size_t ampersand = word.find('&');
        const std::string addressPart = word.substr(0, ampersand);
        auto element = std::make_unique<Address>();
        if (!element->SetFromText(addressPart)) {
            model_.SetError(1, keyword + " contains bogus element (" + addressPart + ")");
            continue;
        }
        // "&" before nothing, as the writer leaves a transfer network without
        // a mask, gives no mask: read as 0.0.0.0 it would match every address.
        if (ampersand != std::string::npos && ampersand + 1 < word.size()) {
            const std::string maskPart = word.substr(ampersand + 1);
            if (!element->SetMaskFromText(maskPart)) {
                model_.SetError(1, keyword + " element " + addressPart + " has bad mask (" +
                                       maskPart + ")");
                continue;
            }
        } else if (kind == NetKind::Hosts) {
            element->SetMaskValue(0xFFFFFFFFu);
        } else {
            element->SetDefaultMask();
        }
        bool known = false;
        for (int i = 0; i < list.GetCount() && !known; ++i)
            known = static_cast<Address*>(list.GetAt(i))->GetValue() == element->GetValue();
        if (!known)
            element.release()->Attach(&list, 1);
    }
}

void CBootReader::ReadForwarders() {
    while (ReadWord() && !Word().empty()) {
        auto forwarder = std::make_unique<Address>();
        if (forwarder->SetFromText(Word()))
            forwarder.release()->Attach(&model_.forwarders, 1);
        else
            model_.SetError(1, "'" + Word() + "' (ignored, NOT dotted quad)");
    }
}

void CBootReader::ReadNoForward() {
    while (ReadWord() && !Word().empty()) {
        auto name = std::make_unique<StrLnk>();
        name->SetText(Word());
        name.release()->Attach(&model_.noForward, 1);
    }
}

// Characters of the current file, read as text: a carriage return before a
// line feed is dropped.
int CBootReader::Get() {
    const int c = RawGet();
    if (c != EOF)
        captured_.push_back(static_cast<char>(c));
    return c;
}

int CBootReader::RawGet() {
    if (pending_ >= 0) {
        const int c = pending_;
        pending_ = -1;
        return c;
    }
    const int c = std::getc(model_.currentFile);
    if (c != '\r')
        return c;
    const int next = std::getc(model_.currentFile);
    if (next == '\n')
        return next;
    if (next != EOF)
        std::ungetc(next, model_.currentFile);
    return c;
}

void CBootReader::Unget(int c) {
    if (c == EOF)
        return;
    pending_ = c;
    if (!captured_.empty())
        captured_.pop_back();
}

bool CBootReader::AtEnd() const {
    return pending_ < 0 && (std::feof(model_.currentFile) || std::ferror(model_.currentFile));
}

// Skips a comment up to its line end; answers the line end or EOF.
int CBootReader::SkipComment() {
    int c = Get();
    while (c != '\n' && c != EOF)
        c = Get();
    return c;
}

void CBootReader::SkipBlanks() {
    int c = Get();
    while (IsBlank(c))
        c = Get();
    Unget(c);
}

bool CBootReader::ReadWord() {
    std::string& word = model_.tokenBuffer;
    word.clear();
    for (;;) {
        int c = Get();
        if (c == ';')
            c = SkipComment();
        if (c == EOF)
            return !word.empty();
        if (c == '\n') {
            if (!word.empty()) {
                Unget(c);
                return true;
            }
            ++model_.lineNumber;
            return false;
        }
        if (IsBlank(c)) {
            SkipBlanks();
            if (!word.empty())
                return true;
            continue;
        }
        if (c == '"') {
            if (ReadQuoted(word))
                return true;
            continue;
        }
        if (c == '\\' && model_.escapesEnabled)
            c = ReadEscaped(c);
        if (Append(word, c)) {
            SkipRestOfWord();
            return true;
        }
    }
}

// The character after a backslash, taken literally; a backslash at the end
// of the file stands for itself, and an escaped line end is counted.
int CBootReader::ReadEscaped(int backslash) {
    const int escaped = Get();
    if (escaped == '\n')
        ++model_.lineNumber;
    return escaped == EOF ? backslash : escaped;
}

// Adds a character to the word; answers true when the word is full. A NUL
// byte is dropped, and it and a full word reject the line.
bool CBootReader::Append(std::string& word, int c) {
    if (c == '\0') {
        RejectLine("NUL character");
        return false;
    }
    word.push_back(static_cast<char>(c));
    if (word.size() < kLongestWord)
        return false;
    RejectLine("word longer than " + std::to_string(kLongestWord) + " characters");
    return true;
}

void CBootReader::RejectLine(const std::string& reason) {
    lineRejected_ = true;
    model_.loadIncomplete = true;
    model_.SetError(1,
                    path_ + ": line " + std::to_string(model_.lineNumber) + ": " + reason + "\n");
}

void CBootReader::SkipRestOfWord() {
    int c = Get();
    while (c != EOF && c != '\n' && c != ';' && !IsBlank(c))
        c = Get();
    Unget(c);
}

// The part of a word inside double quotes, taken as it is but for backslash
// escapes. Answers true when the word is complete.
bool CBootReader::ReadQuoted(std::string& word) {
    for (;;) {
        int c = Get();
        if (c == EOF) {
            RejectLine("missing closing quote");
            word.clear();
            return true;
        }
        if (c == '"')
            break;
        if (c == '\n') {
            ++model_.lineNumber;
            return true;
        }
        if (c == '\\')
            c = ReadEscaped(c);
        if (Append(word, c))
            return true;
    }
    const int next = Get();
    Unget(next);
    return next == EOF || next == '\n' || IsBlank(next);
}

std::int32_t CBootReader::ReadNumber() {
    int c = Get();
    while (IsBlank(c))
        c = Get();
    if (!platform::IsAsciiDigit(c))
        return NotANumber(c);
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (; platform::IsAsciiDigit(c); c = Get()) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        tooLarge = tooLarge || value > INT32_MAX;
        value = tooLarge ? 0 : value;
    }
    if (c != EOF && c != '\n' && c != ';' && c != ')' && !IsBlank(c))
        return NotANumber(c);
    Unget(c);
    if (tooLarge) {
        model_.SetError(ERANGE, "named.boot:" + std::to_string(model_.lineNumber) +
                                    ": number out of range");
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// Records the error and skips the rest of the word, never the line end.
std::int32_t CBootReader::NotANumber(int c) {
    model_.SetError(errno,
                    "named.boot:" + std::to_string(model_.lineNumber) + ": expected a number");
    while (c != EOF && c != '\n' && c != ';' && !IsBlank(c))
        c = Get();
    Unget(c);
    return 0;
}

void CBootReader::SkipLine() {
    int c = Get();
    while (c != '\n' && c != EOF)
        c = Get();
    Unget(c);
}
