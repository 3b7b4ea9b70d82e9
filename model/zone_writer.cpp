// Writing a zone file: the fixed header and template, the records in list
// order under their sections, then the lines the reader kept.
#include "model/text_format.h"
#include "model/thread_policy.h"
#include "model/zone.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/product.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char* const kTemplateBlock = ";@\t\t\tIN\tSOA\t<Origin Name>. <Admin EMail>. (\n"
                                   ";\t\t\t\t<serial yyyymmddxx>\t; Serial\n"
                                   ";\t\t\t\t10800\t; Refresh 3 hours\n"
                                   ";\t\t\t\t3600\t; Retry   1 hour\n"
                                   ";\t\t\t\t3600000\t; Expire  1000 hours\n"
                                   ";\t\t\t\t86400 )\t; Minimum 24 hours\n"
                                   ";\n"
                                   "; Serial number is date based and must be incremented after "
                                   "each modifications.\n"
                                   "; All timeout values are in seconds.\n\n";

std::string OriginText(const std::string& origin) {
    return origin.empty() ? "." : EscapeName(origin) + ".";
}

// The records after the first sections go in pieces, each formatted on one
// of a few threads while the pieces before it are written. A record's line
// depends on nothing but the record and the owner of the one written before
// it, so each piece starts from that owner and the pieces joined in order are
// the file written line by line.
using thread_policy::kPieceRecords;

class ZoneFileWriter {
public:
    explicit ZoneFileWriter(CZone& zone) : zone_(zone), defaultTtl_(zone.defaultTtl) {}
    ~ZoneFileWriter() {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    ZoneFileWriter(const ZoneFileWriter&) = delete;
    ZoneFileWriter& operator=(const ZoneFileWriter&) = delete;

    // Writes the header and the first sections, then sets the other records
    // formatting.
    void Start() {
        WriteHeader();
        PlanPieces(WriteFirstSections());
        StartThreads();
    }

    // The next piece of the file in order, or nothing after the last.
    std::optional<std::string_view> Next() {
        if (next_ == pieces_.size())
            return std::nullopt;
        const std::size_t index = next_++;
        current_ = threads_.empty() ? Format(index) : pieces_[index].future.get();
        if (next_ == pieces_.size())
            WriteKeptLines();
        return current_;
    }

private:
    struct Piece {
        int begin = 0;
        int end = 0;
        std::string previousOwner; // of the record before begin
        std::promise<std::string> text;
        std::future<std::string> future = text.get_future();
    };

    void WriteHeader() {
        head_ += "; " + platform::g_strProductName + " " + platform::g_strProductVersion + "\n";
        if (!zone_.title.empty())
            head_ += "; " + zone_.title + " output.\n;\n";
        head_ += "; File Created/Modified " + platform::LocalDateTimeText() + " by " +
                 platform::UserNameForHeaders() + "\n";
        head_ +=
            "; Authoritative data for " + zone_.domain + " (file " + zone_.fileName + ")\n;\n\n";
        head_ += kTemplateBlock;
    }

    // The SOA, NS and MX sections; answers the position of the first other
    // record.
    int WriteFirstSections() {
        int position = 0;
        // A server takes the default TTL from an SOA that comes first without
        // a TTL of its own; otherwise every record carries its TTL. Where the
        // default is 0, $TTL says so and every other TTL is written.
        explicitTtls_ = true;
        if (zone_.zeroDefaultTtl) {
            head_ += "$TTL 0\n";
            defaultTtl_ = 0;
            explicitTtls_ = false;
        }
        CRR* first = ElementAt<CRR>(zone_.records, 0);
        if (first != nullptr && first->recordType == kTypeSoa) {
            if (!zone_.zeroDefaultTtl)
                explicitTtls_ = first->ttl != 0 && first->ttl != zone_.defaultTtl;
            Write(head_, previousOwner_, *first);
            position = 1;
        }
        head_ += ";\t\t\tIN\tNS\t<DNS Hostname>.\n\n";
        position = WriteRun(position, kTypeNs);
        head_ += "\n; WARNING, never put a CName in MX records, just A record.\n";
        head_ += ";\t\t\tIN\tMX\t<preference#>\t<MailHost name>.\n\n";
        position = WriteRun(position, kTypeMx);
        head_ += "\n; Host's descriptions.\n";
        head_ += ";\n\n";
        return position;
    }

    int WriteRun(int position, int type) {
        for (CRR* record; (record = ElementAt<CRR>(zone_.records, position)) != nullptr &&
                          record->recordType == type;
             ++position)
            Write(head_, previousOwner_, *record);
        return position;
    }

    // At least one piece, the first holding the head.
    void PlanPieces(int position) {
        const int count = zone_.records.GetCount();
        pieces_ = std::vector<Piece>(static_cast<std::size_t>(
            std::max(1, (count - position + kPieceRecords - 1) / kPieceRecords)));
        const std::string* owner = &previousOwner_;
        int from = position;
        for (Piece& piece : pieces_) {
            piece.begin = position;
            piece.end = std::min(count, position + kPieceRecords);
            owner = &OwnerBefore(from, position, *owner);
            piece.previousOwner = *owner;
            from = position;
            position = piece.end;
        }
    }

    // The owner that the records from `from` up to `begin` leave for the next
    // record, given the one left before `from`: a record without text form
    // leaves none.
    const std::string& OwnerBefore(int from, int begin, const std::string& before) const {
        for (int i = begin - 1; i >= from; --i) {
            const CRR& record = *ElementAt<CRR>(zone_.records, i);
            if (record.recordType != kTypeSa)
                return record.ownerName;
        }
        return before;
    }

    // Fewer threads, or none, do the same work: a failure to start one is no
    // failure of the save.
    void StartThreads() {
        const unsigned wanted = thread_policy::ThreadsFor(pieces_.size());
        if (wanted < 2)
            return;
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                threads_.emplace_back([this] { FormatPieces(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    void FormatPieces() {
        for (std::size_t index; !stop_ && (index = taken_++) < pieces_.size();) {
            try {
                pieces_[index].text.set_value(Format(index));
            } catch (...) {
                pieces_[index].text.set_exception(std::current_exception());
            }
        }
    }

    std::string Format(std::size_t index) {
        Piece& piece = pieces_[index];
        std::string text = index == 0 ? std::move(head_) : std::string();
        // Most lines are shorter: the text seldom grows, which means copying it.
        text.reserve(text.size() + static_cast<std::size_t>(piece.end - piece.begin) * 64);
        std::string previousOwner = piece.previousOwner;
        for (int i = piece.begin; i < piece.end; ++i) {
            if (i + kAheadOwner < piece.end)
                PrefetchOwner(*ElementAt<CRR>(zone_.records, i + kAheadOwner));
            if (i + kAheadRecord < piece.end)
                __builtin_prefetch(ElementAt<CRR>(zone_.records, i + kAheadRecord));
            Write(text, previousOwner, *ElementAt<CRR>(zone_.records, i));
        }
        return text;
    }

    // The records and their names lie anywhere in memory: asking for those a
    // few records ahead hides most of the wait for each.
    static constexpr int kAheadRecord = 16;
    static constexpr int kAheadOwner = 8;
    static void PrefetchOwner(const CRR& record) {
        __builtin_prefetch(record.ownerName.data());
        __builtin_prefetch(record.address.get());
    }

    void Write(std::string& text, std::string& previousOwner, CRR& record) const {
        record.Write(text, previousOwner, zone_.serial, defaultTtl_, explicitTtls_);
    }

    // Each kept line stands under the origin it was read under.
    void WriteKeptLines() {
        if (zone_.keptLines.empty())
            return;
        current_ += "\n; Lines kept as read.\n";
        std::string origin = MakeAbsolute(std::string(), zone_.domain);
        for (const KeptLine& line : zone_.keptLines) {
            if (line.origin != origin) {
                origin = line.origin;
                current_ += "$ORIGIN " + OriginText(origin) + "\n";
            }
            AppendKeptText(current_, line.text);
            current_ += '\n';
        }
    }

    // The reader takes a carriage return before a line feed for part of the
    // line end: one that a kept line holds there gets another before it, so
    // that the line reads back as itself.
    static void AppendKeptText(std::string& out, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && i > 0 && text[i - 1] == '\r')
                out += '\r';
            out += text[i];
        }
    }

    CZone& zone_;
    std::string head_;
    // No record names the first owner: a name the records cannot have.
    std::string previousOwner_ = std::string(1, '\0');
    bool explicitTtls_ = true;
    std::int32_t defaultTtl_; // the TTL that records written without one get
    std::vector<Piece> pieces_;
    std::size_t next_ = 0;
    std::string current_;
    std::atomic<std::size_t> taken_ = 0;
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

void ShowFileLeft(const CZone& zone) {
    platform::ShowMessage({"The zone " + zone.domain + " is not written: " + zone.WhyFileIsLeft(),
                           platform::g_strProductName, platform::MessageButtons::Ok,
                           platform::MessageIcon::Information});
}

void ShowCreateError(const std::string& fileName, int error) {
    platform::ShowMessage(
        {"Can't create file \"" + fileName + "\", error : " + std::to_string(error) + " !",
         platform::g_strProductName, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
         error});
}

void ShowWarning(const std::string& text) {
    platform::ShowMessage({text, platform::g_strProductName, platform::MessageButtons::Ok,
                           platform::MessageIcon::Warning});
}

} // namespace

int CZone::Save() {
    keptReadOnly = false;
    // A stub or secondary zone may have no backup file: there is nothing to
    // write, which is no failure.
    if (fileName.empty())
        return 0;
    if (unreadable && platform::FileExists(fileName)) {
        ShowCreateError(fileName, EACCES);
        return 1;
    }
    if (!WhyFileIsLeft().empty()) {
        keptReadOnly = FileIsReadOnly();
        ShowFileLeft(*this);
        return 0;
    }
    ZoneFileWriter writer(*this);
    writer.Start();
    // Never more readable than what the records were read from.
    const platform::WriteResult result = platform::WriteFileAtomically(
        fileName, fileName + ".tmp", [&writer] { return writer.Next(); },
        platform::FileMode::Public, readableBits);
    if (result.ok)
        return 0;
    if (result.notRegular)
        ShowWarning("\"" + fileName + "\" is not a regular file: it was not replaced.");
    else
        ShowCreateError(fileName, result.error);
    return 1;
}
