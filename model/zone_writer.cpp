// Writing a zone file: the fixed header and template, the records in list
// order under their sections, then the lines the reader kept.
#include "model/text_format.h"
#include "model/zone.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/product.h"

#include <cerrno>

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

class ZoneFileWriter {
public:
    explicit ZoneFileWriter(CZone& zone) : zone_(zone) {}

    std::string Build() {
        WriteHeader();
        WriteRecords();
        WriteKeptLines();
        return std::move(text_);
    }

private:
    void WriteHeader() {
        text_ += "; " + platform::g_strProductName + " " + platform::g_strProductVersion + "\n";
        if (!zone_.title.empty())
            text_ += "; " + zone_.title + " output.\n;\n";
        text_ += "; File Created/Modified " + platform::LocalDateTimeText() + " by " +
                 platform::UserNameForHeaders() + "\n";
        text_ +=
            "; Authoritative data for " + zone_.domain + " (file " + zone_.fileName + ")\n;\n\n";
        text_ += kTemplateBlock;
    }

    void WriteRecords() {
        int position = 0;
        // A server takes the default TTL from an SOA that comes first without
        // a TTL of its own; otherwise every record carries its TTL.
        explicitTtls_ = true;
        CRR* first = ElementAt<CRR>(zone_.records, 0);
        if (first != nullptr && first->recordType == kTypeSoa) {
            explicitTtls_ = first->ttl != 0 && first->ttl != zone_.defaultTtl;
            Write(*first);
            position = 1;
        }
        text_ += ";\t\t\tIN\tNS\t<DNS Hostname>.\n\n";
        position = WriteRun(position, kTypeNs);
        text_ += "\n; WARNING, never put a CName in MX records, just A record.\n";
        text_ += ";\t\t\tIN\tMX\t<preference#>\t<MailHost name>.\n\n";
        position = WriteRun(position, kTypeMx);
        text_ += "\n; Host's descriptions.\n";
        text_ += ";\n\n";
        for (; position < zone_.records.GetCount(); ++position)
            Write(*ElementAt<CRR>(zone_.records, position));
    }

    int WriteRun(int position, int type) {
        for (CRR* record; (record = ElementAt<CRR>(zone_.records, position)) != nullptr &&
                          record->recordType == type;
             ++position)
            Write(*record);
        return position;
    }

    void Write(CRR& record) {
        record.Write(text_, previousOwner_, zone_.serial, zone_.defaultTtl, explicitTtls_);
    }

    // Each kept line stands under the origin it was read under.
    void WriteKeptLines() {
        if (zone_.keptLines.empty())
            return;
        text_ += "\n; Lines kept as read.\n";
        std::string origin = MakeAbsolute(std::string(), zone_.domain);
        for (const KeptLine& line : zone_.keptLines) {
            if (line.origin != origin) {
                origin = line.origin;
                text_ += "$ORIGIN " + OriginText(origin) + "\n";
            }
            text_ += line.text + "\n";
        }
    }

    CZone& zone_;
    std::string text_;
    // No record names the first owner: a name the records cannot have.
    std::string previousOwner_ = std::string(1, '\0');
    bool explicitTtls_ = true;
};

void ShowCreateError(const std::string& fileName, int error) {
    platform::ShowMessage(
        {"Can't create file \"" + fileName + "\", error : " + std::to_string(error) + " !",
         platform::g_strProductName, platform::MessageButtons::Ok, platform::MessageIcon::Warning});
}

} // namespace

int CZone::Save() {
    // A stub or secondary zone may have no backup file: there is nothing to
    // write, which is no failure.
    if (fileName.empty())
        return 0;
    if (unreadable && platform::FileExists(fileName)) {
        ShowCreateError(fileName, EACCES);
        return 1;
    }
    const std::string content = ZoneFileWriter(*this).Build();
    const platform::WriteResult result =
        platform::WriteFileAtomically(fileName, fileName + ".tmp", content);
    if (result.ok)
        return 0;
    ShowCreateError(fileName, result.error);
    return 1;
}
