// Writing a zone file: the fixed header and template, the records in list
// order under their sections, then the lines the reader kept.
#include "model/text_format.h"
#include "model/zone.h"
#include "model/zone_pieces.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/product.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// The file as the layout below makes it, handed on in pieces: the head and
// the first sections, the other records (formatted on helper threads for a
// large zone), then the kept lines.
class ZoneFileWriter {
public:
    explicit ZoneFileWriter(CZone& zone) : zone_(zone), defaultTtl_(zone.defaultTtl) {}

    // Writes the header and the first sections, then sets the other records
    // formatting.
    void Start() {
        WriteHeader();
        const int position = WriteFirstSections();
        pieces_.emplace(zone_.records, position, previousOwner_, std::move(head_),
                        [this](std::string& text, std::string& previousOwner, CRR& record) {
                            Write(text, previousOwner, record);
                        });
    }

    // The next piece of the file in order, or nothing after the last.
    std::optional<std::string_view> Next() {
        std::optional<std::string> piece = pieces_->Next();
        if (!piece)
            return std::nullopt;
        current_ = std::move(*piece);
        if (pieces_->Done())
            WriteKeptLines();
        return current_;
    }

private:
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
        int position = WriteSoa();
        head_ += ";\t\t\tIN\tNS\t<DNS Hostname>.\n\n";
        position = WriteRun(position, kTypeNs);
        head_ += "\n; WARNING, never put a CName in MX records, just A record.\n";
        head_ += ";\t\t\tIN\tMX\t<preference#>\t<MailHost name>.\n\n";
        position = WriteRun(position, kTypeMx);
        head_ += "\n; Host's descriptions.\n";
        head_ += ";\n\n";
        return position;
    }

    // A server takes the default TTL from an SOA that comes first without a
    // TTL of its own; otherwise every record carries its TTL. Where the
    // default is 0, $TTL says so and every other TTL is written. Answers the
    // position after the SOA, if it comes first.
    int WriteSoa() {
        explicitTtls_ = true;
        if (zone_.zeroDefaultTtl) {
            head_ += "$TTL 0\n";
            defaultTtl_ = 0;
            explicitTtls_ = false;
        }
        CRR* first = ElementAt<CRR>(zone_.records, 0);
        if (first == nullptr || first->recordType != kTypeSoa)
            return 0;
        if (!zone_.zeroDefaultTtl)
            explicitTtls_ = first->ttl != 0 && first->ttl != zone_.defaultTtl;
        Write(head_, previousOwner_, *first);
        return 1;
    }

    int WriteRun(int position, int type) {
        for (CRR* record; (record = ElementAt<CRR>(zone_.records, position)) != nullptr &&
                          record->recordType == type;
             ++position)
            Write(head_, previousOwner_, *record);
        return position;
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
    std::string current_;
    // Last, so that its threads are joined before what they read goes.
    std::optional<ZonePieces> pieces_;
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
