// Reading a zone file: owner fields, $ORIGIN and $INCLUDE, each record handed
// to CRR::Parse, and the lines the reader does not take kept for the writer.
#include "model/text_format.h"
#include "model/text_reader.h"
#include "model/zone.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

constexpr int kIncludeDepthLimit = 16;

bool SameWord(const std::string& word, const char* keyword) {
    return platform::EqualAsciiNoCase(word, keyword);
}

// The writer ends each kept line: a line end that a backslash escapes is part
// of the line and stays, and a final backslash gets the line end it escaped,
// so that the writer's line end is never taken into the line. An escaped
// carriage return stays as a line feed: before the writer's line feed it
// would read as one.
std::string WithoutFinalLineEnd(std::string text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    const bool escaped = EndsInEscape(std::string_view(text).substr(0, end));
    text.resize(escaped ? end + 1 : end);
    if (escaped)
        text.back() = '\n';
    return text;
}

// The first words of a record's text after its owner, split at blanks.
std::vector<std::string> LeadingWords(const std::string& text, std::size_t wanted) {
    std::vector<std::string> words;
    std::size_t position = 0;
    while (words.size() < wanted) {
        while (position < text.size() && IsBlank(static_cast<unsigned char>(text[position])))
            ++position;
        if (position >= text.size() || text[position] == '\n' || text[position] == ';')
            break;
        const std::size_t start = position;
        while (position < text.size() && !IsBlank(static_cast<unsigned char>(text[position])) &&
               text[position] != '\n')
            ++position;
        words.push_back(text.substr(start, position - start));
    }
    return words;
}

// The owner field at the start of `line`, as written.
std::string WrittenOwner(const std::string& line) {
    const auto escaped = [&line](std::size_t position) {
        std::size_t backslashes = 0;
        while (position > backslashes && line[position - backslashes - 1] == '\\')
            ++backslashes;
        return backslashes % 2 == 1;
    };
    std::size_t end = line.size();
    while (end > 0 && IsBlank(static_cast<unsigned char>(line[end - 1])) && !escaped(end - 1))
        --end;
    return line.substr(0, end);
}

// A word without quotes, comments, parentheses or NUL bytes, which reads the
// same wherever it stands.
bool IsPlainWord(const std::string& text) {
    return !text.empty() && text.find_first_of(std::string("\";()\0", 5)) == std::string::npos;
}

// A class word as a server reads it (IN, CH, HS, NONE, ANY, CLASSnn).
bool IsServerClassWord(const std::string& word) {
    for (const char* name : {"in", "ch", "chaos", "hs", "hesiod", "none", "any"}) {
        if (SameWord(word, name))
            return true;
    }
    return word.size() > 5 && platform::StartsWithAsciiNoCase(word, "class");
}

// What a server knows of TTLs while it reads the file: the default of $TTL (or
// of a first SOA that gave none) and the last TTL written out.
struct ServerTtls {
    bool defaultKnown = false;
    std::uint32_t defaultTtl = 0;
    bool lastKnown = false;
    std::uint32_t lastTtl = 0;

    void Explicit(std::uint32_t value) {
        lastKnown = true;
        lastTtl = Limited(value);
    }
    void Default(std::uint32_t value) {
        defaultKnown = true;
        defaultTtl = Limited(value);
    }
    // A server sets a TTL above 2^31 - 1 to 0.
    static std::uint32_t Limited(std::uint32_t value) { return value > kTtlLimit ? 0 : value; }
    // The TTL a record without one gets, or -1 when there is none yet.
    std::int64_t Implicit() const {
        if (defaultKnown)
            return defaultTtl;
        if (lastKnown)
            return lastTtl;
        return -1;
    }
};

// Records that follow each other in `records` and took the same TTL from the
// server's rules without giving one: positions first .. end - 1.
struct ImplicitTtlRun {
    int first;
    int end;
    std::uint32_t serverTtl;
};

class ZoneFileReader {
public:
    ZoneFileReader(CZone& zone, const std::string& recordOrigin)
        : zone_(zone), recordOrigin_(recordOrigin),
          apex_(MakeAbsolute(std::string(), recordOrigin)),
          budget_(platform::kLoadFiles, platform::kZoneLoadBytes) {}

    int ReadFile(const std::string& path, const std::string& origin,
                 const std::string& defaultOwner, int depth);
    // Gives every record read the TTL a server gave it, where the zone's
    // default would give another.
    void SettleTtls() const;
    // Some file of the load stopped at a read error: the records read are
    // not the whole zone.
    bool ReadFailed() const { return readFailed_; }
    // The read bits that every file read had.
    unsigned ReadableBits() const { return budget_.readableBits(); }

private:
    struct FileState {
        TextReader& reader;
        const std::string& path;
        std::string owner;
        // The owner as written, when the model cannot hold it (a dot inside a
        // label): its records are kept as read under this text.
        std::string ownerText;
        int rejected = 0;
        int startLine = 1; // where the line being read began
    };

    void ReadOwnerAndRecord(FileState& file);
    void ReadRecordLine(FileState& file, std::size_t ownerEnd);
    void ReadDirective(FileState& file, int depth);
    void Reject(FileState& file, ZoneProblem reason);
    void KeepRecord(FileState& file, std::size_t ownerEnd, bool soa, std::int32_t parsedTtl);
    void Keep(FileState& file, std::string text, ZoneProblem reason,
              const std::string& detail = std::string());
    void NoteImplicitTtl(int position, std::uint32_t serverTtl);

    CZone& zone_;
    SharedText recordOrigin_;
    std::string apex_;
    ServerTtls serverTtls_;
    std::vector<ImplicitTtlRun> implicitTtls_;
    std::string ownerBuffer_;
    bool soaRead_ = false; // in any file of this load
    bool readFailed_ = false;
    platform::ReadBudget budget_;
    int openError_ = 0; // why the last file could not be opened
};

int ZoneFileReader::ReadFile(const std::string& path, const std::string& origin,
                             const std::string& defaultOwner, int depth) {
    const std::unique_ptr<TextReader> reader = TextReader::Open(path, budget_);
    if (!reader) {
        openError_ = errno;
        return -1;
    }
    // Only a file that is read starts its own first SOA: an include that
    // cannot be opened leaves the zone's serial and default TTL alone.
    zone_.soaSeen = false;
    reader->origin = MakeAbsolute(std::string(), origin);
    FileState file{*reader, path, defaultOwner, std::string()};
    for (;;) {
        reader->StartCapture();
        file.startLine = reader->lineNumber;
        const int c = reader->Get();
        if (c == TextReader::kEnd)
            break;
        if (c == '\n') {
            ++reader->lineNumber;
        } else if (c == ';') {
            reader->SkipLine();
        } else if (IsBlank(c)) {
            reader->PutBack(c);
            ReadRecordLine(file, 0);
        } else if (c == '.') {
            file.owner.clear();
            file.ownerText.clear();
            ReadRecordLine(file, 1);
        } else if (c == '@') {
            file.owner = reader->origin;
            file.ownerText.clear();
            ReadRecordLine(file, 1);
        } else if (c == '$') {
            ReadDirective(file, depth);
        } else {
            reader->PutBack(c);
            ReadOwnerAndRecord(file);
        }
    }
    if (reader->ReadFailed() && !readFailed_ && budget_.failure() != 0)
        zone_.lastErrorText = path + ": " + platform::ReadFailureText(budget_.failure());
    readFailed_ = readFailed_ || reader->ReadFailed();
    return file.rejected;
}

void ZoneFileReader::ReadOwnerAndRecord(FileState& file) {
    TextReader& reader = file.reader;
    if (!reader.ReadWord()) {
        Reject(file, ZoneProblem::BadOwner);
        return;
    }
    // Built apart, so that a rejected owner leaves the current one; the
    // buffer is kept from line to line.
    std::string& owner = ownerBuffer_;
    owner = reader.token;
    if (!owner.empty() && owner.back() == '.') {
        owner.pop_back();
    } else if (!reader.origin.empty()) {
        owner += '.';
        owner += reader.origin;
    }
    if (LongerThanAWord(owner)) {
        Reject(file, ZoneProblem::OwnerLongerThanAWord);
        return;
    }
    std::string ownerText;
    if (reader.tokenHasEscapedDot || HasEmptyLabel(owner)) {
        ownerText = WrittenOwner(reader.captured());
        if (!IsPlainWord(ownerText)) {
            Reject(file, ZoneProblem::BadOwner);
            return;
        }
    }
    file.owner.swap(owner);
    file.ownerText = ownerText;
    ReadRecordLine(file, reader.captured().size());
}

void ZoneFileReader::ReadRecordLine(FileState& file, std::size_t ownerEnd) {
    TextReader& reader = file.reader;
    auto record = std::make_unique<CRR>();
    record->ownerName = file.owner;
    record->origin = recordOrigin_;
    int result = record->Parse(reader);
    const bool readWhole = result == 0;
    if (result == 0 && (record->ownerName.find('\0') != std::string::npos ||
                        reader.captured().find('\0', ownerEnd) != std::string::npos)) {
        reader.reason = ZoneProblem::NulByte;
        result = 1;
    }
    if (result == 0 && !file.ownerText.empty()) {
        reader.reason = ZoneProblem::OwnerNoNameCanHave;
        result = 1;
    }
    if (result == 0 && reader.explicitTtl && record->ttl == 0) {
        // A TTL of 0 in a record means "the zone's default": kept as read, the
        // line keeps its own.
        reader.reason = ZoneProblem::ZeroTtl;
        result = 1;
    }
    const bool soa = reader.typeRead && record->recordType == kTypeSoa;
    if (soa && zone_.soaSeen && platform::EqualAsciiNoCase(record->ownerName, apex_)) {
        // A copy at the end, as zone transfers and digests give it: servers
        // take the first.
        if (result != 0)
            reader.SkipRecord(ownerEnd);
        KeptLine line{reader.origin,  WithoutFinalLineEnd(reader.captured()), file.path,
                      file.startLine, ZoneProblem::SecondSoaAtApex,           std::string()};
        zone_.leftOutLines.push_back(std::move(line));
        return;
    }
    if (soa && zone_.soaSeen) {
        // A second SOA of the same file is not taken and not counted, but
        // kept: the next write must not lose the user's line.
        if (result != 0)
            reader.SkipRecord(ownerEnd);
        reader.reason = ZoneProblem::SecondSoa;
        KeepRecord(file, ownerEnd, soa, record->ttl);
        return;
    }
    if (soa) {
        soaRead_ = true;
        zone_.soaSeen = true;
        zone_.soaNotReadWhole = !readWhole;
        zone_.serial = record->serial;
        zone_.defaultTtl = record->minimum;
    }
    if (result != 0 && ownerEnd == 0 && !reader.typeRead &&
        LeadingWords(reader.captured(), 1).empty()) {
        // Only blanks and a comment: an empty line, as servers read it.
        return;
    }
    if (result != 0) {
        reader.SkipRecord(ownerEnd);
        KeepRecord(file, ownerEnd, soa, record->ttl);
        ++file.rejected;
        return;
    }
    const int position = zone_.records.GetCount();
    if (reader.explicitTtl) {
        serverTtls_.Explicit(static_cast<std::uint32_t>(record->ttl));
    } else if (serverTtls_.Implicit() >= 0) {
        NoteImplicitTtl(position, static_cast<std::uint32_t>(serverTtls_.Implicit()));
    } else if (record->recordType == kTypeSoa) {
        serverTtls_.Default(static_cast<std::uint32_t>(record->minimum));
        NoteImplicitTtl(position, serverTtls_.defaultTtl);
    }
    record.release()->Attach(&zone_.records, 1);
}

void ZoneFileReader::ReadDirective(FileState& file, int depth) {
    TextReader& reader = file.reader;
    if (!reader.ReadWord()) {
        Reject(file, ZoneProblem::BadDirective);
        return;
    }
    if (SameWord(reader.token, "origin")) {
        if (!reader.ReadWord()) {
            Reject(file, ZoneProblem::OriginWithoutName);
            return;
        }
        const std::string origin = MakeAbsolute(reader.token, reader.origin);
        if (reader.tokenHasEscapedDot || HasEmptyLabel(origin) || LongerThanAWord(origin)) {
            Reject(file, ZoneProblem::OriginNoNameCanHave);
            return;
        }
        reader.origin = origin;
        return;
    }
    if (SameWord(reader.token, "ttl")) {
        // Every record read after it carries the TTL it gives, so the line
        // itself need not be written back.
        const std::optional<std::uint32_t> value =
            reader.ReadWord() ? StrictTtl(reader.token) : std::nullopt;
        if (!value) {
            Reject(file, ZoneProblem::BadTtlDirective);
            return;
        }
        serverTtls_.Default(*value);
        reader.SkipLine();
        return;
    }
    if (!SameWord(reader.token, "include")) {
        Reject(file, ZoneProblem::UnknownDirective);
        return;
    }
    if (!reader.ReadWord()) {
        Reject(file, ZoneProblem::IncludeWithoutFile);
        return;
    }
    const std::string includePath = reader.token;
    std::string includeOrigin = reader.origin;
    bool badOrigin = false;
    if (reader.ReadWord()) {
        includeOrigin = MakeAbsolute(reader.token, reader.origin);
        badOrigin = reader.tokenHasEscapedDot || HasEmptyLabel(includeOrigin) ||
                    LongerThanAWord(includeOrigin);
        reader.SkipLine();
    }
    const bool tooDeep = depth + 1 >= kIncludeDepthLimit;
    const int count =
        tooDeep || badOrigin ? -1 : ReadFile(includePath, includeOrigin, includeOrigin, depth + 1);
    if (count < 0) {
        const bool refused = !tooDeep && !badOrigin && openError_ != ENOENT && openError_ != EACCES;
        const ZoneProblem reason = tooDeep     ? ZoneProblem::IncludesTooDeep
                                   : badOrigin ? ZoneProblem::IncludeOriginNoNameCanHave
                                   : refused   ? ZoneProblem::IncludeRefused
                                               : ZoneProblem::CannotOpenInclude;
        const std::string detail = refused ? platform::ReadFailureText(openError_) : "";
        // An include beyond the budget fails the whole load: the zone is not
        // all there, and its file must not be replaced by what was read.
        if (refused && openError_ == platform::kOverBudget && !readFailed_) {
            zone_.lastErrorText = file.path + ":" + std::to_string(file.startLine) + ": $INCLUDE " +
                                  includePath + ": " + detail;
            readFailed_ = true;
        }
        Keep(file, reader.captured(), reason, detail);
        ++file.rejected;
    } else {
        file.rejected += count;
    }
    file.owner = reader.origin;
    file.ownerText.clear();
}

void ZoneFileReader::Reject(FileState& file, ZoneProblem reason) {
    file.reader.SkipRecord();
    Keep(file, file.reader.captured(), reason);
    ++file.rejected;
}

// A rejected record is kept with its owner absolute and, when it gave no TTL,
// the TTL a server gave it, so that it means the same wherever it is written.
void ZoneFileReader::KeepRecord(FileState& file, std::size_t ownerEnd, bool soa,
                                std::int32_t parsedTtl) {
    const std::string& captured = file.reader.captured();
    const std::string rest = WithoutFinalLineEnd(
        captured.substr(ownerEnd < captured.size() ? ownerEnd : captured.size()));
    const std::vector<std::string> words = LeadingWords(rest, 2);
    // A TTL our reader took counts as given, so that the kept text reads the
    // same way again.
    std::optional<std::uint32_t> given;
    if (file.reader.explicitTtl)
        given = static_cast<std::uint32_t>(parsedTtl);
    if (!given && !words.empty())
        given = StrictTtl(words[0]);
    if (!given && words.size() == 2 && IsServerClassWord(words[0]))
        given = StrictTtl(words[1]);
    std::string text = file.ownerText;
    if (text.empty()) {
        text = EscapeOwnerName(file.owner);
        text += '.';
    }
    if (given) {
        serverTtls_.Explicit(*given);
    } else if (serverTtls_.Implicit() >= 0 && !soa) {
        text += '\t';
        text += std::to_string(serverTtls_.Implicit());
    }
    if (rest.empty() || !IsBlank(static_cast<unsigned char>(rest[0])))
        text += '\t';
    text += rest;
    Keep(file, std::move(text), file.reader.reason);
}

void ZoneFileReader::Keep(FileState& file, std::string text, ZoneProblem reason,
                          const std::string& detail) {
    KeptLine line;
    line.origin = file.reader.origin;
    line.text = WithoutFinalLineEnd(std::move(text));
    line.fileName = file.path;
    line.lineNumber = file.startLine;
    line.reason = reason;
    line.detail = detail;
    zone_.keptLines.push_back(std::move(line));
}

// Kept as runs: most records of a file take the same TTL.
void ZoneFileReader::NoteImplicitTtl(int position, std::uint32_t serverTtl) {
    if (!implicitTtls_.empty() && implicitTtls_.back().end == position &&
        implicitTtls_.back().serverTtl == serverTtl) {
        ++implicitTtls_.back().end;
        return;
    }
    implicitTtls_.push_back({position, position + 1, serverTtl});
}

void ZoneFileReader::SettleTtls() const {
    // Without an SOA no server loads the zone, and no default TTL stands for
    // the records that give none: they keep "not given".
    if (!soaRead_)
        return;
    // A record's TTL of 0 means "not given": where records were served with
    // TTL 0, that becomes the zone's default, and the SOA minimum is written
    // out where it applied.
    zone_.zeroDefaultTtl =
        std::any_of(implicitTtls_.begin(), implicitTtls_.end(),
                    [](const ImplicitTtlRun& run) { return run.serverTtl == 0; });
    const std::int64_t standing = zone_.zeroDefaultTtl ? 0 : zone_.defaultTtl;
    for (const ImplicitTtlRun& run : implicitTtls_) {
        const std::int64_t serverTtl = run.serverTtl;
        const std::int32_t ttl =
            serverTtl == standing ? 0 : static_cast<std::int32_t>(run.serverTtl);
        for (int position = run.first; position < run.end; ++position)
            ElementAt<CRR>(zone_.records, position)->ttl = ttl;
    }
}

} // namespace

int CZone::LoadFile(const std::string& file, const std::string& origin,
                    const std::string& defaultOwner, int sort) {
    soaSeen = false;
    soaNotReadWhole = false;
    zeroDefaultTtl = false;
    leftOutLines.clear();
    ZoneFileReader reader(*this, origin);
    const int rejected = reader.ReadFile(file, origin, defaultOwner, 0);
    readableBits = reader.ReadableBits();
    if (rejected < 0 || reader.ReadFailed())
        return -1;
    reader.SettleTtls();
    if (sort)
        records.Sort();
    return rejected;
}
